#include "ui/workspace/mosaic_view.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <vector>

#include "engine/cell_hit_test.h"
#include "library/app_state.h"
#include "panels/workspace_view.h"
#include "ui/widgets/bitmap_view.h"
#include "ui/widgets/job_runner.h"

namespace tessaro::ui {

TMosaicView::TMosaicView(TAppState& state, const TJobRunner& jobs, QWidget* parent)
    : QWidget(parent), state_(state), jobs_(jobs) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setAccessibleName("Mosaic view");
}

QPoint TMosaicView::DevicePosition(const QPointF& position) const {
  const qreal dpr = devicePixelRatioF();
  return QPoint(int(position.x() * dpr), int(position.y() * dpr));
}

void TMosaicView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const TBitmap32& cache = state_.ViewCache;
  const qreal dpr = devicePixelRatioF();
  if (!cache.Empty()) {
    // The alpha byte is not a transparency here.
    QImage image = BitmapView(cache);
    const double scale = state_.ViewScale;
    if (scale <= 1) {
      // One cache pixel per device pixel: 1:1, or reduced already by area averaging.
      image.setDevicePixelRatio(dpr);
      painter.drawImage(QPointF(0, 0), image);
    } else {
      const TRect& visible = state_.VisibleRect;
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(QRectF(0, 0, visible.Width() * scale / dpr, visible.Height() * scale / dpr),
                        image);
    }
  }
  // The cells are the running job's: no frames until it ends.
  if (jobs_.WorkerHoldsState()) return;
  // Frames are in mosaic pixels; the view shows a page of it from the view origin on.
  const TPoint origin = MosaicPointOfView(state_, TPoint{0, 0});
  const std::vector<TCellFrame> frames =
      CellFrames(state_.CurrentProject, origin.X, origin.Y,
                 QApplication::activeWindow() == window(), state_.ViewScale);
  if (frames.empty()) return;
  const bool solid = BlinkFrameSolid(QDateTime::currentMSecsSinceEpoch());
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.scale(1.0 / dpr, 1.0 / dpr);
  painter.setBrush(Qt::NoBrush);
  for (const TCellFrame& frame : frames) {
    QPen pen(frame.Kind == TCellFrameKind::Selected ? QColor(0, 255, 0) : QColor(255, 255, 0));
    pen.setWidth(1);
    pen.setCosmetic(true);
    pen.setStyle(solid ? Qt::SolidLine : Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(frame.Bounds.Left, frame.Bounds.Top, frame.Bounds.Width() - 1,
                     frame.Bounds.Height() - 1);
  }
}

void TMosaicView::mousePressEvent(QMouseEvent* event) {
  emit mousePressed(DevicePosition(event->position()), event->button());
}

void TMosaicView::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(DevicePosition(event->position()), event->buttons());
}

void TMosaicView::mouseReleaseEvent(QMouseEvent* event) {
  emit mouseReleased(DevicePosition(event->position()), event->button());
}

void TMosaicView::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // Ctrl+wheel zooms about the point under the mouse, as image viewers do.
  if (event->modifiers() & Qt::ControlModifier) {
    if (delta.y() != 0) emit zoomWheelTurned(DevicePosition(event->position()), delta.y() > 0);
    event->accept();
    return;
  }
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  // Shift turns the vertical wheel horizontal; a horizontal wheel scrolls across.
  const int vertical = delta.y() / 120, horizontal = delta.x() / 120;
  if (vertical != 0) emit wheelTurned(vertical, shift);
  if (horizontal != 0 && !shift) emit wheelTurned(horizontal, true);
  event->accept();
}

}  // namespace tessaro::ui
