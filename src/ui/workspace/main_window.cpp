/*
 * Builds the main window around three parts it creates as its children: the mosaic viewport, the
 * cell-edit session and the view tool switch. The constructor routes the viewport's mouse signals
 * to the tool switch. It routes the session's signals to the window's modified mark, the status
 * bar and the view, and the job runner's signals to UpdateActions and the caption. UpdateActions
 * enables each command from whether a job runs and whether its request signal has a listener.
 * Before closing, the window asks about a running render or unsaved cell edits, then stops
 * redrawing, the blink timer and any job.
 */
#include "ui/workspace/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "core/project_files.h"
#include "core/project_folders.h"
#include "library/app_state.h"
#include "render/project_api.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/job_runner.h"
#include "ui/workspace/cell_edit_session.h"
#include "ui/workspace/mosaic_viewport.h"
#include "ui/workspace/recent_projects_menu.h"
#include "ui/workspace/view_tool_switch.h"

namespace tessaro::ui {

namespace {

// Size of the client area in pixels; the menu bar's height is added on top when the window is
// sized.
constexpr int kClientWidth = 886, kClientHeight = 640;

}  // namespace

TMainWindow::TMainWindow(TAppState& state, IDialogs& dialogs, TJobRunner& jobs)
    : state_(state), dialogs_(dialogs), jobs_(jobs) {
  setObjectName("Form1");
  // The [*] placeholder is where Qt shows the modified mark that setWindowModified sets from the
  // session's clean state.
  setWindowTitle("Tessaro[*]");
  viewport_ = new TMosaicViewport(state_, jobs_, this);
  session_ = new TCellEditSession(state_, dialogs_, jobs_, this);
  tools_ = new TViewToolSwitch(state_, *this, this);

  // The viewport only reports mouse events; the tool switch decides what each one does.
  connect(viewport_, &TMosaicViewport::mousePressed, tools_, &TViewToolSwitch::MouseDown);
  connect(viewport_, &TMosaicViewport::mouseMoved, tools_, &TViewToolSwitch::MouseMove);
  connect(viewport_, &TMosaicViewport::mouseReleased, tools_, &TViewToolSwitch::MouseUp);
  connect(viewport_, &TMosaicViewport::zoomChanged, this, &TMainWindow::ShowZoom);
  connect(session_, &TCellEditSession::pageChanged, this, &TMainWindow::RefreshView);
  connect(session_, &TCellEditSession::cleanChanged, this,
          [this](bool clean) { setWindowModified(!clean); });
  connect(session_, &TCellEditSession::saved, this, [this](const QString& message) {
    // The message stays for 8000 ms; the view is refreshed because a save may have drawn pages
    // again.
    statusBar()->showMessage(message, 8000);
    RefreshView();
  });
  connect(&jobs_, &TJobRunner::jobRunningChanged, this, [this](bool running) {
    // Only a starting render job records the current project among the recent ones; movies and
    // exports do not.
    if (running && jobs_.RenderJobRunning()) RememberCurrentProject(state_);
    UpdateActions();
  });
  connect(&jobs_, &TJobRunner::jobFinished, this, &TMainWindow::ShowPageCaption);

  CreateActions();
  CreateMenus();
  auto* client = new QWidget(this);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(CreateToolbar());
  // Stretch factor 1 gives the viewport all the height the fixed-height toolbar leaves.
  column->addWidget(viewport_, 1);
  setCentralWidget(client);
  CreateStatusBar();

  blinkTimer_ = new QTimer(this);
  blinkTimer_->setObjectName("interfacetimer");
  // The viewport's Blink runs every 200 ms for as long as the window lives; closeEvent stops it.
  blinkTimer_->setInterval(200);
  connect(blinkTimer_, &QTimer::timeout, viewport_, &TMosaicViewport::Blink);
  blinkTimer_->start();

  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Runs last because the actions exist only after CreateActions and the parts are built.
  UpdateActions();
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::UpdateActions() {
  const bool idle = !jobs_.JobRunning();
  // A command served by another window stays off until the desktop connects its request signal,
  // which Connected checks.
  tilePlanAction_->setEnabled(idle && Connected(&TMainWindow::tilePlanRequested));
  tools_->UpdateActions(idle);
  loadAction_->setEnabled(idle);
  const bool chooser = Connected(&TMainWindow::newProjectRequested);
  newAction_->setEnabled(idle && chooser);
  newProjectItem_->setEnabled(idle && chooser);
  openProjectItem_->setEnabled(idle);
  // The movie and the exports are jobs of their own: one at a time, never during a render.
  movieAction_->setEnabled(idle && Connected(&TMainWindow::movieRequested));
  exportItem_->setEnabled(idle && Connected(&TMainWindow::exportRequested));
  // The page is the job's while it draws.
  for (QAction* action : {saveBitmapAction_, savePictureAsItem_}) action->setEnabled(idle);
}

bool TMainWindow::RefuseDuringJob() { return jobs_.RefuseWhileRunning(dialogs_, this); }

void TMainWindow::ShowStatusPanels() {
  for (std::size_t i = 0; i < statusPanels_.size(); ++i) {
    // Each label takes the text at the same index of panels_; the tooltip and accessible name
    // repeat it, so a shortened text can still be read in full.
    const QString text = Q(panels_[i]);
    statusPanels_[i]->setText(text);
    statusPanels_[i]->setToolTip(text);
    statusPanels_[i]->setAccessibleName(text);
  }
}

void TMainWindow::CellEdited(TCellEdit edit) { session_->CellEdited(std::move(edit)); }

QRect TMainWindow::ViewRectOnScreen(const TRect& viewPixels) const {
  return viewport_->ViewRectOnScreen(viewPixels);
}

void TMainWindow::RefreshView() { viewport_->RefreshView(); }

void TMainWindow::ShowPageCaption() {
  const TtsProject07& project = state_.CurrentProject;
  QString caption = "Tessaro";
  const TRenderJobResult& last = jobs_.LastResult();
  // A failed or stopped last job takes precedence over the page name; without a project folder the
  // caption stays plain "Tessaro".
  if (!last.FailedStep.empty() && !project.Projectpath.empty()) {
    // What the view holds was not saved as a page: no page file is named for it.
    // A job the person stopped (pictures missing) did not fail; its pages stay as they were.
    caption += " - " + Q(project.Projectname) + " - not drawn: " + Q(last.FailedStep) +
               (last.Cancelled ? " stopped" : " failed");
  } else if (!state_.OutputBitmap.Empty() && !project.Projectpath.empty()) {
    // The page grid comes from the mosaic and page sizes; with 2 columns and 3 rows, for example,
    // the caption adds "(page column c, row r of 2 x 3)", where c and r are the shown page.
    const TPageGrid grid = PageGridOf(project.MosaicWidth, project.MosaicHeight, project.PageWidth,
                                    project.PageHeight);
    caption += " - " + Q(project.Projectname) + " - " +
               Q(PageFileName(grid, state_.OutputPageCol, state_.OutputPageRow));
    // A one-page mosaic shows only the page file name.
    if (grid.PageCount() > 1)
      caption += QString(" (page column %1, row %2 of %3 x %4)")
                     .arg(state_.OutputPageCol)
                     .arg(state_.OutputPageRow)
                     .arg(grid.Columns)
                     .arg(grid.Rows);
  }
  setWindowTitle(caption + "[*]");
}

void TMainWindow::showEvent(QShowEvent* event) {
  // Runs on every show, before Qt's own show handling.
  GetProjectsRootDir();
  QMainWindow::showEvent(event);
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  // A running job ends at its next message pump; what its last finished step saved
  // stays on disk, so the project resumes. Cell edits are the user's work: asked for.
  // A movie or an export just stops, keeping what it wrote.
  const bool stay =
      jobs_.RenderJobRunning()
          ? !dialogs_.AskYesNo(this, "A mosaic is being made. Stop and quit? It can be resumed later.",
                               "Tessaro")
          : !jobs_.JobRunning() && !session_->MaybeSave();
  if (stay) {
    event->ignore();
    return;
  }
  // Set before anything is stopped, so ClosingFlag already reads true while the rest shuts down.
  closing_ = true;
  viewport_->StopRedrawing();
  blinkTimer_->stop();
  // Reached with a job still running only for a render the user agreed to stop, or for a movie or
  // an export.
  if (jobs_.JobRunning()) jobs_.AbandonJob();
  event->accept();
  // The other top-level windows are hidden so none is left on screen while the application quits.
  for (QWidget* other : QApplication::topLevelWidgets())
    if (other != this) other->hide();
  QCoreApplication::quit();
}

}  // namespace tessaro::ui
