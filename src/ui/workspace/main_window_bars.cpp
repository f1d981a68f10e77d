// The main window's menus, toolbar and status bar, assembled from its own commands and
// those its parts bring.
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>

#include <cmath>

#include "library/app_state.h"
#include "ui/widgets/command_action.h"
#include "ui/widgets/elided_label.h"
#include "ui/workspace/cell_edit_session.h"
#include "ui/workspace/main_window.h"
#include "ui/workspace/mosaic_viewport.h"
#include "ui/workspace/recent_projects_menu.h"
#include "ui/workspace/view_tool_switch.h"

namespace tessaro::ui {

namespace {

// Toolbar height and the side of each square button, in pixels: a 57-pixel button plus the
// layout's 6-pixel top and bottom margins takes 69 of the 73.
constexpr int kToolbarHeight = 73, kButtonSize = 57;
// Widths of the five status panels in pixels: fixed for the first four, a minimum for the last,
// which stretches.
constexpr int kStatusWidths[5] = {200, 200, 150, 150, 50};

}  // namespace

// Toolbar actions get a theme icon name and a QStyle standard icon; menu items are made with text
// only.
void TMainWindow::CreateActions() {
  // Toolbar commands.
  newAction_ = NewCommandAction(this, "acNew", "New", "document-new", QStyle::SP_FileIcon);
  loadAction_ = NewCommandAction(this, "acLoad", "Load", "document-open", QStyle::SP_DialogOpenButton);
  saveBitmapAction_ =
      NewCommandAction(this, "acSaveBmp", "Save .bmp", "document-save-as", QStyle::SP_DriveHDIcon);
  overviewAction_ =
      NewCommandAction(this, "acOverview", "Overview", "zoom-fit-best", QStyle::SP_DesktopIcon);
  showFilesAction_ =
      NewCommandAction(this, "acShowFiles", "Show Files", "folder-open", QStyle::SP_DirOpenIcon);
  toolBoxAction_ = NewCommandAction(this, "acToolBox", "ToolBox", "applications-utilities",
                                    QStyle::SP_ComputerIcon);
  helpAction_ =
      NewCommandAction(this, "acHelp", "Help Info", "help-contents", QStyle::SP_DialogHelpButton);
  scaleZoomAction_ = NewCommandAction(this, "acZoom", "Zoom", "zoom-in", QStyle::SP_TitleBarMaxButton);
  movieAction_ =
      NewCommandAction(this, "acMovie", "Movie", "media-playback-start", QStyle::SP_MediaPlay);
  tilePlanAction_ = NewCommandAction(this, "acTilePlan", "Tile Plan", "x-office-spreadsheet",
                                     QStyle::SP_FileDialogListView);

  // Menu items.
  newProjectItem_ = NewCommandAction(this, "mnNewProject", "&New Project");
  openProjectItem_ = NewCommandAction(this, "mnOpenProject", "&Open Project");
  savePictureAsItem_ = NewCommandAction(this, "mnSavePictureAs", "Save &Picture As");
  exportItem_ = NewCommandAction(this, "mnExport", "&Export...");
  exitItem_ = NewCommandAction(this, "mnExit", "E&xit");
  overviewItem_ = NewCommandAction(this, "mnOverview", "&Overview");
  imageToolsItem_ = NewCommandAction(this, "mnImageTools", "&Image Preprocess Tools");
  helpItem_ = NewCommandAction(this, "mnHelp", "Tessaro &Help");
  toolHelpItem_ = NewCommandAction(this, "mnToolHelp", "Image Preprocess &Tools Help");
  aboutItem_ = NewCommandAction(this, "mnAbout", "&About");

  // New, Open and Help use Qt's standard keys, which follow the platform's bindings; Exit is given
  // Ctrl+Q directly.
  newProjectItem_->setShortcut(QKeySequence::New);
  openProjectItem_->setShortcut(QKeySequence::Open);
  helpItem_->setShortcut(QKeySequence::HelpContents);
  exitItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  connect(newAction_, &QAction::triggered, this, &TMainWindow::ShowModeChooser);
  connect(loadAction_, &QAction::triggered, this, &TMainWindow::LoadProjectCommand);
  connect(saveBitmapAction_, &QAction::triggered, this, &TMainWindow::SaveBitmapCommand);
  connect(overviewAction_, &QAction::triggered, this, &TMainWindow::OverviewCommand);
  connect(showFilesAction_, &QAction::triggered, this, &TMainWindow::ShowFilesCommand);
  connect(toolBoxAction_, &QAction::triggered, this, &TMainWindow::ToolBoxCommand);
  connect(helpAction_, &QAction::triggered, this, &TMainWindow::HelpCommand);
  connect(scaleZoomAction_, &QAction::triggered, this, &TMainWindow::ZoomCommand);
  connect(tilePlanAction_, &QAction::triggered, this, &TMainWindow::TilePlanCommand);
  connect(movieAction_, &QAction::triggered, this, &TMainWindow::MovieCommand);

  // The menu's twins of toolbar commands act through the toolbar's action.
  connect(newProjectItem_, &QAction::triggered, newAction_, &QAction::trigger);
  connect(openProjectItem_, &QAction::triggered, this, &TMainWindow::OpenProjectCommand);
  // "Save Picture As" and "Save .bmp" run the same command and are enabled together.
  connect(savePictureAsItem_, &QAction::triggered, this, &TMainWindow::SaveBitmapCommand);
  connect(exportItem_, &QAction::triggered, this, &TMainWindow::ExportCommand);
  // Exit goes through close, so closeEvent asks about a running render and unsaved edits just as
  // closing the window by its frame does.
  connect(exitItem_, &QAction::triggered, this, &QWidget::close);
  connect(overviewItem_, &QAction::triggered, this, &TMainWindow::OverviewCommand);
  connect(imageToolsItem_, &QAction::triggered, this, &TMainWindow::ToolBoxCommand);
  connect(helpItem_, &QAction::triggered, this, &TMainWindow::HelpCommand);
  connect(toolHelpItem_, &QAction::triggered, this, &TMainWindow::ToolHelpCommand);
  connect(aboutItem_, &QAction::triggered, this, &TMainWindow::AboutCommand);
}

void TMainWindow::CreateMenus() {
  // Menus are added in bar order: Mosaic Projects, Edit, View, Tools, Help; F10 depends on this
  // order.
  QMenu* projects = menuBar()->addMenu("&Mosaic Projects");
  projects->setObjectName("mnProjects");
  projects->addActions({newProjectItem_, openProjectItem_});
  // A project chosen here opens through OpenRecentProject, like Open Project.
  auto* recent = new TRecentProjectsMenu(dialogs_, this);
  connect(recent, &TRecentProjectsMenu::projectChosen, this, &TMainWindow::OpenRecentProject);
  projects->addMenu(recent);
  // The session's "&Save Project" carries the standard Save key, so that key saves through the
  // session.
  projects->addActions({session_->SaveProjectAction(), savePictureAsItem_, exportItem_});
  projects->addSeparator();
  projects->addAction(exitItem_);
  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("mnEdit");
  // The session's own actions: it sets their texts and enables them.
  edit->addActions({session_->UndoAction(), session_->RedoAction()});
  // Between "Edit" and "Tools", where viewers keep it. The zoom shortcuts work
  // wherever the focus is in the main window.
  addActions(viewport_->ZoomActions());
  QMenu* view = menuBar()->addMenu("&View");
  view->setObjectName("mnView");
  // The same actions as the window's own; an action added to both is still one action with one
  // shortcut.
  view->addActions(viewport_->ZoomActions());
  QMenu* tools = menuBar()->addMenu("&Tools");
  tools->setObjectName("mnTools");
  // Only the cell tool items come from the tool switch; overview and image tools are the window's
  // commands.
  tools->addActions({overviewItem_, tools_->CellInfoItem(), tools_->ChangeItem(),
                     tools_->PickCellItem(), imageToolsItem_});
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mnHelpMenu");
  help->addActions({helpItem_, toolHelpItem_, aboutItem_});
  // F10 opens the first menu, as in the desktops' own programs.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  menuKey->setObjectName("scMenuBar");
  connect(menuKey, &QShortcut::activated, this, [this] {
    // QList::value returns a null pointer rather than failing when the bar has no menus; otherwise
    // the first menu, "Mosaic Projects", becomes active.
    menuBar()->setActiveAction(menuBar()->actions().value(0));
  });
}

QWidget* TMainWindow::CreateToolbar() {
  toolbar_ = new QWidget(this);
  toolbar_->setObjectName("Panel1");
  toolbar_->setFixedHeight(kToolbarHeight);
  // The window may be narrower than the row of buttons (a small screen): the row is cut
  // at the right rather than the window pushed off the screen.
  toolbar_->setMinimumWidth(kButtonSize);
  auto* row = new QHBoxLayout(toolbar_);
  // Margins of 4 pixels at the sides and 6 at the top and bottom, with no spacing between buttons.
  row->setContentsMargins(4, 6, 4, 6);
  row->setSpacing(0);
  // Captions such as "Show Files" fit a 57-pixel button only in a small font.
  QFont captionFont = toolbar_->font();
  // A pixel size keeps the captions at 10 pixels whatever point size the window's font has.
  captionFont.setPixelSize(10);
  auto button = [&](const char* name, QAction* action) {
    auto* toolButton = new QToolButton(toolbar_);
    toolButton->setObjectName(name);
    // The button takes its text, icon and enabled state from the action and triggers it when
    // clicked, so UpdateActions governs the button too.
    toolButton->setDefaultAction(action);
    toolButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolButton->setAutoRaise(true);  // flat
    toolButton->setFixedSize(kButtonSize, kButtonSize);
    toolButton->setIconSize(QSize(24, 24));
    toolButton->setAccessibleName(action->text());
    toolButton->setFont(captionFont);
    row->addWidget(toolButton);
  };
  auto separator = [&] {
    auto* line = new QFrame(toolbar_);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // Two pixels on each side of the line.
    row->addSpacing(2);
    row->addWidget(line);
    row->addSpacing(2);
  };
  // Four groups, split by lines: project and picture files, views of the mosaic, the cell tools,
  // then help and the other windows.
  button("btnew", newAction_);
  button("btload", loadAction_);
  // The session's "Save", which asks first; the menu uses the session's "&Save Project" instead.
  button("btsave", session_->AskAndSaveAction());
  button("btsavebmp", saveBitmapAction_);
  separator();
  button("btoverview", overviewAction_);
  button("btshowfiles", showFilesAction_);
  separator();
  button("btseltile", tools_->CellInfoAction());
  button("btfastcg", tools_->ChangeAction());
  button("btcgtile", tools_->PickCellAction());
  button("btcellpen", tools_->CellPenAction());
  separator();
  button("bttoolbox", toolBoxAction_);
  button("bthelp", helpAction_);
  button("btzoom", scaleZoomAction_);
  button("btmovie", movieAction_);
  button("bttileplan", tilePlanAction_);
  // The stretch keeps the buttons packed at the left when the window is wider than the row.
  row->addStretch(1);
  return toolbar_;
}

void TMainWindow::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("STbar");
  bar->setSizeGripEnabled(false);
  // Five panels, matching statusPanels_ and kStatusWidths.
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
    // Kept so ShowStatusPanels can write their texts later.
    statusPanels_[std::size_t(i)] = panel;
  }

  // Beside the status panels, as viewers show the zoom: out, the scale, in, fit, 100 %.
  auto button = [&](const char* name, QAction* action) {
    auto* zoomButton = new QToolButton(bar);
    zoomButton->setObjectName(name);
    zoomButton->setDefaultAction(action);
    zoomButton->setAutoRaise(true);
    zoomButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The & mnemonic markers are removed from a copy of the text; the tooltip adds the action's
    // shortcut in the platform's own notation.
    zoomButton->setAccessibleName(action->text().remove('&'));
    zoomButton->setToolTip(action->text().remove('&') + " (" +
                           action->shortcut().toString(QKeySequence::NativeText) + ")");
    bar->addPermanentWidget(zoomButton);
  };
  // The order is in, out, fit, 100 %, so index 1 is placed first to put zoom out left of the scale
  // label.
  const QList<QAction*>& zoom = viewport_->ZoomActions();  // in, out, fit, 100 %
  button("btzoomout", zoom[1]);
  zoomLabel_ = new QLabel(bar);
  zoomLabel_->setObjectName("lbzoom");
  // Wide enough for "3200 %" plus 4 pixels, so the label does not change width as the zoom
  // changes.
  zoomLabel_->setMinimumWidth(zoomLabel_->fontMetrics().horizontalAdvance("3200 %") + 4);
  zoomLabel_->setAlignment(Qt::AlignCenter);
  bar->addPermanentWidget(zoomLabel_);
  button("btzoomin", zoom[0]);
  button("btzoomfit", zoom[2]);
  button("btzoomactual", zoom[3]);
  // Shows the current scale at once; later changes come through the viewport's zoomChanged signal.
  ShowZoom(state_.ViewScale);
}

void TMainWindow::ShowZoom(double scale) {
  // A scale of 1.5 shows "150 %"; lround turns 0.333 × 100 into 33.
  const QString text = QString::number(std::lround(scale * 100)) + " %";
  zoomLabel_->setText(text);
  zoomLabel_->setAccessibleName("Zoom " + text);
}

}  // namespace tessaro::ui
