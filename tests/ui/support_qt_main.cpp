// main of the window tests: the QApplication (the front end's, never the engine's)
// and a home folder of the run's own, so the projects root the main window creates
// never lands in the user's documents.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

int main(int argc, char** argv) {
  tessaro::testing_support::TempDir home;
  setenv("HOME", home.Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home.Path() / ".config").c_str(), 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int status = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tessaro");
    ::testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
  }
  return status;
}
