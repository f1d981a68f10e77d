// The main window: toolbar and menus that start every function, the mosaic view over
// OutputBitmap with its scroll bars and blinking cell frames, and the status bar.
//
// All commands are QActions built in one place (CreateActions); the menus and the
// toolbar buttons show the same actions, and every enable rule is in UpdateActions.
// The view, the overview and scale zooming compute nothing themselves: the engine's
// workspace_view and scale_zoom functions do, the windows show the result.
#pragma once

#include <QMainWindow>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "image/bitmap32.h"
#include "ui/widgets/view_tool.h"

class QAction;
class QActionGroup;
class QLabel;
class QScrollBar;
class QTimer;
class QToolButton;
class QUndoStack;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TRenderMonitor;
class TOverviewWindow;
class TScaleZoomDialog;
class TJobRunner;
class TCellPickerWindow;
class TCellPenWindow;
class TFastChangeTool;

class TMosaicView;

class TMainWindow final : public QMainWindow, public IViewToolHost {
  Q_OBJECT

 public:
  // Runs the create handler: the global start-up of the program state, with appDir as
  // the install folder.
  TMainWindow(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
              const std::filesystem::path& appDir);
  ~TMainWindow() override;

  // The windows created after this one.
  void ConnectWindows(TRenderMonitor* monitor, TOverviewWindow* overview, TScaleZoomDialog* resize);
  // The mode chooser that "New" shows.
  void ConnectModeChooser(QWidget* chooser);
  // The cell tools' windows: "Pick Cell" opens the picker, "Cell pen" the pen.
  void ConnectCellTools(TCellPickerWindow* picker, TCellPenWindow* pen);
  // What "Tile Plan" opens (the tile plan window, for the current project).
  void ConnectTilePlan(std::function<void()> open);
  // What "Movie" and "Export..." open (windows of a folder this one does not see).
  void ConnectMovieAndExport(std::function<void()> openMovie, std::function<void()> openExport);

  // Registers the tool that a ToolMode value's mouse actions go to.
  void SetViewTool(int toolMode, IViewTool* tool) { tools_[toolMode] = tool; }

  void RefreshView() override;
  void BlinkView();
  // Scroll bars: minimum 0, maximum width or height, position 0 (the job's InitCanvas).
  void SetScrollRanges(int width, int height);

  // The commands, as the toolbar and menus run them.
  void ShowModeChooser();
  void LoadProjectCommand();
  void OpenProjectCommand();
  void SaveCommand();
  // Writes the project, and the changed cells with the pages they touch; false (after
  // saying why) when something could not be written.
  bool SaveProjectCommand();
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

  // The view's mouse handling (positions in view pixels).
  void ViewMouseDown(QPoint position, Qt::MouseButton button);
  void ViewMouseMove(QPoint position, Qt::MouseButtons buttons);
  void ViewMouseUp(QPoint position, Qt::MouseButton button);
  void ViewWheel(int steps, bool horizontal);
  // Ctrl+wheel: one zoom step in or out about the view position (device pixels).
  void ViewZoomWheel(QPoint position, bool in);

  // The view's zoom: a step in or out about the view's centre, the whole page in the
  // view, one page pixel per device pixel. Each keeps the view inside the page.
  void ZoomIn();
  void ZoomOut();
  void ZoomToFit();
  void ZoomActualSize();
  // The view at scale, the page point under anchor (view device pixels) kept in place.
  void SetViewScale(double scale, QPoint anchor);
  // The view moved so that page point centre is in its middle (the overview's clicks).
  void CentreViewOn(TPoint centre);
  // The running job's worker is at work on the page and the cells: the view shows
  // what it had and draws no frames.
  bool StateHeldByJob() const;

  // IViewToolHost
  TStatusPanels& StatusPanels() override { return panels_; }
  void ShowStatusPanels() override;
  void CellEdited(TCellEdit edit) override;
  bool RefuseDuringJob() override;
  QRect ViewRectOnScreen(const TRect& viewPixels) const override;

  // Cell information for the view position: selects the cell, fills the panels.
  void ShowCellInfoAt(QPoint position);
  // "Save changes to the mosaic?" when cells were changed since the last save: true
  // when the caller may go on (saved or discarded), false on Cancel or a failed save.
  bool MaybeSaveCellChanges();
  QUndoStack& UndoStack() { return *undoStack_; }

  bool ClosingFlag() const { return closing_; }
  // The view's size in device pixels: one bitmap pixel per device pixel.
  QSize ViewPixels() const;
  void UpdateActions();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  QWidget* CreateToolbar();
  void CreateView();
  void CreateStatusBar();
  // The View menu and the zoom buttons of the status bar.
  void CreateZoomControls();
  void ShowZoom();
  // The scroll bars' steps and positions for the view's scale and origin.
  void UpdateScrollBars();
  QAction* Action(const char* name, const QString& text, const char* themeIcon,
                  int fallbackIcon);
  void SelectTool(int toolMode);
  bool JobRunning() const;
  IViewTool* CurrentTool() const;
  // After an undo or redo: the page drawn again when its pixels were not put back.
  void CellEditRedrawn(bool pixelsRestored);
  // The cells were replaced (a project opened): the undo history and the picker's
  // candidates describe cells that are gone.
  void ForgetCellTools();
  // A job starts: on another project than the last one (a new project), the same.
  void ForgetCellToolsOfOtherProject();
  void ScrollTo(int x, int y);
  void ShowPageCaption();
  void RequestResume();
  // The open dialog of "Load" and "Open Project", in the folder projects came from last.
  QString OpenProjectDialog();
  // The current project goes to the top of "Recent Projects".
  void RememberCurrentProject();

  TAppState& state_;
  IDialogs& dialogs_;
  TJobRunner& jobs_;
  TRenderMonitor* monitor_ = nullptr;
  TOverviewWindow* overview_ = nullptr;
  TScaleZoomDialog* resize_ = nullptr;
  QWidget* chooser_ = nullptr;
  TCellPickerWindow* picker_ = nullptr;
  TCellPenWindow* pen_ = nullptr;
  std::unique_ptr<TFastChangeTool> fastChange_;
  std::function<void()> openTilePlan_;
  std::function<void()> openMovie_, openExport_;
  std::map<int, IViewTool*> tools_;
  QUndoStack* undoStack_;
  std::string toolsProject_;  // the project folder the undo history and picker belong to
  TStatusPanels panels_;

  // Right-button drag-scroll.
  TPoint dragStart_, dragStartOrigin_;
  bool rightDragActive_ = false;
  bool closing_ = false;

  QAction *acNew, *acLoad, *acSave, *acSaveBmp, *acOverview, *acShowFiles;
  QAction *acCellInfo, *acChange, *acPickCell, *acCellPen;
  QAction *acToolBox, *acHelp, *acZoom, *acMovie, *acTilePlan;
  QAction *mnNewProject, *mnOpenProject, *mnSaveProject, *mnSavePictureAs, *mnExport, *mnExit;
  QAction *mnOverview, *mnCellPicker, *mnChangeFast, *mnChangeNormal, *mnImageTools;
  QAction *mnHelp, *mnToolHelp, *mnAbout;
  QAction *acUndo, *acRedo;
  QAction *acZoomIn, *acZoomOut, *acZoomFit, *acZoomActual;
  QLabel* lbzoom;
  QActionGroup* toolGroup_;

  QWidget* Panel1;
  QWidget* panelback;
  QScrollBar* MMHScroll;
  QScrollBar* MMVScroll;
  QWidget* Workpanel;
  TMosaicView* view_;  // dd1
  std::array<QLabel*, 5> statusPanels_{};
  QTimer* interfacetimer;
};

}  // namespace tessaro::ui
