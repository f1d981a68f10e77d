// Where a tool window opens: beside what it works on (a cell, a window), never over it,
// and on the screen. Plain rectangles in one coordinate system (the desktop's), so the
// windows only move themselves where this says.
//
// Errors. Nothing here throws; a window larger than the screen is put at the screen's
// top-left corner.
#pragma once

#include <vector>

#include "image/bitmap32.h"

namespace tessaro {

// The top-left corner for a window of width x height (its frame included) beside
// anchor within screen (the screen's available area). Tried in order: right of the
// anchor, left of it (both level with its top), below it, above it (both level with
// its left edge), each moved just far enough to lie on the screen. The first that
// covers no part of the anchor wins; when each covers some, the first (right of it,
// level with its top, at the screen's edge), which keeps clear of what lies above the
// anchor (a window's tool bar above its view).
TPoint PlaceBeside(const TRect& screen, const TRect& anchor, int width, int height);

// A window's size on its first start, when nothing remembers one: wanted (its own size),
// grown to three quarters of the screen when growToScreen, and always cut so that the
// window with its frame (frame: the decorations' width and height) fits on screen.
TPoint FirstWindowSize(const TRect& screen, TPoint wanted, TPoint frame, bool growToScreen);

// Where a window left at saved (its client area) comes back, on screens (their
// available areas, the primary first). It stays where it was, its size cut to the
// screen, when a screen shows a strip of its top edge wide enough to grab it by;
// otherwise (that screen is gone) its position is not restored: its size, cut to the
// primary screen, is centred there. No screen at all: saved unchanged.
TRect RestoredWindowRect(const TRect& saved, const std::vector<TRect>& screens, TPoint frame);

}  // namespace tessaro
