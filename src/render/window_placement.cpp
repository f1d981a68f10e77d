/*
 * Computes a tool window's top-left corner beside an anchor rectangle. PlaceBeside builds four
 * candidate corners around the anchor and moves each onto the screen with OnScreen. It takes the
 * first candidate whose rectangle does not meet the anchor, which Covers tests by intersecting the
 * two.
 */
#include "render/window_placement.h"

#include <algorithm>
#include <array>

namespace tessaro {

namespace {

// start moved onto [low, high) as far as extent allows; the low edge wins when it
// cannot fit.
int OnScreen(int start, int extent, int low, int high) {
  // Example: start 900, extent 200, screen [0, 1000) gives min(900, 800) = 800, then max(0, 800) =
  // 800. With an extent of 1200, high - extent is -200, so max picks low and the window starts at
  // 0.
  return std::max(low, std::min(start, high - extent));
}

bool Covers(const TRect& window, const TRect& anchor) {
  return !IntersectRect(window, anchor).IsEmpty();
}

}  // namespace

TPoint PlaceBeside(const TRect& screen, const TRect& anchor, int width, int height) {
  const std::array<TPoint, 4> wanted = {TPoint{anchor.Right, anchor.Top},
                                        TPoint{anchor.Left - width, anchor.Top},
                                        TPoint{anchor.Left, anchor.Bottom},
                                        TPoint{anchor.Left, anchor.Top - height}};
  std::array<TPoint, 4> onScreen;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const TPoint at{OnScreen(wanted[i].X, width, screen.Left, screen.Right),
                    OnScreen(wanted[i].Y, height, screen.Top, screen.Bottom)};
    // The first clamped candidate that stays clear of the anchor is returned at once, so the order
    // of wanted sets the preference.
    if (!Covers(MakeRect(at.X, at.Y, at.X + width, at.Y + height), anchor)) return at;
    onScreen[i] = at;
  }
  // Every candidate overlapped the anchor, so the clamped right-hand position is used.
  return onScreen[0];
}

}  // namespace tessaro
