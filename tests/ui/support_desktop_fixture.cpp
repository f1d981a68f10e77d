/*
 * Shared helpers and fixture steps for the desktop tests: writing a photo library folder in the
 * config-plus-list form, grabbing the main view "dd1" as an RGB32 image, and reading a bitmap
 * pixel as an opaque colour. The fixture builds a desktop over the scripted dialogs and the
 * fixture's app folder, seeds its random generator, waits for jobs before destroying it, and loads
 * "project.TS8" through the open dialog, expecting a resume job.
 */
#include "desktop_fixture.h"

#include <QTest>

#include "library/photo_library.h"
#include "render/support_job_fixture.h"
#include "ui/workspace/render_monitor.h"
#include "ui/workspace/main_window.h"

namespace tessaro::ui_testing {

void WriteLibrary(const std::filesystem::path& appDir, const std::string& name,
                  const std::vector<std::string>& pictures, int photoCount, int coltype) {
  const std::filesystem::path folder = appDir / "PhotoLibs" / name;
  std::filesystem::create_directories(folder);
  // A coltype of -1 leaves the coltype line out of the config.
  const std::string type = coltype == -1 ? "" : "coltype=" + std::to_string(coltype) + "\r\n";
  render_testing::WriteBytes(folder / kLibCfgFileName,
                             "[LibCFG07]\r\ncolname=" + name + "\r\n" + type + "PhotoCount=" +
                                 std::to_string(photoCount) + "\r\nPathType=0\r\n");
  std::string list = "3," + std::to_string(pictures.size() + 2) +
                     "\r\n0,0,File Name\r\n1,0,Size\r\n2,0,Type\r\n";
  for (std::size_t r = 0; r < pictures.size(); ++r)
    list += "0," + std::to_string(r + 1) + "," + pictures[r] + "\r\n";
  render_testing::WriteBytes(folder / kFileListFileName, list);
}

QImage GrabView(ui::TDesktop& desktop) {
  QWidget* view = desktop.MainWindow().findChild<QWidget*>("dd1");
  return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Alpha is forced to full, so the value compares with the opaque pixels of a grabbed view.
QRgb Rgb(const TBitmap32& bitmap, int x, int y) { return bitmap.Pixel(x, y) | 0xFF000000u; }

void TDesktopTest::SetUp() {
  desktop_ = std::make_unique<ui::TDesktop>(dialogs_, fixture_.AppDir, ui::TJobStart::AtOnce);
  // A fixed seed makes random choices repeat from run to run.
  desktop_->State().Rng.Seed(1);
}

void TDesktopTest::TearDown() {
  // Jobs are waited for before the desktop is destroyed.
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
