/*
 * Clamps each incoming scale to the view range before it is used. A view position maps to a bitmap
 * pixel by floor(p / s), and bitmap edges map to the view by ceil. Both results go through
 * ClampToInt, which turns NaN into 0 and clamps large values to the int range. Origins for zooming
 * and centring are rounded and then clamped by ClampOrigin to the bitmap extent the view holds at
 * the new scale.
 */
#include "engine/view_transform.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tessaro {

namespace {

int ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  return int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

int FloorToInt(double v) { return ClampToInt(std::floor(v)); }

// The right (bottom) edge first, then 0: the same rule as the view's scroll bars.
int ClampOrigin(std::int64_t origin, int viewExtent, int bitmapExtent) {
  // Worked in 64 bits. Example: origin 900, view extent 200 and bitmap 1000 give 800. A bitmap
  // narrower than the view goes negative here and then becomes 0.
  if (origin + viewExtent > bitmapExtent) origin = std::int64_t(bitmapExtent) - viewExtent;
  return int(std::clamp<std::int64_t>(origin, 0, INT_MAX));
}

// Ascending, with the ends equal to kMinViewScale and kMaxViewScale; both step searches rely on
// that order.
constexpr std::array<double, 19> kLadder = {1.0 / 32, 1.0 / 24, 1.0 / 16, 1.0 / 12, 1.0 / 8,
                                            1.0 / 6,  1.0 / 4,  1.0 / 3,  1.0 / 2,  2.0 / 3,
                                            1.0,      1.5,      2.0,      3.0,      4.0,
                                            6.0,      8.0,      16.0,     32.0};

// Two scales this close are one step (fit scales land anywhere between steps).
bool SameScale(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(a, b); }

}  // namespace

double ClampViewScale(double scale) {
  if (std::isnan(scale)) return 1;
  return std::clamp(scale, kMinViewScale, kMaxViewScale);
}

// Example: 0.7 goes to 1, since 2/3 lies below it. At 32 no step is higher, so the maximum itself
// is returned.
double ZoomInStep(double scale) {
  scale = ClampViewScale(scale);
  for (double step : kLadder)
    if (step > scale && !SameScale(step, scale)) return step;
  return kMaxViewScale;
}

// Example: 0.7 goes to 2/3. At 1/32 the minimum itself is returned.
double ZoomOutStep(double scale) {
  scale = ClampViewScale(scale);
  for (auto step = kLadder.rbegin(); step != kLadder.rend(); ++step)
    if (*step < scale && !SameScale(*step, scale)) return *step;
  return kMinViewScale;
}

// Example: a 800 x 600 view over a 1600 x 1600 bitmap gives min(0.5, 0.375) = 0.375.
double FitViewScale(int viewWidth, int viewHeight, int bitmapWidth, int bitmapHeight) {
  if (viewWidth <= 0 || viewHeight <= 0 || bitmapWidth <= 0 || bitmapHeight <= 0) return 1;
  return ClampViewScale(std::min(double(viewWidth) / bitmapWidth, double(viewHeight) / bitmapHeight));
}

// Example: a 100-pixel view at scale 3 holds floor(33.3) = 33 pixels. An empty or negative view
// still gives 1.
int BitmapExtentOfView(int viewExtent, double scale) {
  return std::max(FloorToInt(std::max(viewExtent, 0) / ClampViewScale(scale)), 1);
}

// Example: scale 2, view x 5 and origin x 10 give 10 + floor(2.5) = 12. Negative view positions
// floor toward minus infinity.
TPoint BitmapPointOfView(TPoint viewPos, TPoint origin, double scale) {
  const double s = ClampViewScale(scale);
  return TPoint{ClampToInt(double(origin.X) + std::floor(viewPos.X / s)),
                ClampToInt(double(origin.Y) + std::floor(viewPos.Y / s))};
}

TRect ViewRectOfBitmapRect(const TRect& r, TPoint origin, double scale) {
  const double s = ClampViewScale(scale);
  // Rounded up: view pixel v lies in [ceil(x s), ceil((x + 1) s)) exactly when
  // floor(v / s) = x, so a frame covers the view pixels the hit test gives its cell.
  auto at = [s](int v, int o) { return ClampToInt(std::ceil((double(v) - o) * s)); };
  return TRect{at(r.Left, origin.X), at(r.Top, origin.Y), at(r.Right, origin.X),
               at(r.Bottom, origin.Y)};
}

// Example: anchor x 100, origin 0, scale 1 going to 2. The bitmap point is 100, so the new origin
// is 100 - 50 = 50, before clamping.
TPoint ZoomedOrigin(TPoint anchor, TPoint origin, double oldScale, double newScale, int viewWidth,
                    int viewHeight, int bitmapWidth, int bitmapHeight) {
  const double before = ClampViewScale(oldScale), after = ClampViewScale(newScale);
  // The bitmap point under the anchor, to the fraction of a pixel.
  const double x = origin.X + anchor.X / before, y = origin.Y + anchor.Y / before;
  return TPoint{ClampOrigin(std::llround(x - anchor.X / after), BitmapExtentOfView(viewWidth, after),
                            bitmapWidth),
                ClampOrigin(std::llround(y - anchor.Y / after),
                            BitmapExtentOfView(viewHeight, after), bitmapHeight)};
}

// The half extent uses integer division, so an odd extent puts the centre one pixel right of (or
// below) the middle.
TPoint CentredOrigin(TPoint centre, double scale, int viewWidth, int viewHeight, int bitmapWidth,
                     int bitmapHeight) {
  const int w = BitmapExtentOfView(viewWidth, scale), h = BitmapExtentOfView(viewHeight, scale);
  return TPoint{ClampOrigin(std::int64_t(centre.X) - w / 2, w, bitmapWidth),
                ClampOrigin(std::int64_t(centre.Y) - h / 2, h, bitmapHeight)};
}

}  // namespace tessaro
