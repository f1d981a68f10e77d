// The window tests that drive the whole program: a desktop built over an install
// folder of the test's own, its dialogs answered by script, and waiting for its jobs.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QWidget>
#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap32.h"
#include "render/support_job_fixture.h"
#include "library/app_state.h"
#include "ui/desktop/desktop.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/scripted_dialogs.h"
#include "ui/workspace/cell_edit_session.h"
#include "ui/workspace/main_window.h"
#include "ui/workspace/mosaic_viewport.h"
#include "widget_lookup.h"

namespace tessaro::ui_testing {


using ui::WaitForJobs;

// A library of the install folder listing pictures by full path (PathType 0), with a
// coltype line when coltype is not -1.
void WriteLibrary(const std::filesystem::path& appDir, const std::string& name,
                  const std::vector<std::string>& pictures, int photoCount, int coltype = -1);

// The view's pixels as shown (a grab of dd1).
QImage GrabView(ui::TDesktop& desktop);

// bitmap's pixel (x, y) as an opaque QColor, for comparing with grabs.
QRgb Rgb(const TBitmap32& bitmap, int x, int y);

// The desktop over the render tests' small project (not yet loaded), its jobs started
// at once and its dialogs answered by script.
class TDesktopTest : public ::testing::Test {
 protected:
  explicit TDesktopTest(const render_testing::TJobGeometry& geometry = {}) : fixture_(geometry) {}
  void SetUp() override;
  void TearDown() override;
  ui::TMainWindow& Form() { return desktop_->MainWindow(); }
  TAppState& State() { return desktop_->State(); }
  QAction* Act(const char* name) { return Find<QAction>(Form(), name); }
  // The main window shown at its size, the view's pixels known.
  void ShowForm();
  // The project of the fixture, Load-ed and drawn by the monitor's job.
  void LoadAndRender();

  render_testing::TJobFixture fixture_;
  TScriptedDialogs dialogs_;
  std::unique_ptr<ui::TDesktop> desktop_;
};

}  // namespace tessaro::ui_testing
