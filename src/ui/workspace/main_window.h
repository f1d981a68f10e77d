// The main window: toolbar and menus that start every function, the mosaic viewport,
// and the status bar. It is assembled from parts that each bring their own commands:
// the viewport (view, scroll bars, zoom), the cell-edit session (undo history, saving)
// and the tool switch (the cell tools of the view); the main window's own commands are
// the project, picture, help and window commands. Menus and toolbar show the parts'
// actions; what lies in other folders (mode chooser, tile plan, movie, export, the
// overview and scale zooming) is asked for by signals the desktop connects.
#pragma once

#include <QMainWindow>
#include <QMetaMethod>

#include <array>

#include "ui/widgets/view_tool.h"

class QAction;
class QLabel;
class QTimer;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TJobRunner;
class TMosaicViewport;
class TCellEditSession;
class TViewToolSwitch;

class TMainWindow final : public QMainWindow, public IViewToolHost {
  Q_OBJECT

 public:
  // state is set up already (the desktop's start-up).
  TMainWindow(TAppState& state, IDialogs& dialogs, TJobRunner& jobs);
  ~TMainWindow() override;

  TMosaicViewport& Viewport() { return *viewport_; }
  TCellEditSession& Session() { return *session_; }
  TViewToolSwitch& Tools() { return *tools_; }

  // The commands, as the toolbar and menus run them.
  void ShowModeChooser();
  void LoadProjectCommand();
  void OpenProjectCommand();
  void SaveBitmapCommand();
  void OverviewCommand();
  void ShowFilesCommand();
  void ToolBoxCommand();
  void HelpCommand();
  void ToolHelpCommand();
  void AboutCommand();
  void ZoomCommand();
  void TilePlanCommand();
  void MovieCommand();
  void ExportCommand();

  // Opens a project file given on the command line, as "Open Project" does.
  void OpenProjectFromArgument(const QString& file);
  // A project chosen in "Recent Projects".
  void OpenRecentProject(const QString& file);

  // IViewToolHost
  TStatusPanels& StatusPanels() override { return panels_; }
  void ShowStatusPanels() override;
  void RefreshView() override;
  void CellEdited(TCellEdit edit) override;
  bool RefuseDuringJob() override;
  QRect ViewRectOnScreen(const TRect& viewPixels) const override;

  bool ClosingFlag() const { return closing_; }
  // Enables each command for what is running and what is connected.
  void UpdateActions();

 signals:
  // "New": the mode chooser to show.
  void newProjectRequested();
  // "Overview": the overview to show, beside area (the view, on the desktop).
  void overviewRequested(const QRect& area);
  // "Zoom": scale zooming for a page of dpi.
  void scaleZoomRequested(int dpi);
  void tilePlanRequested();
  void movieRequested();
  void exportRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  QWidget* CreateToolbar();
  void CreateStatusBar();
  void ShowZoom(double scale);
  void ShowPageCaption();
  // A project file opened: the history of the old cells goes, the job resumes it.
  void ResumeOpenedProject(const QString& file, bool checkVersion);
  // The open dialog of "Load" and "Open Project", in the folder projects came from last.
  QString OpenProjectDialog();
  // Whoever listens to signal: a command asking it is off without.
  template <class Signal>
  bool Connected(Signal signal) const {
    return isSignalConnected(QMetaMethod::fromSignal(signal));
  }

  TAppState& state_;
  IDialogs& dialogs_;
  TJobRunner& jobs_;
  TMosaicViewport* viewport_;
  TCellEditSession* session_;
  TViewToolSwitch* tools_;
  TStatusPanels panels_;
  bool closing_ = false;

  QAction *newAction_, *loadAction_, *saveBitmapAction_, *overviewAction_, *showFilesAction_;
  QAction *toolBoxAction_, *helpAction_, *scaleZoomAction_, *movieAction_, *tilePlanAction_;
  QAction *newProjectItem_, *openProjectItem_, *savePictureAsItem_, *exportItem_, *exitItem_;
  QAction *overviewItem_, *imageToolsItem_, *helpItem_, *toolHelpItem_, *aboutItem_;

  QWidget* toolbar_;  // Panel1
  std::array<QLabel*, 5> statusPanels_{};
  QLabel* zoomLabel_;    // lbzoom
  QTimer* blinkTimer_;   // interfacetimer
};

}  // namespace tessaro::ui
