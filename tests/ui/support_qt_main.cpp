// main of the window tests: the QApplication (the front end's, never the engine's)
// and a home folder of the run's own, so the projects root the main window creates
// never lands in the user's documents; and for every test a settings folder of its
// own, so no test sees the window places or folders another one left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/temp_dir.h"

namespace {

class TFreshSettings final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    folder_ = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_->path());
  }
  void OnTestEnd(const ::testing::TestInfo&) override { folder_.reset(); }

  std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace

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
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshSettings);
    status = RUN_ALL_TESTS();
  }
  return status;
}
