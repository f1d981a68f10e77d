#include "render/window_placement.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tessaro {

namespace {

// start moved onto [low, high) as far as extent allows; the low edge wins when it
// cannot fit.
int OnScreen(int start, int extent, int low, int high) {
  return std::max(low, std::min(start, high - extent));
}

std::int64_t CoveredArea(const TRect& window, const TRect& anchor) {
  const TRect both = IntersectRect(window, anchor);
  return both.IsEmpty() ? 0 : std::int64_t(both.Width()) * both.Height();
}

}  // namespace

TPoint PlaceBeside(const TRect& screen, const TRect& anchor, int width, int height) {
  const std::array<TPoint, 4> wanted = {TPoint{anchor.Right, anchor.Top},
                                        TPoint{anchor.Left - width, anchor.Top},
                                        TPoint{anchor.Left, anchor.Bottom},
                                        TPoint{anchor.Left, anchor.Top - height}};
  TPoint best;
  std::int64_t bestCovered = -1;
  for (const TPoint& p : wanted) {
    const TPoint at{OnScreen(p.X, width, screen.Left, screen.Right),
                    OnScreen(p.Y, height, screen.Top, screen.Bottom)};
    const std::int64_t covered =
        CoveredArea(MakeRect(at.X, at.Y, at.X + width, at.Y + height), anchor);
    if (covered == 0) return at;
    if (bestCovered < 0 || covered < bestCovered) {
      best = at;
      bestCovered = covered;
    }
  }
  return best;
}

}  // namespace tessaro
