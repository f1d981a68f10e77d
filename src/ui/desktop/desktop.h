// The desktop program's windows and its one program state. Creating it sets up the
// program state, then creates every window, hidden, in the program's order, the main
// window first, and connects them: what one asks of another, and what the job runner
// relays of a job, go by signals wired here.
#pragma once

#include <filesystem>
#include <memory>

#include "ui/widgets/job_runner.h"

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TMainWindow;
class TRenderMonitor;
class TOverviewWindow;
class TScaleZoomDialog;
class TModeChooser;
class TBeginnerPanel;
class TAdvancedPanel;
class TMasterPanel;
class TCurvePointEditor;
class TCellPickerWindow;
class TCellPenWindow;
class TTilePanel;
class TTilePlanWindow;
class TMapEditorWindow;
class TMovieMakerWindow;
class TExportDialog;

class TDesktop {
 public:
  // start: when a requested job starts (the program: on the runner's next tick).
  TDesktop(IDialogs& dialogs, const std::filesystem::path& appDir,
           TJobStart start = TJobStart::NextTick);
  ~TDesktop();
  TDesktop(const TDesktop&) = delete;
  TDesktop& operator=(const TDesktop&) = delete;

  TAppState& State() { return *state_; }
  TJobRunner& Jobs() { return *jobs_; }
  TMainWindow& MainWindow() { return *mainWindow_; }
  TRenderMonitor& Monitor() { return *monitor_; }
  TOverviewWindow& Overview() { return *overview_; }
  TScaleZoomDialog& ScaleZoom() { return *scaleZoom_; }
  TModeChooser& ModeChooser() { return *modeChooser_; }
  TBeginnerPanel& Beginner() { return *beginner_; }
  TAdvancedPanel& Advanced() { return *advanced_; }
  TMasterPanel& Master() { return *master_; }
  TCurvePointEditor& CurveEditor() { return *curveEditor_; }
  TCellPickerWindow& CellPicker() { return *cellPicker_; }
  TCellPenWindow& CellPen() { return *cellPen_; }
  TTilePanel& TilePanel() { return *tilePanel_; }
  TTilePlanWindow& TilePlan() { return *tilePlan_; }
  TMapEditorWindow& DivisionEditor() { return *divisionEditor_; }
  TMapEditorWindow& PriorityEditor() { return *priorityEditor_; }
  TMovieMakerWindow& MovieMaker() { return *movieMaker_; }
  TExportDialog& Export() { return *export_; }

 private:
  std::unique_ptr<TAppState> state_;           // outlives every window
  std::unique_ptr<TJobRunner> jobs_;           // outlives every window that asks it
  std::unique_ptr<TMainWindow> mainWindow_;    // owns the other windows (Qt parent)
  TRenderMonitor* monitor_ = nullptr;
  TOverviewWindow* overview_ = nullptr;
  TScaleZoomDialog* scaleZoom_ = nullptr;
  TModeChooser* modeChooser_ = nullptr;
  TBeginnerPanel* beginner_ = nullptr;
  TAdvancedPanel* advanced_ = nullptr;
  TMasterPanel* master_ = nullptr;
  TCurvePointEditor* curveEditor_ = nullptr;
  TCellPickerWindow* cellPicker_ = nullptr;
  TCellPenWindow* cellPen_ = nullptr;
  TTilePanel* tilePanel_ = nullptr;
  TTilePlanWindow* tilePlan_ = nullptr;
  TMapEditorWindow* divisionEditor_ = nullptr;
  TMapEditorWindow* priorityEditor_ = nullptr;
  TMovieMakerWindow* movieMaker_ = nullptr;
  TExportDialog* export_ = nullptr;
};

// Lets the event loop run until no job is requested or running, at most timeoutMs;
// false on timeout. For programs that drive the windows themselves (the tests, the
// build's window pictures).
bool WaitForJobs(TDesktop& desktop, int timeoutMs = 60000);

}  // namespace tessaro::ui
