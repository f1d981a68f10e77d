// Moves a tool window beside what it works on (a cell on the view, another window):
// PlaceBeside's arithmetic with the screen the anchor lies on and the window's frame.
#pragma once

class QRect;
class QSize;
class QWidget;

namespace tessaro::ui {

// anchor in global (desktop) coordinates. A window not yet shown has no frame of its
// own: its parent window's frame margins stand in for the decorations.
void MoveBeside(QWidget& window, const QRect& anchor);

// The window's frame size (decorations included); before the window manager framed it,
// its size with the margins its parent window's frame has.
QSize FrameSize(const QWidget& window);

}  // namespace tessaro::ui
