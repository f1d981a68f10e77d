/*
 * Helpers shared by the window tests: a grab of the main window's view, a pixel read made
 * comparable with that grab, and a desktop fixture whose setup builds a seeded desktop and whose
 * tear-down waits for any job before the desktop goes.
 */
#include "ui_fixtures.h"

#include <QTest>

#include "ui/workspace/render_monitor.h"
#include "ui/workspace/main_window.h"

namespace tessaro::ui_testing {

QImage GrabView(ui::TDesktop& desktop) {
  QWidget* view = desktop.MainWindow().findChild<QWidget*>("dd1");
  return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The alpha byte is forced to FF because an RGB32 image's pixel() always reports alpha FF, so a
// bitmap pixel with any alpha compares equal to the grab.
QRgb Rgb(const TBitmap32& bitmap, int x, int y) { return bitmap.Pixel(x, y) | 0xFF000000u; }

void TDesktopTest::SetUp() {
  desktop_ = std::make_unique<ui::TDesktop>(dialogs_, fixture_.AppDir, ui::TJobStart::AtOnce);
  desktop_->State().Rng.Seed(1);
}

void TDesktopTest::TearDown() {
  WaitForJobs(*desktop_);
  desktop_.reset();
}

void TDesktopTest::ShowForm() {
  Form().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
}

void TDesktopTest::LoadAndRender() {
  dialogs_.Files["opdlg"] = {QString::fromStdString((fixture_.Folder / "project.TS8").string())};
  Form().LoadProjectCommand();
  ASSERT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::Resume)
      << dialogs_.Messages.join("\n").toStdString();
  ASSERT_TRUE(WaitForJobs(*desktop_));
}

}  // namespace tessaro::ui_testing
