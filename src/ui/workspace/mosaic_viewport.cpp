/*
 * Wraps the mosaic view in a grid with two scroll bars and keeps the view origin and scale in the
 * shared TAppState. The view's mouse, wheel and Ctrl+wheel signals arrive here: zooming goes
 * through SetViewScale, and wheel, right-button drags and zooms all end in ScrollTo. ScrollTo
 * clamps the origin, moves the scroll bars to it and calls RefreshView, which rebuilds the view
 * cache and repaints. While the job runner's worker holds the state, the methods that would change
 * the origin or scale return early, and RefreshView only repaints. Other mouse buttons are passed
 * on as this widget's own signals; zoomChanged and viewRefreshed report scale changes and finished
 * refreshes.
 */
#include "ui/workspace/mosaic_viewport.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeySequence>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

#include "engine/cell_hit_test.h"
#include "engine/view_transform.h"
#include "library/app_state.h"
#include "panels/workspace_view.h"
#include "ui/widgets/command_action.h"
#include "ui/widgets/job_runner.h"
#include "ui/workspace/mosaic_view.h"

namespace tessaro::ui {

TMosaicViewport::TMosaicViewport(TAppState& state, const TJobRunner& jobs, QWidget* parent)
    : QWidget(parent), state_(state), jobs_(jobs) {
  setObjectName("panelback");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  viewArea_ = new QWidget(this);
  viewArea_->setObjectName("Workpanel");
  // view_ sits in no layout, so the resize of viewArea_ reaches eventFilter, which stretches view_
  // to fill it.
  viewArea_->installEventFilter(this);
  view_ = new TMosaicView(state_, jobs_, viewArea_);
  view_->setObjectName("dd1");
  horizontalScroll_ = new QScrollBar(Qt::Horizontal, this);
  horizontalScroll_->setObjectName("MMHScroll");
  verticalScroll_ = new QScrollBar(Qt::Vertical, this);
  verticalScroll_->setObjectName("MMVScroll");
  // Ranges stay 0..0 until SetScrollRanges is called; the single step of 20 is also what Wheel
  // multiplies per scrolled line.
  for (QScrollBar* bar : {horizontalScroll_, verticalScroll_}) {
    bar->setRange(0, 0);
    bar->setSingleStep(20);
  }
  grid->addWidget(viewArea_, 0, 0);
  grid->addWidget(verticalScroll_, 0, 1);
  grid->addWidget(horizontalScroll_, 1, 0);

  // Dragging a bar feeds ScrollTo, which writes the clamped value back under a QSignalBlocker, so
  // the write does not call ScrollTo again.
  connect(horizontalScroll_, &QScrollBar::valueChanged, this,
          [this](int value) { ScrollTo(value, state_.ViewOriginY); });
  connect(verticalScroll_, &QScrollBar::valueChanged, this,
          [this](int value) { ScrollTo(state_.ViewOriginX, value); });
  connect(view_, &TMosaicView::mousePressed, this, &TMosaicViewport::MouseDown);
  connect(view_, &TMosaicView::mouseMoved, this, &TMosaicViewport::MouseMove);
  connect(view_, &TMosaicView::mouseReleased, this, &TMosaicViewport::MouseUp);
  connect(view_, &TMosaicView::wheelTurned, this, &TMosaicViewport::Wheel);
  connect(view_, &TMosaicView::zoomWheelTurned, this, &TMosaicViewport::ZoomWheel);
  CreateZoomActions();
  // Zoom actions are enabled only while no job runs, and are switched on each change of that
  // state.
  connect(&jobs_, &TJobRunner::jobRunningChanged, this, &TMosaicViewport::UpdateActions);
}

void TMosaicViewport::CreateZoomActions() {
  QAction* in = NewCommandAction(this, "acZoomIn", "Zoom &In", "zoom-in", QStyle::SP_ArrowUp);
  in->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  QAction* out = NewCommandAction(this, "acZoomOut", "Zoom &Out", "zoom-out", QStyle::SP_ArrowDown);
  out->setShortcuts(QKeySequence::ZoomOut);
  QAction* fit = NewCommandAction(this, "acZoomFit", "&Fit to Window", "zoom-fit-best",
                                  QStyle::SP_TitleBarNormalButton);
  fit->setShortcut(QKeySequence(Qt::Key_F));
  QAction* actual = NewCommandAction(this, "acZoomActual", "&Actual Size (100%)", "zoom-original",
                                     QStyle::SP_TitleBarMaxButton);
  actual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  connect(in, &QAction::triggered, this, &TMosaicViewport::ZoomIn);
  connect(out, &QAction::triggered, this, &TMosaicViewport::ZoomOut);
  connect(fit, &QAction::triggered, this, &TMosaicViewport::ZoomToFit);
  connect(actual, &QAction::triggered, this, &TMosaicViewport::ZoomActualSize);
  // What the status bar's buttons read: the theme's zoom icons are not everywhere.
  in->setIconText(QStringLiteral("+"));
  out->setIconText(QStringLiteral("\u2212"));
  fit->setIconText(QStringLiteral("Fit"));
  actual->setIconText(QStringLiteral("1:1"));
  // Kept together so UpdateActions can enable or disable all four at once.
  zoomActions_ = {in, out, fit, actual};
}

// The page is the job's while it draws.
void TMosaicViewport::UpdateActions() {
  // Tests JobRunning, not WorkerHoldsState, so the actions stay off for the whole job, not only
  // while the worker holds the state.
  const bool idle = !jobs_.JobRunning();
  for (QAction* action : zoomActions_) action->setEnabled(idle);
}

bool TMosaicViewport::StateHeldByJob() const { return jobs_.WorkerHoldsState(); }

// In device pixels: an area 800 by 600 at a ratio of 1.5 gives 1200 by 900.
QSize TMosaicViewport::ViewPixels() const {
  const qreal dpr = viewArea_->devicePixelRatioF();
  return QSize(int(viewArea_->width() * dpr), int(viewArea_->height() * dpr));
}

// The inverse of ViewPixels: a rectangle in device pixels becomes logical pixels in screen
// coordinates, with each value truncated.
QRect TMosaicViewport::ViewRectOnScreen(const TRect& viewPixels) const {
  const qreal dpr = viewArea_->devicePixelRatioF();
  const QPoint topLeft(int(viewPixels.Left / dpr), int(viewPixels.Top / dpr));
  return QRect(viewArea_->mapToGlobal(topLeft),
               QSize(int(viewPixels.Width() / dpr), int(viewPixels.Height() / dpr)));
}

void TMosaicViewport::RefreshView() {
  // The job's worker draws into OutputBitmap: the view keeps what it shows until the
  // job asks for a refresh, or ends.
  if (StateHeldByJob()) {
    view_->update();
    return;
  }
  const QSize view = ViewPixels();
  // When UpdateViewCache reports false, nothing is repainted and viewRefreshed is not emitted.
  if (!UpdateViewCache(state_, view.width(), view.height())) return;
  view_->update();
  emit viewRefreshed();
}

void TMosaicViewport::Blink() { view_->update(); }

void TMosaicViewport::SetScrollRanges(int width, int height) {
  // Blocked so setting the range and value does not call ScrollTo; UpdateScrollBars then moves the
  // bars to the stored origin.
  const QSignalBlocker holdHorizontal(horizontalScroll_), holdVertical(verticalScroll_);
  horizontalScroll_->setRange(0, width);
  verticalScroll_->setRange(0, height);
  horizontalScroll_->setValue(0);
  verticalScroll_->setValue(0);
  UpdateScrollBars();
}

// Scroll bars and origins count page pixels; a page step is what the view holds.
void TMosaicViewport::UpdateScrollBars() {
  const QSize view = ViewPixels();
  const QSignalBlocker holdHorizontal(horizontalScroll_), holdVertical(verticalScroll_);
  // A page step is the number of bitmap pixels the view spans at the current scale, so it shrinks
  // as the zoom grows.
  horizontalScroll_->setPageStep(BitmapExtentOfView(view.width(), state_.ViewScale));
  verticalScroll_->setPageStep(BitmapExtentOfView(view.height(), state_.ViewScale));
  horizontalScroll_->setValue(state_.ViewOriginX);
  verticalScroll_->setValue(state_.ViewOriginY);
}

void TMosaicViewport::ScrollTo(int x, int y) {
  if (StateHeldByJob()) return;
  const QSize view = ViewPixels();
  // Each axis is clamped against the bitmap's size and the visible extent; the scroll bars and the
  // cache then follow the stored origin.
  state_.ViewOriginX = ClampViewOrigin(x, BitmapExtentOfView(view.width(), state_.ViewScale),
                                       state_.OutputBitmap.Width());
  state_.ViewOriginY = ClampViewOrigin(y, BitmapExtentOfView(view.height(), state_.ViewScale),
                                       state_.OutputBitmap.Height());
  UpdateScrollBars();
  RefreshView();
}

void TMosaicViewport::SetViewScale(double scale, QPoint anchor) {
  if (StateHeldByJob()) return;
  // The new scale is clamped first and ZoomedOrigin gets the old and new scales, the anchor and
  // the sizes, so the origin it returns belongs to the clamped scale.
  const double before = state_.ViewScale, after = ClampViewScale(scale);
  const QSize view = ViewPixels();
  const TPoint origin = ZoomedOrigin(TPoint{anchor.x(), anchor.y()},
                                     TPoint{state_.ViewOriginX, state_.ViewOriginY}, before, after,
                                     view.width(), view.height(), state_.OutputBitmap.Width(),
                                     state_.OutputBitmap.Height());
  // Stored before ScrollTo, because ScrollTo clamps with the extent of the new scale.
  state_.ViewScale = after;
  emit zoomChanged(after);
  ScrollTo(origin.X, origin.Y);
}

void TMosaicViewport::ZoomIn() {
  const QSize view = ViewPixels();
  SetViewScale(ZoomInStep(state_.ViewScale), QPoint(view.width() / 2, view.height() / 2));
}

void TMosaicViewport::ZoomOut() {
  const QSize view = ViewPixels();
  SetViewScale(ZoomOutStep(state_.ViewScale), QPoint(view.width() / 2, view.height() / 2));
}

void TMosaicViewport::ZoomToFit() {
  // The anchor (0, 0) is the view's top-left corner; the other zoom commands anchor at its centre,
  // and the wheel at the mouse.
  if (StateHeldByJob()) return;
  const QSize view = ViewPixels();
  SetViewScale(FitViewScale(view.width(), view.height(), state_.OutputBitmap.Width(),
                            state_.OutputBitmap.Height()),
               QPoint(0, 0));
}

void TMosaicViewport::ZoomActualSize() {
  const QSize view = ViewPixels();
  SetViewScale(1, QPoint(view.width() / 2, view.height() / 2));
}

void TMosaicViewport::ZoomWheel(QPoint position, bool in) {
  SetViewScale(in ? ZoomInStep(state_.ViewScale) : ZoomOutStep(state_.ViewScale), position);
}

void TMosaicViewport::CentreViewOn(TPoint centre) {
  if (StateHeldByJob()) return;
  const QSize view = ViewPixels();
  const TPoint origin = CentredOrigin(centre, state_.ViewScale, view.width(), view.height(),
                                      state_.OutputBitmap.Width(), state_.OutputBitmap.Height());
  ScrollTo(origin.X, origin.Y);
}

void TMosaicViewport::MouseDown(QPoint position, Qt::MouseButton button) {
  if (StateHeldByJob()) return;
  // The start point and origin are recorded for every button; only the right button uses them, in
  // MouseUp, and a right press is never passed on.
  dragStart_ = TPoint{position.x(), position.y()};
  dragStartOrigin_ = TPoint{state_.ViewOriginX, state_.ViewOriginY};
  if (button == Qt::RightButton) return;
  if (!jobs_.JobRunning()) emit mousePressed(position, button);
}

void TMosaicViewport::MouseMove(QPoint position, Qt::MouseButtons buttons) {
  // While a job runs, moves are neither passed on nor tracked; otherwise the hover is tracked in
  // mosaic coordinates and the view repaints to show its frames.
  if (jobs_.JobRunning()) return;
  emit mouseMoved(position, buttons);
  TrackHover(state_.CurrentProject, MosaicPointOfView(state_, TPoint{position.x(), position.y()}));
  view_->update();
}

void TMosaicViewport::MouseUp(QPoint position, Qt::MouseButton button) {
  // Releases of any other button go straight out, with no job check here.
  if (button != Qt::RightButton) {
    emit mouseReleased(position, button);
    return;
  }
  // The view does not follow the held button; it jumps at release.
  if (StateHeldByJob()) return;
  // The drag in page pixels: the page follows the mouse at every zoom.
  const double scale = state_.ViewScale;
  const QSize view = ViewPixels();
  // Both points are converted with origin (0, 0), so their difference is the drag in bitmap
  // pixels, applied to the origin held at the press.
  const TPoint origin = DragScrollOrigin(
      BitmapPointOfView(dragStart_, TPoint{0, 0}, scale), dragStartOrigin_,
      BitmapPointOfView(TPoint{position.x(), position.y()}, TPoint{0, 0}, scale),
      BitmapExtentOfView(view.width(), scale), BitmapExtentOfView(view.height(), scale),
      state_.OutputBitmap.Width(), state_.OutputBitmap.Height());
  ScrollTo(origin.X, origin.Y);
}

void TMosaicViewport::Wheel(int steps, bool horizontal) {
  // A notch moves the view by the same distance on the screen at every zoom.
  const int distance = std::max(
      1, int(std::abs(steps) * verticalScroll_->singleStep() * QApplication::wheelScrollLines() /
             state_.ViewScale)) * (steps < 0 ? -1 : 1);
  if (horizontal)
    ScrollTo(state_.ViewOriginX - distance, state_.ViewOriginY);
  else
    ScrollTo(state_.ViewOriginX, state_.ViewOriginY - distance);
}

bool TMosaicViewport::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewArea_ && event->type() == QEvent::Resize) {
    // The resize still goes on to viewArea_, since the base filter's result is returned; the cache
    // is rebuilt only while redrawing_ is set.
    view_->setGeometry(viewArea_->rect());
    if (redrawing_) RefreshView();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tessaro::ui
