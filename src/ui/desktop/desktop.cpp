/*
 * Builds the program state, the job runner and every window, hidden, then wires them together. The
 * state is initialised before the main window, which is built first and becomes the Qt parent of
 * each later window; the runner and the state are members that outlive those windows. The runner's
 * relays (view refresh, scroll ranges, overview, cell-pen list) reach the windows by signals, and
 * one opener per chooser mode shows its panel after hiding the other three. Destruction first
 * detaches the runner's question targets, then deletes the windows; WaitForJobs polls the runner's
 * requested and running flags.
 */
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
#include "ui/workspace/cell_edit_session.h"
#include "ui/workspace/main_window.h"
#include "ui/workspace/mosaic_viewport.h"
#include "ui/workspace/overview_window.h"
#include "ui/workspace/render_monitor.h"
#include "ui/workspace/scale_zoom_dialog.h"
#include "ui/workspace/view_tool_switch.h"

namespace tessaro::ui {

// state_ is declared before jobs_, so *state_ already exists when the runner is built from it.
TDesktop::TDesktop(IDialogs& dialogs, const std::filesystem::path& appDir, TJobStart start)
    : state_(std::make_unique<TAppState>()),
      jobs_(std::make_unique<TJobRunner>(*state_, start)) {
  // The program-wide start-up, before any window reads the state.
  InitializeAppState(*state_, appDir);
  // Every window below takes owner, so deleting the main window deletes them all.
  mainWindow_ = std::make_unique<TMainWindow>(*state_, dialogs, *jobs_);
  QWidget* owner = mainWindow_.get();
  TMosaicViewport& viewport = mainWindow_->Viewport();
  TCellEditSession& session = mainWindow_->Session();
  monitor_ = new TRenderMonitor(*state_, dialogs, owner);
  monitor_->Follow(*jobs_);
  // The runner asks its questions through the dialogs and the monitor; the destructor clears both
  // before the windows go.
  jobs_->AnswerQuestionsWith(&dialogs, monitor_);
  QObject::connect(jobs_.get(), &TJobRunner::viewRefreshRequested, mainWindow_.get(),
                   &TMainWindow::RefreshView);
  QObject::connect(jobs_.get(), &TJobRunner::scrollRangesRequested, &viewport,
                   &TMosaicViewport::SetScrollRanges);
  QObject::connect(jobs_.get(), &TJobRunner::overviewRequested, mainWindow_.get(),
                   &TMainWindow::OverviewCommand);
  overview_ = new TOverviewWindow(*state_, dialogs, *jobs_, owner);
  QObject::connect(mainWindow_.get(), &TMainWindow::overviewRequested, overview_,
                   &TOverviewWindow::OpenBeside);
  QObject::connect(&viewport, &TMosaicViewport::viewRefreshed, overview_,
                   &TOverviewWindow::RedrawIfShown);
  // viewport is the connection's context object, so the connection ends when the viewport is
  // deleted and the captured reference is not called afterwards.
  QObject::connect(overview_, &TOverviewWindow::viewCentreRequested, &viewport,
                   [&viewport](int x, int y) { viewport.CentreViewOn(TPoint{x, y}); });
  scaleZoom_ = new TScaleZoomDialog(*state_, dialogs, *jobs_, owner);
  QObject::connect(mainWindow_.get(), &TMainWindow::scaleZoomRequested, scaleZoom_,
                   &TScaleZoomDialog::OpenFor);
  cellPicker_ = new TCellPickerWindow(*state_, *mainWindow_, owner);
  cellPen_ = new TCellPenWindow(*state_, *mainWindow_, owner);
  QObject::connect(jobs_.get(), &TJobRunner::cellPenListRefill, cellPen_,
                   &TCellPenWindow::FillList);
  QObject::connect(&session, &TCellEditSession::forgotten, cellPicker_, &TCellPickerWindow::Forget);
  mainWindow_->Tools().SetTool(kPickCell, cellPicker_);
  mainWindow_->Tools().SetTool(kCellPen, cellPen_);
  mainWindow_->Tools().SetCellPen(cellPen_);
  // Undo and redo reach the windows' edits from the tools' windows too.
  for (QWidget* tool : std::initializer_list<QWidget*>{cellPicker_, cellPen_})
    tool->addActions({session.UndoAction(), session.RedoAction()});
  modeChooser_ = new TModeChooser(owner);
  beginner_ = new TBeginnerPanel(*state_, dialogs, *jobs_, owner);
  advanced_ = new TAdvancedPanel(*state_, dialogs, *jobs_, owner);
  master_ = new TMasterPanel(*state_, dialogs, *jobs_, owner);
  curveEditor_ = new TCurvePointEditor(*state_, dialogs, owner);
  // ConnectCurveEditor needs curveEditor_, which is built just above.
  advanced_->ConnectCurveEditor(curveEditor_);
  tilePanel_ = new TTilePanel(*state_, dialogs, *jobs_, owner);
  divisionEditor_ = new TMapEditorWindow(TMapKind::Division, *state_, dialogs, owner);
  priorityEditor_ = new TMapEditorWindow(TMapKind::Priority, *state_, dialogs, owner);
  // Both map editors exist before the advanced panel is handed them.
  advanced_->ConnectMapEditors(priorityEditor_, divisionEditor_);
  tilePlan_ = new TTilePlanWindow(*state_, dialogs, *jobs_, owner);
  QObject::connect(mainWindow_.get(), &TMainWindow::tilePlanRequested, tilePlan_,
                   &TTilePlanWindow::OpenForCurrentProject);
  // One panel at a time: the one chosen replaces the one open, which keeps its values.
  const auto open = [this](QWidget* panel, const std::function<void()>& openIt) {
    // The panels other than the chosen one are hidden, not deleted: choosing Master hides
    // beginner_, advanced_ and tilePanel_, then master_ opens.
    for (QWidget* other : std::initializer_list<QWidget*>{beginner_, advanced_, master_, tilePanel_})
      if (other != panel) other->hide();
    openIt();
  };
  // The openers capture this; they live in the chooser, which the destructor deletes with the main
  // window while this still exists.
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
  // raise() brings the chooser forward when it is already shown.
  QObject::connect(mainWindow_.get(), &TMainWindow::newProjectRequested, modeChooser_, [this] {
    modeChooser_->show();
    modeChooser_->raise();
  });
  movieMaker_ = new TMovieMakerWindow(*state_, dialogs, *jobs_, owner);
  export_ = new TExportDialog(*state_, dialogs, *jobs_, owner);
  QObject::connect(mainWindow_.get(), &TMainWindow::movieRequested, movieMaker_,
                   &TMovieMakerWindow::Open);
  QObject::connect(mainWindow_.get(), &TMainWindow::exportRequested, export_, &TExportDialog::Open);
  // The commands whose windows are now connected.
  mainWindow_->UpdateActions();
  // Every window comes back where it was left, but the picker: it opens beside the cell
  // it changes.
  RememberWindowPlace(*mainWindow_, true);
  // RememberWindowPlace runs once per listed window, after all of them are built and connected.
  for (QWidget* window : std::initializer_list<QWidget*>{
           monitor_, overview_, scaleZoom_, cellPen_, modeChooser_, beginner_, advanced_, master_,
           curveEditor_, tilePanel_, divisionEditor_, priorityEditor_, tilePlan_, movieMaker_,
           export_})
    RememberWindowPlace(*window);
}

// The windows go first: a window still open must not outlive the runner it asks.
TDesktop::~TDesktop() {
  // Runs first, so the runner holds no pointer to the dialogs or the monitor while the windows are
  // deleted.
  jobs_->AnswerQuestionsWith(nullptr, nullptr);
  // Deletes the main window and its Qt children; jobs_ and state_ are destroyed afterwards, in
  // reverse declaration order.
  mainWindow_.reset();
}

bool WaitForJobs(TDesktop& desktop, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // Keeps waiting while a job is only requested or is still running.
  while (desktop.Jobs().JobRequested() != TJobKind::None || desktop.Jobs().JobRunning()) {
    if (clock.elapsed() > timeoutMs) return false;
    // Up to 50 ms of events per pass, so the runner's tick and the job can run.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  // One more pass delivers events posted as the job ended.
  QCoreApplication::processEvents();
  return true;
}

}  // namespace tessaro::ui
