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
#include <map>

#include "image/bitmap32.h"

class QAction;
class QActionGroup;
class QLabel;
class QScrollBar;
class QTimer;
class QToolButton;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class Tfrendermonitor;
class Tfoverview;
class TFresize;
class Tfselectnew;

// ToolMode values of the view.
enum TToolMode : int { kCellInfo = 5, kFastChange = 6, kPickCell = 7, kCellPen = 8 };

// A tool that acts on the view (the cell tools join with their own windows): it gets
// the mouse in view pixels and the buttons.
class IViewTool {
 public:
  virtual ~IViewTool() = default;
  virtual void MouseMove(QPoint position, Qt::MouseButtons buttons) = 0;
  virtual void MouseUp(QPoint position, Qt::MouseButton button) = 0;
};

class TViewSurface;

class TForm1 final : public QMainWindow {
  Q_OBJECT

 public:
  // Runs the create handler: the global start-up of the program state, with appDir as
  // the install folder.
  TForm1(TAppState& state, IDialogs& dialogs, const std::filesystem::path& appDir);
  ~TForm1() override;

  // The windows created after this one.
  void ConnectWindows(Tfrendermonitor* monitor, Tfoverview* overview, TFresize* resize);
  // The mode chooser that "New" shows.
  void ConnectModeChooser(Tfselectnew* chooser);

  // Registers the tool that a ToolMode value's mouse actions go to.
  void SetViewTool(int toolMode, IViewTool* tool) { tools_[toolMode] = tool; }

  void RefreshView();
  void BlinkView();
  // Scroll bars: minimum 0, maximum width or height, position 0 (the job's InitCanvas).
  void SetScrollRanges(int width, int height);

  // The commands, as the toolbar and menus run them.
  void ShowModeChooser();
  void LoadProjectCommand();
  void OpenProjectCommand();
  void SaveCommand();
  void SaveProjectCommand();
  void SaveBitmapCommand();
  void OverviewCommand();
  void ShowFilesCommand();
  void ToolBoxCommand();
  void HelpCommand();
  void ToolHelpCommand();
  void AboutCommand();
  void ZoomCommand();

  // Opens a project file given on the command line, as "Open Project" does.
  void OpenProjectFromArgument(const QString& file);

  // The view's mouse handling (positions in view pixels).
  void ViewMouseDown(QPoint position, Qt::MouseButton button);
  void ViewMouseMove(QPoint position, Qt::MouseButtons buttons);
  void ViewMouseUp(QPoint position, Qt::MouseButton button);
  void ViewWheel(int steps, bool horizontal);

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
  QAction* Action(const char* name, const QString& text, const char* themeIcon,
                  int fallbackIcon);
  void SelectTool(int toolMode);
  bool RefuseDuringJob();
  bool JobRunning() const;
  void ScrollTo(int x, int y);
  void ShowPageCaption();
  void RequestResume();

  TAppState& state_;
  IDialogs& dialogs_;
  Tfrendermonitor* monitor_ = nullptr;
  Tfoverview* overview_ = nullptr;
  TFresize* resize_ = nullptr;
  Tfselectnew* chooser_ = nullptr;
  std::map<int, IViewTool*> tools_;

  // Right-button drag-scroll.
  TPoint dragStart_, dragStartOrigin_;
  bool rightDragActive_ = false;
  bool closing_ = false;

  QAction *acNew, *acLoad, *acSave, *acSaveBmp, *acOverview, *acShowFiles;
  QAction *acCellInfo, *acChange, *acPickCell, *acCellPen;
  QAction *acToolBox, *acHelp, *acZoom, *acMovie, *acTilePlan;
  QAction *mnNewProject, *mnOpenProject, *mnSaveProject, *mnSavePictureAs, *mnExit;
  QAction *mnOverview, *mnCellPicker, *mnChangeFast, *mnChangeNormal, *mnImageTools;
  QAction *mnHelp, *mnToolHelp, *mnAbout;
  QActionGroup* toolGroup_;

  QWidget* Panel1;
  QWidget* panelback;
  QScrollBar* MMHScroll;
  QScrollBar* MMVScroll;
  QWidget* Workpanel;
  TViewSurface* dd1;
  std::array<QLabel*, 5> statusPanels_{};
  QTimer* interfacetimer;
};

// The view surface: white, the view cache at (0, 0), the cell frames over it.
class TViewSurface final : public QWidget {
  Q_OBJECT

 public:
  TViewSurface(TAppState& state, TForm1& form, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QPoint DevicePosition(const QPointF& p) const;
  TAppState& state_;
  TForm1& form_;
};

}  // namespace tessaro::ui
