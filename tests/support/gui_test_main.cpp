// The main() of every test program. Like each front end, the tests own the process's
// QGuiApplication (text drawing needs its font database); it uses the offscreen
// platform whatever the environment says, so a test runs the same with or without a
// display.
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int qtArgc = 3;
  char name[] = "tessaro-tests";
  char platformOption[] = "-platform";
  char platform[] = "offscreen";
  char* qtArgv[] = {name, platformOption, platform, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  return RUN_ALL_TESTS();
}
