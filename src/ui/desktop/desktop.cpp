#include "ui/desktop/desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <initializer_list>

#include "library/app_state.h"
#include "ui/tools/cell_pen_window.h"
#include "ui/tools/cell_picker_window.h"
#include "ui/tile/tile_panel.h"
#include "ui/tile/tile_plan_window.h"
#include "ui/movie/export_dialog.h"
#include "ui/movie/movie_maker_window.h"
#include "ui/tools/curve_point_editor.h"
#include "ui/tools/map_editor_window.h"
#include "ui/widgets/window_memory.h"
#include "ui/wizards/advanced_panel.h"
#include "ui/wizards/beginner_panel.h"
#include "ui/wizards/master_panel.h"
#include "ui/wizards/mode_chooser.h"
#include "ui/workspace/main_window.h"
#include "ui/workspace/overview_window.h"
#include "ui/workspace/render_monitor.h"
#include "ui/workspace/scale_zoom_dialog.h"

namespace tessaro::ui {

TDesktop::TDesktop(IDialogs& dialogs, const std::filesystem::path& appDir, TJobStart start)
    : state_(std::make_unique<TAppState>()),
      jobs_(std::make_unique<TJobRunner>(*state_, start)) {
  mainWindow_ = std::make_unique<TMainWindow>(*state_, dialogs, *jobs_, appDir);
  QWidget* owner = mainWindow_.get();
  monitor_ = new TRenderMonitor(*state_, dialogs, owner);
  jobs_->SetProgress(monitor_);
  overview_ = new TOverviewWindow(*state_, dialogs, owner);
  scaleZoom_ = new TScaleZoomDialog(*state_, dialogs, *jobs_, owner);
  mainWindow_->ConnectWindows(monitor_, overview_, scaleZoom_);
  cellPicker_ = new TCellPickerWindow(*state_, *mainWindow_, owner);
  cellPen_ = new TCellPenWindow(*state_, *mainWindow_, owner);
  QObject::connect(jobs_.get(), &TJobRunner::cellPenListRefill, cellPen_,
                   &TCellPenWindow::FillList);
  mainWindow_->ConnectCellTools(cellPicker_, cellPen_);
  modeChooser_ = new TModeChooser(owner);
  beginner_ = new TBeginnerPanel(*state_, dialogs, *jobs_, owner);
  advanced_ = new TAdvancedPanel(*state_, dialogs, *jobs_, owner);
  master_ = new TMasterPanel(*state_, dialogs, *jobs_, owner);
  curveEditor_ = new TCurvePointEditor(*state_, dialogs, owner);
  advanced_->ConnectCurveEditor(curveEditor_);
  tilePanel_ = new TTilePanel(*state_, dialogs, *jobs_, owner);
  divisionEditor_ = new TMapEditorWindow(TMapKind::Division, *state_, dialogs, owner);
  priorityEditor_ = new TMapEditorWindow(TMapKind::Priority, *state_, dialogs, owner);
  advanced_->ConnectMapEditors(priorityEditor_, divisionEditor_);
  tilePlan_ = new TTilePlanWindow(*state_, dialogs, *jobs_, owner);
  mainWindow_->ConnectTilePlan([this] { tilePlan_->OpenForCurrentProject(); });
  // One panel at a time: the one chosen replaces the one open, which keeps its values.
  const auto open = [this](QWidget* panel, const std::function<void()>& openIt) {
    for (QWidget* other : std::initializer_list<QWidget*>{beginner_, advanced_, master_, tilePanel_})
      if (other != panel) other->hide();
    openIt();
  };
  modeChooser_->SetPanelOpener(TChooserMode::Master,
                               [open, this] { open(master_, [this] { master_->OpenFromChooser(); }); });
  modeChooser_->SetPanelOpener(TChooserMode::Beginner, [open, this] {
    open(beginner_, [this] { beginner_->OpenFromChooser(); });
  });
  modeChooser_->SetPanelOpener(TChooserMode::Advanced, [open, this] {
    open(advanced_, [this] { advanced_->OpenFromChooser(); });
  });
  modeChooser_->SetPanelOpener(TChooserMode::TileMosaic, [open, this] {
    open(tilePanel_, [this] { tilePanel_->OpenFromChooser(); });
  });
  QObject::connect(modeChooser_, &TModeChooser::helpRequested, mainWindow_.get(),
                   &TMainWindow::HelpCommand);
  mainWindow_->ConnectModeChooser(modeChooser_);
  movieMaker_ = new TMovieMakerWindow(*state_, dialogs, *jobs_, owner);
  export_ = new TExportDialog(*state_, dialogs, *jobs_, owner);
  mainWindow_->ConnectMovieAndExport([this] { movieMaker_->Open(); }, [this] { export_->Open(); });
  // Every window comes back where it was left, but the picker: it opens beside the cell
  // it changes.
  RememberWindowPlace(*mainWindow_, true);
  for (QWidget* window : std::initializer_list<QWidget*>{
           monitor_, overview_, scaleZoom_, cellPen_, modeChooser_, beginner_, advanced_, master_,
           curveEditor_, tilePanel_, divisionEditor_, priorityEditor_, tilePlan_, movieMaker_,
           export_})
    RememberWindowPlace(*window);
}

// The windows go first: a window still open must not outlive the runner it asks.
TDesktop::~TDesktop() {
  jobs_->SetProgress(nullptr);
  mainWindow_.reset();
}

bool WaitForJobs(TDesktop& desktop, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (desktop.Jobs().JobRequested() != TJobKind::None || desktop.Jobs().JobRunning()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  QCoreApplication::processEvents();
  return true;
}

}  // namespace tessaro::ui
