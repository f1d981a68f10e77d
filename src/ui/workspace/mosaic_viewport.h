// The main window's view of OutputBitmap: the mosaic view with its scroll bars, the
// right-button drag and the wheel that scroll it, and its zoom (Ctrl+wheel and the
// zoom commands it brings). The arithmetic is the engine's (engine/view_transform.h,
// render/workspace_view.h); the viewport shows the result. What the left and middle
// buttons do is the cell tools' business: the viewport only says so by signals.
//
// Zoom shortcuts, as image viewers on this desktop have them: Ctrl++ (and Ctrl+=) and
// Ctrl+- zoom about the view's centre, Ctrl+0 shows the page at 100 %, F fits it in
// the view.
#pragma once

#include <QList>
#include <QWidget>

#include "image/bitmap32.h"

class QAction;
class QScrollBar;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class TJobRunner;
class TMosaicView;

class TMosaicViewport final : public QWidget {
  Q_OBJECT

 public:
  TMosaicViewport(TAppState& state, const TJobRunner& jobs, QWidget* parent = nullptr);

  // "Zoom &In", "Zoom &Out", "&Fit to Window", "&Actual Size (100%)", in that order.
  const QList<QAction*>& ZoomActions() const { return zoomActions_; }
  // The area the view takes (Workpanel), for placing windows beside it.
  QWidget& ViewArea() const { return *viewArea_; }

  // The view cache made anew for the view's size and origin, and shown; while a job's
  // worker draws, the view keeps what it had.
  void RefreshView();
  // Drawn again as it is (the cell frames blink).
  void Blink();
  // Scroll bars: minimum 0, maximum width or height, position 0 (a job's new page).
  void SetScrollRanges(int width, int height);
  void ScrollTo(int x, int y);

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

  // The view's size in device pixels: one bitmap pixel per device pixel.
  QSize ViewPixels() const;
  // Where a rectangle of view pixels lies on the desktop.
  QRect ViewRectOnScreen(const TRect& viewPixels) const;
  // The program closes: a resize no longer draws the view.
  void StopRedrawing() { redrawing_ = false; }

 signals:
  // A button other than the right one went down on the view, or came up (the right
  // one drags the view), while the cells are free.
  void mousePressed(QPoint position, Qt::MouseButton button);
  void mouseReleased(QPoint position, Qt::MouseButton button);
  // The mouse moved over the view while no job runs (before the hover is tracked).
  void mouseMoved(QPoint position, Qt::MouseButtons buttons);
  // The view cache was made anew.
  void viewRefreshed();
  void zoomChanged(double scale);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateZoomActions();
  void UpdateActions();
  void UpdateScrollBars();
  void MouseDown(QPoint position, Qt::MouseButton button);
  void MouseMove(QPoint position, Qt::MouseButtons buttons);
  void MouseUp(QPoint position, Qt::MouseButton button);
  void Wheel(int steps, bool horizontal);
  void ZoomWheel(QPoint position, bool in);
  bool StateHeldByJob() const;

  TAppState& state_;
  const TJobRunner& jobs_;
  QWidget* viewArea_;  // Workpanel
  TMosaicView* view_;  // dd1
  QScrollBar* horizontalScroll_;  // MMHScroll
  QScrollBar* verticalScroll_;    // MMVScroll
  QList<QAction*> zoomActions_;
  // Right-button drag-scroll.
  TPoint dragStart_, dragStartOrigin_;
  bool redrawing_ = true;
};

}  // namespace tessaro::ui
