/*
 * Converts Qt rectangles into the placement code's TRect and moves the window to the point
 * PlaceBeside returns, using the screen under the anchor's centre and the window's full frame
 * size.
 */
#include "ui/widgets/place_beside.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "panels/window_placement.h"

namespace tessaro::ui {

namespace {

// QRect's right() and bottom() are inclusive, so one is added: a rectangle 10 pixels wide at left
// 0 has right() 9 and an edge of 10.
TRect Rect(const QRect& r) { return MakeRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }

}  // namespace

QSize FrameSize(const QWidget& window) {
  const QRect frame = window.frameGeometry(), client = window.geometry();
  if (frame != client || !window.parentWidget()) return frame.size();
  const QWidget* framed = window.parentWidget()->window();
  const QRect outer = framed->frameGeometry(), inner = framed->geometry();
  return client.size() + QSize(outer.width() - inner.width(), outer.height() - inner.height());
}

void MoveBeside(QWidget& window, const QRect& anchor) {
  const QScreen* screen = QGuiApplication::screenAt(anchor.center());
  // If no screen lies under the anchor's centre, the window's own screen is used; with neither,
  // the window stays put.
  if (!screen) screen = window.screen();
  if (!screen) return;
  const QSize size = FrameSize(window);
  const TPoint at = PlaceBeside(Rect(screen->availableGeometry()), Rect(anchor), size.width(),
                                size.height());
  window.move(at.X, at.Y);
}

}  // namespace tessaro::ui
