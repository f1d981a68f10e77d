#include "ui/workspace/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>

#include <exception>
#include <utility>

#include "library/app_state.h"
#include "core/job_progress.h"
#include "core/project_files.h"
#include "core/project_folders.h"
#include "core/ulang.h"
#include "engine/cell_hit_test.h"
#include "engine/cell_info.h"
#include "engine/view_transform.h"
#include "render/project_api.h"
#include "render/workspace_view.h"
#include "ui/widgets/about.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/job_runner.h"
#include "ui/tools/cell_pen_window.h"
#include "ui/tools/cell_picker_window.h"
#include "ui/widgets/place_beside.h"
#include "ui/widgets/user_settings.h"
#include "ui/tools/fast_change_tool.h"
#include "ui/workspace/cell_edit_command.h"
#include "ui/workspace/mosaic_view.h"
#include "ui/workspace/overview_window.h"
#include "ui/workspace/recent_projects_menu.h"
#include "ui/workspace/render_monitor.h"
#include "ui/workspace/scale_zoom_dialog.h"

namespace tessaro::ui {

namespace fs = std::filesystem;

namespace {

constexpr int kClientWidth = 886, kClientHeight = 640;
constexpr int kToolbarHeight = 73, kButtonSize = 57;
constexpr int kStatusWidths[5] = {200, 200, 150, 150, 50};
const QString kProjectFilter = QStringLiteral("Tessaro8 Project file (*.ts8 *.TS8)");
const QString kBitmapFilter = QStringLiteral("Bitmaps (*.bmp *.BMP)");
const QString kSaveCellChangesQuestion = QStringLiteral("Save changes to the mosaic?");

QString Lang(int id) { return Q(LangText(id)); }

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

TMainWindow::TMainWindow(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                         const fs::path& appDir)
    : state_(state), dialogs_(dialogs), jobs_(jobs) {
  setObjectName("Form1");
  // Create handler: caption, then the program-wide start-up.
  setWindowTitle("Tessaro[*]");
  InitializeAppState(state_, appDir);
  undoStack_ = new QUndoStack(this);
  connect(undoStack_, &QUndoStack::indexChanged, this, &TMainWindow::UpdateActions);
  connect(undoStack_, &QUndoStack::cleanChanged, this,
          [this](bool clean) { setWindowModified(!clean); });
  fastChange_ = std::make_unique<TFastChangeTool>(state_, *this);
  SetViewTool(kFastChange, fastChange_.get());
  connect(&jobs_, &TJobRunner::jobRunningChanged, this, [this](bool running) {
    if (running) ForgetCellToolsOfOtherProject();
    if (running && jobs_.RenderJobRunning()) RememberCurrentProject();
    UpdateActions();
  });
  connect(&jobs_, &TJobRunner::jobFinished, this, [this] {
    // A job that drew the pages from the cells has saved the edits with them.
    if (!state_.UnsavedCellChanges) undoStack_->setClean();
    ShowPageCaption();
    // A finished project opened again without a word to say: the page is what counts.
    if (monitor_ && jobs_.LastJobEndedQuietly()) monitor_->hide();
  });

  CreateActions();
  CreateMenus();
  auto* client = new QWidget(this);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(CreateToolbar());
  CreateView();
  column->addWidget(panelback, 1);
  setCentralWidget(client);
  CreateStatusBar();
  CreateZoomControls();

  interfacetimer = new QTimer(this);
  interfacetimer->setObjectName("interfacetimer");
  interfacetimer->setInterval(200);
  connect(interfacetimer, &QTimer::timeout, this, &TMainWindow::BlinkView);
  interfacetimer->start();

  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  UpdateActions();
}

// The undo stack, a child, empties itself when QWidget deletes it and signals then:
// this window is no TMainWindow any more by that time, so it must not hear it.
TMainWindow::~TMainWindow() { undoStack_->disconnect(this); }

QAction* TMainWindow::Action(const char* name, const QString& text, const char* themeIcon,
                        int fallbackIcon) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  if (themeIcon)
    action->setIcon(QIcon::fromTheme(
        themeIcon, style()->standardIcon(QStyle::StandardPixmap(fallbackIcon))));
  return action;
}

void TMainWindow::CreateActions() {
  // Toolbar commands.
  acNew = Action("acNew", "New", "document-new", QStyle::SP_FileIcon);
  acLoad = Action("acLoad", "Load", "document-open", QStyle::SP_DialogOpenButton);
  acSave = Action("acSave", "Save", "document-save", QStyle::SP_DialogSaveButton);
  acSaveBmp = Action("acSaveBmp", "Save .bmp", "document-save-as", QStyle::SP_DriveHDIcon);
  acOverview = Action("acOverview", "Overview", "zoom-fit-best", QStyle::SP_DesktopIcon);
  acShowFiles = Action("acShowFiles", "Show Files", "folder-open", QStyle::SP_DirOpenIcon);
  acCellInfo = Action("acCellInfo", "Cell Info", "dialog-information",
                      QStyle::SP_MessageBoxInformation);
  acChange = Action("acChange", "Change", "view-refresh", QStyle::SP_BrowserReload);
  acPickCell = Action("acPickCell", "Pick Cell", "edit-find", QStyle::SP_FileDialogContentsView);
  acCellPen = Action("acCellPen", "Cell pen", "document-edit", QStyle::SP_FileDialogDetailedView);
  acToolBox = Action("acToolBox", "ToolBox", "applications-utilities", QStyle::SP_ComputerIcon);
  acHelp = Action("acHelp", "Help Info", "help-contents", QStyle::SP_DialogHelpButton);
  acZoom = Action("acZoom", "Zoom", "zoom-in", QStyle::SP_TitleBarMaxButton);
  acMovie = Action("acMovie", "Movie", "media-playback-start", QStyle::SP_MediaPlay);
  acTilePlan = Action("acTilePlan", "Tile Plan", "x-office-spreadsheet",
                      QStyle::SP_FileDialogListView);

  toolGroup_ = new QActionGroup(this);
  toolGroup_->setExclusive(true);
  for (QAction* a : {acCellInfo, acChange, acPickCell, acCellPen}) {
    a->setCheckable(true);
    toolGroup_->addAction(a);
  }
  acCellInfo->setChecked(true);

  // Menu items.
  mnNewProject = Action("mnNewProject", "&New Project", nullptr, 0);
  mnOpenProject = Action("mnOpenProject", "&Open Project", nullptr, 0);
  mnSaveProject = Action("mnSaveProject", "&Save Project", nullptr, 0);
  mnSavePictureAs = Action("mnSavePictureAs", "Save &Picture As", nullptr, 0);
  mnExport = Action("mnExport", "&Export...", nullptr, 0);
  mnExit = Action("mnExit", "E&xit", nullptr, 0);
  mnOverview = Action("mnOverview", "&Overview", nullptr, 0);
  mnCellPicker = Action("mnCellPicker", "&Cell Picker", nullptr, 0);
  mnChangeFast = Action("mnChangeFast", "Change Cell - &Fast Mode", nullptr, 0);
  mnChangeNormal = Action("mnChangeNormal", "Change Cell - &Normal Mode", nullptr, 0);
  mnImageTools = Action("mnImageTools", "&Image Preprocess Tools", nullptr, 0);
  mnHelp = Action("mnHelp", "Tessaro &Help", nullptr, 0);
  mnToolHelp = Action("mnToolHelp", "Image Preprocess &Tools Help", nullptr, 0);
  mnAbout = Action("mnAbout", "&About", nullptr, 0);
  acUndo = Action("acUndo", "&Undo", "edit-undo", QStyle::SP_ArrowBack);
  acRedo = Action("acRedo", "&Redo", "edit-redo", QStyle::SP_ArrowForward);
  acUndo->setShortcut(QKeySequence::Undo);
  acRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                        QKeySequence(Qt::CTRL | Qt::Key_Y)});
  connect(acUndo, &QAction::triggered, this, [this] {
    if (!RefuseDuringJob()) undoStack_->undo();
  });
  connect(acRedo, &QAction::triggered, this, [this] {
    if (!RefuseDuringJob()) undoStack_->redo();
  });

  mnNewProject->setShortcut(QKeySequence::New);
  mnOpenProject->setShortcut(QKeySequence::Open);
  mnSaveProject->setShortcut(QKeySequence::Save);
  mnHelp->setShortcut(QKeySequence::HelpContents);
  mnExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  connect(acNew, &QAction::triggered, this, &TMainWindow::ShowModeChooser);
  connect(acLoad, &QAction::triggered, this, &TMainWindow::LoadProjectCommand);
  connect(acSave, &QAction::triggered, this, &TMainWindow::SaveCommand);
  connect(acSaveBmp, &QAction::triggered, this, &TMainWindow::SaveBitmapCommand);
  connect(acOverview, &QAction::triggered, this, &TMainWindow::OverviewCommand);
  connect(acShowFiles, &QAction::triggered, this, &TMainWindow::ShowFilesCommand);
  connect(acToolBox, &QAction::triggered, this, &TMainWindow::ToolBoxCommand);
  connect(acHelp, &QAction::triggered, this, &TMainWindow::HelpCommand);
  connect(acZoom, &QAction::triggered, this, &TMainWindow::ZoomCommand);
  connect(acTilePlan, &QAction::triggered, this, &TMainWindow::TilePlanCommand);
  connect(acMovie, &QAction::triggered, this, &TMainWindow::MovieCommand);
  // The tool follows the checked state, whoever checked it: a click, a menu item, a
  // screen reader's "Toggle" or the keyboard.
  for (const auto& tool : {std::pair{acCellInfo, kCellInfo}, std::pair{acChange, kFastChange},
                           std::pair{acPickCell, kPickCell}, std::pair{acCellPen, kCellPen}}) {
    const int mode = tool.second;  // clang 14 cannot capture a structured binding
    connect(tool.first, &QAction::toggled, this, [this, mode](bool checked) {
      if (checked) SelectTool(mode);
    });
  }
  // Pressed again, "Cell pen" brings back its window if it was closed.
  connect(acCellPen, &QAction::triggered, this, [this] {
    if (state_.ToolMode == kCellPen && pen_ && !pen_->isVisible()) pen_->OpenPen();
  });

  // The menu's twins of toolbar commands act through the toolbar's action.
  connect(mnNewProject, &QAction::triggered, acNew, &QAction::trigger);
  connect(mnOpenProject, &QAction::triggered, this, &TMainWindow::OpenProjectCommand);
  connect(mnSaveProject, &QAction::triggered, this, [this] { SaveProjectCommand(); });
  connect(mnSavePictureAs, &QAction::triggered, this, &TMainWindow::SaveBitmapCommand);
  connect(mnExport, &QAction::triggered, this, &TMainWindow::ExportCommand);
  connect(mnExit, &QAction::triggered, this, &QWidget::close);
  connect(mnOverview, &QAction::triggered, this, &TMainWindow::OverviewCommand);
  connect(mnCellPicker, &QAction::triggered, acCellInfo, &QAction::trigger);
  connect(mnChangeFast, &QAction::triggered, acChange, &QAction::trigger);
  connect(mnChangeNormal, &QAction::triggered, acPickCell, &QAction::trigger);
  connect(mnImageTools, &QAction::triggered, this, &TMainWindow::ToolBoxCommand);
  connect(mnHelp, &QAction::triggered, this, &TMainWindow::HelpCommand);
  connect(mnToolHelp, &QAction::triggered, this, &TMainWindow::ToolHelpCommand);
  connect(mnAbout, &QAction::triggered, this, &TMainWindow::AboutCommand);
}

void TMainWindow::CreateMenus() {
  QMenu* projects = menuBar()->addMenu("&Mosaic Projects");
  projects->setObjectName("mnProjects");
  projects->addActions({mnNewProject, mnOpenProject});
  auto* recent = new TRecentProjectsMenu(dialogs_, this);
  connect(recent, &TRecentProjectsMenu::projectChosen, this, &TMainWindow::OpenRecentProject);
  projects->addMenu(recent);
  projects->addActions({mnSaveProject, mnSavePictureAs, mnExport});
  projects->addSeparator();
  projects->addAction(mnExit);
  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("mnEdit");
  edit->addActions({acUndo, acRedo});
  QMenu* tools = menuBar()->addMenu("&Tools");
  tools->setObjectName("mnTools");
  tools->addActions({mnOverview, mnCellPicker, mnChangeFast, mnChangeNormal, mnImageTools});
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mnHelpMenu");
  help->addActions({mnHelp, mnToolHelp, mnAbout});
  // F10 opens the first menu, as in the desktops' own programs.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  menuKey->setObjectName("scMenuBar");
  connect(menuKey, &QShortcut::activated, this, [this] {
    menuBar()->setActiveAction(menuBar()->actions().value(0));
  });
}

QWidget* TMainWindow::CreateToolbar() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(kToolbarHeight);
  // The window may be narrower than the row of buttons (a small screen): the row is cut
  // at the right rather than the window pushed off the screen.
  Panel1->setMinimumWidth(kButtonSize);
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(4, 6, 4, 6);
  row->setSpacing(0);
  // Captions such as "Show Files" fit a 57-pixel button only in a small font.
  QFont captionFont = Panel1->font();
  captionFont.setPixelSize(10);
  auto button = [&](const char* name, QAction* action) {
    auto* b = new QToolButton(Panel1);
    b->setObjectName(name);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);  // flat
    b->setFixedSize(kButtonSize, kButtonSize);
    b->setIconSize(QSize(24, 24));
    b->setAccessibleName(action->text());
    b->setFont(captionFont);
    row->addWidget(b);
  };
  auto separator = [&] {
    auto* line = new QFrame(Panel1);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addSpacing(2);
    row->addWidget(line);
    row->addSpacing(2);
  };
  button("btnew", acNew);
  button("btload", acLoad);
  button("btsave", acSave);
  button("btsavebmp", acSaveBmp);
  separator();
  button("btoverview", acOverview);
  button("btshowfiles", acShowFiles);
  separator();
  button("btseltile", acCellInfo);
  button("btfastcg", acChange);
  button("btcgtile", acPickCell);
  button("btcellpen", acCellPen);
  separator();
  button("bttoolbox", acToolBox);
  button("bthelp", acHelp);
  button("btzoom", acZoom);
  button("btmovie", acMovie);
  button("bttileplan", acTilePlan);
  row->addStretch(1);
  return Panel1;
}

void TMainWindow::CreateView() {
  panelback = new QWidget(this);
  panelback->setObjectName("panelback");
  auto* grid = new QGridLayout(panelback);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  Workpanel = new QWidget(panelback);
  Workpanel->setObjectName("Workpanel");
  Workpanel->installEventFilter(this);
  view_ = new TMosaicView(state_, *this, Workpanel);
  view_->setObjectName("dd1");
  MMHScroll = new QScrollBar(Qt::Horizontal, panelback);
  MMHScroll->setObjectName("MMHScroll");
  MMVScroll = new QScrollBar(Qt::Vertical, panelback);
  MMVScroll->setObjectName("MMVScroll");
  for (QScrollBar* bar : {MMHScroll, MMVScroll}) {
    bar->setRange(0, 0);
    bar->setSingleStep(20);
  }
  grid->addWidget(Workpanel, 0, 0);
  grid->addWidget(MMVScroll, 0, 1);
  grid->addWidget(MMHScroll, 1, 0);

  connect(MMHScroll, &QScrollBar::valueChanged, this,
          [this](int value) { ScrollTo(value, state_.ViewOriginY); });
  connect(MMVScroll, &QScrollBar::valueChanged, this,
          [this](int value) { ScrollTo(state_.ViewOriginX, value); });
}

void TMainWindow::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("STbar");
  bar->setSizeGripEnabled(false);
  for (int i = 0; i < 5; ++i) {
    // A long file name is shortened in its middle; the whole text is the tooltip.
    auto* panel = new TElidedLabel(bar);
    panel->setObjectName(QString("STbarPanel%1").arg(i));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setTextFormat(Qt::PlainText);
    // The last panel takes the rest of the bar: it holds the picture's file name.
    if (i + 1 < 5) {
      panel->setFixedWidth(kStatusWidths[i]);
      bar->addWidget(panel);
    } else {
      panel->setMinimumWidth(kStatusWidths[i]);
      bar->addWidget(panel, 1);
    }
    statusPanels_[std::size_t(i)] = panel;
  }
}

void TMainWindow::ConnectWindows(TRenderMonitor* monitor, TOverviewWindow* overview, TScaleZoomDialog* resize) {
  monitor_ = monitor;
  overview_ = overview;
  resize_ = resize;
  connect(monitor_, &TRenderMonitor::refreshViewRequested, this, &TMainWindow::RefreshView);
  connect(monitor_, &TRenderMonitor::scrollRangesRequested, this, &TMainWindow::SetScrollRanges);
  connect(monitor_, &TRenderMonitor::overviewRequested, this, &TMainWindow::OverviewCommand);
  overview_->SetPageReadable([this] { return !StateHeldByJob(); });
  connect(overview_, &TOverviewWindow::viewCentreRequested, this,
          [this](int x, int y) { CentreViewOn(TPoint{x, y}); });
  UpdateActions();
}

void TMainWindow::ConnectModeChooser(QWidget* chooser) {
  chooser_ = chooser;
  UpdateActions();
}

void TMainWindow::ConnectCellTools(TCellPickerWindow* picker, TCellPenWindow* pen) {
  picker_ = picker;
  pen_ = pen;
  SetViewTool(kPickCell, picker_);
  SetViewTool(kCellPen, pen_);
  // Undo and redo reach the windows' edits from the tools' windows too.
  for (QWidget* tool : {static_cast<QWidget*>(picker_), static_cast<QWidget*>(pen_)})
    if (tool) tool->addActions({acUndo, acRedo});
  UpdateActions();
}

void TMainWindow::ConnectTilePlan(std::function<void()> open) {
  openTilePlan_ = std::move(open);
  UpdateActions();
}

void TMainWindow::ConnectMovieAndExport(std::function<void()> openMovie,
                                        std::function<void()> openExport) {
  openMovie_ = std::move(openMovie);
  openExport_ = std::move(openExport);
  UpdateActions();
}

bool TMainWindow::JobRunning() const { return jobs_.JobRunning(); }

void TMainWindow::UpdateActions() {
  const bool idle = !JobRunning();
  acTilePlan->setEnabled(idle && openTilePlan_);
  // The cells belong to a running job: no tool, no undo.
  for (QAction* a : {acCellInfo, mnCellPicker, acChange, mnChangeFast}) a->setEnabled(idle);
  for (QAction* a : {acPickCell, mnChangeNormal}) a->setEnabled(idle && picker_);
  acCellPen->setEnabled(idle && pen_);
  acUndo->setEnabled(idle && undoStack_->canUndo());
  acRedo->setEnabled(idle && undoStack_->canRedo());
  acUndo->setText(undoStack_->canUndo() ? "&Undo " + undoStack_->undoText() : "&Undo");
  acRedo->setText(undoStack_->canRedo() ? "&Redo " + undoStack_->redoText() : "&Redo");
  acLoad->setEnabled(idle);
  acNew->setEnabled(idle && chooser_);
  mnNewProject->setEnabled(idle && chooser_);
  mnOpenProject->setEnabled(idle);
  // The movie and the exports are jobs of their own: one at a time, never during a render.
  acMovie->setEnabled(idle && openMovie_);
  mnExport->setEnabled(idle && openExport_);
  // The page is the job's while it draws.
  for (QAction* a : {acSaveBmp, mnSavePictureAs, acZoomIn, acZoomOut, acZoomFit, acZoomActual})
    a->setEnabled(idle);
  if (resize_) resize_->UpdateActions(idle);
}

bool TMainWindow::RefuseDuringJob() { return jobs_.RefuseWhileRunning(dialogs_, this); }

void TMainWindow::ShowStatusPanels() {
  for (std::size_t i = 0; i < statusPanels_.size(); ++i) {
    const QString text = Q(panels_[i]);
    statusPanels_[i]->setText(text);
    statusPanels_[i]->setToolTip(text);
    statusPanels_[i]->setAccessibleName(text);
  }
}

void TMainWindow::ShowCellInfoAt(QPoint position) {
  if (ShowCellInfo(state_, MosaicPointOfView(state_, TPoint{position.x(), position.y()}), panels_)
          .Valid())
    ShowStatusPanels();
}

void TMainWindow::CellEdited(TCellEdit edit) {
  if (edit.Empty()) return;
  undoStack_->push(new TCellEditCommand(state_, std::move(edit),
                                        [this](bool restored) { CellEditRedrawn(restored); }));
}

void TMainWindow::CellEditRedrawn(bool pixelsRestored) {
  if (!pixelsRestored) {
    try {
      RedrawShownPage(state_);
    } catch (const std::exception& e) {
      dialogs_.Message(this, "The page cannot be drawn again: " + Q(e.what()), "Error");
    }
  }
  RefreshView();
}

void TMainWindow::ForgetCellTools() {
  toolsProject_ = state_.CurrentProject.Projectpath;
  undoStack_->clear();
  if (picker_) picker_->Forget();
}

void TMainWindow::ForgetCellToolsOfOtherProject() {
  if (state_.CurrentProject.Projectpath != toolsProject_) ForgetCellTools();
}

bool TMainWindow::MaybeSaveCellChanges() {
  if (undoStack_->isClean()) return true;
  switch (dialogs_.AskSaveDiscardCancel(this, kSaveCellChangesQuestion, Lang(90000))) {
    case TSaveAnswer::Save: return SaveProjectCommand();
    case TSaveAnswer::Discard: return true;
    case TSaveAnswer::Cancel: break;
  }
  return false;
}

QSize TMainWindow::ViewPixels() const {
  const qreal dpr = Workpanel->devicePixelRatioF();
  return QSize(int(Workpanel->width() * dpr), int(Workpanel->height() * dpr));
}

QRect TMainWindow::ViewRectOnScreen(const TRect& viewPixels) const {
  const qreal dpr = Workpanel->devicePixelRatioF();
  const QPoint topLeft(int(viewPixels.Left / dpr), int(viewPixels.Top / dpr));
  return QRect(Workpanel->mapToGlobal(topLeft),
               QSize(int(viewPixels.Width() / dpr), int(viewPixels.Height() / dpr)));
}

void TMainWindow::RefreshView() {
  // The job's worker draws into OutputBitmap: the view keeps what it shows until the
  // job asks for a refresh, or ends.
  if (StateHeldByJob()) {
    view_->update();
    return;
  }
  const QSize view = ViewPixels();
  if (!UpdateViewCache(state_, view.width(), view.height())) return;
  view_->update();
  if (overview_ && overview_->isVisible()) overview_->DrawOverview();
}

void TMainWindow::BlinkView() { view_->update(); }

void TMainWindow::SetScrollRanges(int width, int height) {
  const QSignalBlocker h(MMHScroll), v(MMVScroll);
  MMHScroll->setRange(0, width);
  MMVScroll->setRange(0, height);
  MMHScroll->setValue(0);
  MMVScroll->setValue(0);
  UpdateScrollBars();
}

// Scroll bars and origins count page pixels; a page step is what the view holds.
void TMainWindow::UpdateScrollBars() {
  const QSize view = ViewPixels();
  const QSignalBlocker h(MMHScroll), v(MMVScroll);
  MMHScroll->setPageStep(BitmapExtentOfView(view.width(), state_.ViewScale));
  MMVScroll->setPageStep(BitmapExtentOfView(view.height(), state_.ViewScale));
  MMHScroll->setValue(state_.ViewOriginX);
  MMVScroll->setValue(state_.ViewOriginY);
}

void TMainWindow::ScrollTo(int x, int y) {
  if (StateHeldByJob()) return;
  const QSize view = ViewPixels();
  state_.ViewOriginX = ClampViewOrigin(x, BitmapExtentOfView(view.width(), state_.ViewScale),
                                       state_.OutputBitmap.Width());
  state_.ViewOriginY = ClampViewOrigin(y, BitmapExtentOfView(view.height(), state_.ViewScale),
                                       state_.OutputBitmap.Height());
  UpdateScrollBars();
  RefreshView();
}

void TMainWindow::ShowPageCaption() {
  const TtsProject07& p = state_.CurrentProject;
  QString caption = "Tessaro";
  const TRenderJobResult& last = jobs_.LastResult();
  if (!last.FailedStep.empty() && !p.Projectpath.empty()) {
    // What the view holds was not saved as a page: no page file is named for it.
    // A job the person stopped (pictures missing) did not fail; its pages stay as they were.
    caption += " - " + Q(p.Projectname) + " - not drawn: " + Q(last.FailedStep) +
               (last.Cancelled ? " stopped" : " failed");
  } else if (!state_.OutputBitmap.Empty() && !p.Projectpath.empty()) {
    const TPageGrid grid = PageGridOf(p.MosaicWidth, p.MosaicHeight, p.PageWidth, p.PageHeight);
    caption += " - " + Q(p.Projectname) + " - " +
               Q(PageFileName(grid, state_.OutputPageCol, state_.OutputPageRow));
    if (grid.PageCount() > 1)
      caption += QString(" (page column %1, row %2 of %3 x %4)")
                     .arg(state_.OutputPageCol)
                     .arg(state_.OutputPageRow)
                     .arg(grid.Columns)
                     .arg(grid.Rows);
  }
  setWindowTitle(caption + "[*]");
}

void TMainWindow::RequestResume() {
  jobs_.RequestJob(TJobKind::Resume);
}

void TMainWindow::ShowModeChooser() {
  if (RefuseDuringJob() || !chooser_ || !MaybeSaveCellChanges()) return;
  chooser_->show();
  chooser_->raise();
}

void TMainWindow::LoadProjectCommand() {
  if (RefuseDuringJob() || !MaybeSaveCellChanges()) return;
  const QString file = OpenProjectDialog();
  if (!file.isEmpty()) {
    if (!IsAcceptedProjectVersion(ReadProjectVersion(S(file)))) {
      dialogs_.Message(this, Lang(8827), Lang(766554));
    } else {
      try {
        OpenProjectFile(state_, S(file));
        ForgetCellTools();
        RequestResume();
      } catch (const std::exception& e) {
        dialogs_.Message(this, Q(e.what()), Lang(766554));
      }
    }
  }
  RefreshView();
}

void TMainWindow::OpenProjectCommand() {
  if (RefuseDuringJob() || !MaybeSaveCellChanges()) return;
  const QString file = OpenProjectDialog();
  if (!file.isEmpty()) OpenProjectFromArgument(file);
  RefreshView();
}

QString TMainWindow::OpenProjectDialog() {
  const QString file = dialogs_.OpenFile(
      this, "opdlg", LastFolder(TFolderKind::Projects, Q(GetProjectsRootDir()) + "/"), kProjectFilter);
  // A project is a folder: the next dialog starts where that folder was chosen.
  if (!file.isEmpty()) RememberFolder(TFolderKind::Projects, QDir::cleanPath(QFileInfo(file).absolutePath() + "/.."));
  return file;
}

void TMainWindow::OpenRecentProject(const QString& file) {
  if (RefuseDuringJob() || !MaybeSaveCellChanges()) return;
  OpenProjectFromArgument(file);
  RefreshView();
}

void TMainWindow::RememberCurrentProject() {
  const fs::path file = fs::path(state_.CurrentProject.Projectpath) / kProjectSettingsFileName;
  std::error_code ec;
  if (!state_.CurrentProject.Projectpath.empty() && fs::is_regular_file(file, ec))
    RememberRecentProject(QFileInfo(Q(file.string())).absoluteFilePath());
}

void TMainWindow::OpenProjectFromArgument(const QString& file) {
  if (RefuseDuringJob()) return;
  try {
    OpenProjectFile(state_, S(file), TVersionCheck::Skipped);
    ForgetCellTools();
    RequestResume();
  } catch (const std::exception& e) {
    dialogs_.Message(this, Q(e.what()), Lang(766554));
  }
}

void TMainWindow::SaveCommand() {
  if (!IsDirectory(state_.CurrentProject.Projectpath)) return;
  if (!dialogs_.AskYesNo(this, Lang(766334), Lang(90000))) return;
  SaveProjectCommand();
}

bool TMainWindow::SaveProjectCommand() {
  if (RefuseDuringJob()) return false;
  try {
    if (state_.UnsavedCellChanges) {
      TSilentProgress silent;
      IJobProgress& progress = monitor_ ? static_cast<IJobProgress&>(*monitor_) : silent;
      SaveCellChanges(state_, progress);
    } else {
      SaveProject(state_.CurrentProject);
    }
  } catch (const std::exception& e) {
    dialogs_.Message(this, "The project cannot be saved: " + Q(e.what()), "Error");
    return false;
  }
  undoStack_->setClean();
  RememberCurrentProject();
  statusBar()->showMessage("Project saved: " + Q(state_.CurrentProject.Projectname) + " in " +
                               Q(state_.CurrentProject.Projectpath),
                           8000);
  RefreshView();
  return true;
}

void TMainWindow::SaveBitmapCommand() {
  if (state_.OutputBitmap.Empty()) {
    dialogs_.Message(this, "There is no picture to save yet.", "Caution");
    return;
  }
  const std::string& folder = state_.CurrentProject.Projectpath;
  const QString file = SaveFileAs(
      dialogs_, this, "svbmp",
      LastFolder(TFolderKind::SavedPictures, IsDirectory(folder) ? Q(folder) : QString()),
      kBitmapFilter);
  if (file.isEmpty()) return;
  RememberFolder(TFolderKind::SavedPictures, file);
  try {
    state_.OutputBitmap.SaveToFileWithDPI(S(file), state_.CurrentProject.OutputDPI);
  } catch (const std::exception& e) {
    dialogs_.Message(this, file + " cannot be written: " + Q(e.what()), "Error");
  }
}

void TMainWindow::OverviewCommand() {
  if (!overview_) return;
  // Beside the main window, level with the view; where the screen has no room beside
  // it, over as little of it as can be, which keeps it off the dialogs centred on it.
  if (!overview_->isVisible()) {
    const QRect frame = frameGeometry();
    const QPoint viewTop = Workpanel->mapToGlobal(QPoint(0, 0));
    MoveBeside(*overview_, QRect(QPoint(frame.left(), viewTop.y()), frame.bottomRight()));
  }
  overview_->show();
  overview_->raise();
  overview_->DrawOverview();
}

void TMainWindow::ShowFilesCommand() {
  const std::string& folder = state_.CurrentProject.Projectpath;
  if (IsDirectory(folder)) OpenOnDesktop(dialogs_, this, Q(folder));
}

void TMainWindow::ToolBoxCommand() {
  const fs::path toolkit = state_.AppDir / "toolkit";
  if (IsDirectory(toolkit.string())) OpenOnDesktop(dialogs_, this, Q(toolkit.string()));
}

void TMainWindow::HelpCommand() {
  const fs::path manual = state_.AppDir / "ts8help.pdf";
  std::error_code ec;
  if (fs::is_regular_file(manual, ec))
    OpenOnDesktop(dialogs_, this, Q(manual.string()));
  else
    dialogs_.Message(this, "ts8help.pdf " + Lang(654422), Lang(9864234));
}

void TMainWindow::ToolHelpCommand() {
  const fs::path help = state_.AppDir / "toolhelp.txt";
  std::error_code ec;
  if (fs::is_regular_file(help, ec))
    OpenOnDesktop(dialogs_, this, Q(help.string()));
  else
    dialogs_.Message(this, "Toolhelp.txt " + Lang(654422), Lang(9864234));
}

void TMainWindow::AboutCommand() { dialogs_.Message(this, AboutText(), "About Tessaro"); }

void TMainWindow::ZoomCommand() {
  if (resize_) resize_->OpenFor(state_.CurrentProject.OutputDPI);
}

void TMainWindow::TilePlanCommand() {
  if (openTilePlan_) openTilePlan_();
}

void TMainWindow::MovieCommand() {
  if (RefuseDuringJob() || !openMovie_) return;
  openMovie_();
}

void TMainWindow::ExportCommand() {
  if (RefuseDuringJob() || !openExport_) return;
  openExport_();
}

// Runs when a tool's action becomes checked; the exclusive group unchecks the others.
void TMainWindow::SelectTool(int toolMode) {
  if (pen_) pen_->hide();
  state_.ToolMode = toolMode;
  if (toolMode == kCellPen && pen_) pen_->OpenPen();
}

IViewTool* TMainWindow::CurrentTool() const {
  const auto tool = tools_.find(state_.ToolMode);
  return tool != tools_.end() ? tool->second : nullptr;
}

void TMainWindow::ViewMouseDown(QPoint position, Qt::MouseButton button) {
  if (StateHeldByJob()) return;
  dragStart_ = TPoint{position.x(), position.y()};
  dragStartOrigin_ = TPoint{state_.ViewOriginX, state_.ViewOriginY};
  if (button == Qt::RightButton) {
    rightDragActive_ = true;
    return;
  }
  if (IViewTool* tool = CurrentTool(); tool && !JobRunning()) tool->MouseDown(position, button);
}

void TMainWindow::ViewMouseMove(QPoint position, Qt::MouseButtons buttons) {
  if (JobRunning()) return;
  if (IViewTool* tool = CurrentTool()) tool->MouseMove(position, buttons);
  TrackHover(state_.CurrentProject, MosaicPointOfView(state_, TPoint{position.x(), position.y()}));
  view_->update();
}

void TMainWindow::ViewMouseUp(QPoint position, Qt::MouseButton button) {
  if (button == Qt::RightButton) {
    // The view does not follow the held button; it jumps at release.
    rightDragActive_ = false;
    if (StateHeldByJob()) return;
    // The drag in page pixels: the page follows the mouse at every zoom.
    const double scale = state_.ViewScale;
    const QSize view = ViewPixels();
    const TPoint origin = DragScrollOrigin(
        BitmapPointOfView(dragStart_, TPoint{0, 0}, scale), dragStartOrigin_,
        BitmapPointOfView(TPoint{position.x(), position.y()}, TPoint{0, 0}, scale),
        BitmapExtentOfView(view.width(), scale), BitmapExtentOfView(view.height(), scale),
        state_.OutputBitmap.Width(), state_.OutputBitmap.Height());
    ScrollTo(origin.X, origin.Y);
    return;
  }
  if (RefuseDuringJob()) return;
  RefreshView();
  if (IViewTool* tool = CurrentTool()) tool->MouseUp(position, button);
  ShowCellInfoAt(position);
  RefreshView();
}

void TMainWindow::ViewWheel(int steps, bool horizontal) {
  // A notch moves the view by the same distance on the screen at every zoom.
  const int distance = std::max(
      1, int(std::abs(steps) * MMVScroll->singleStep() * QApplication::wheelScrollLines() /
             state_.ViewScale)) * (steps < 0 ? -1 : 1);
  if (horizontal)
    ScrollTo(state_.ViewOriginX - distance, state_.ViewOriginY);
  else
    ScrollTo(state_.ViewOriginX, state_.ViewOriginY - distance);
}

void TMainWindow::showEvent(QShowEvent* event) {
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
          : !jobs_.JobRunning() && !MaybeSaveCellChanges();
  if (stay) {
    event->ignore();
    return;
  }
  closing_ = true;
  interfacetimer->stop();
  if (jobs_.JobRunning()) jobs_.AbandonJob();
  event->accept();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this) w->hide();
  QCoreApplication::quit();
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Workpanel && event->type() == QEvent::Resize) {
    view_->setGeometry(Workpanel->rect());
    if (!closing_) RefreshView();
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace tessaro::ui
