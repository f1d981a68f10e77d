// Where a tool window opens: beside what it works on (a cell, a window), never over it,
// and on the screen. Plain rectangles in one coordinate system (the desktop's), so the
// windows only move themselves where this says.
//
// Errors. Nothing here throws; a window larger than the screen is put at the screen's
// top-left corner.
#pragma once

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

}  // namespace tessaro
