// Division and priority map lookups.
#include <algorithm>
#include <cstdint>

#include "engine/layers.h"
#include "library/app_state.h"

namespace tessaro {

// Scales a mosaic point to a map pixel by proportion, so a map of any size covers the whole
// mosaic: with a mosaic 4000 wide and a map 512 wide, p.X = 1000 gives x = 1000 * 512 / 4000 =
// 128.
std::int32_t MapLevelAt(const TBitmap32& map, int mosaicWidth, int mosaicHeight, TPoint p) {
  if (map.Empty() || mosaicWidth <= 0 || mosaicHeight <= 0) return -1;
  // 64-bit products: a large mosaic times a large map overflows 32 bits.
  const std::int64_t x = std::int64_t(p.X) * map.Width() / mosaicWidth;
  const std::int64_t y = std::int64_t(p.Y) * map.Height() / mosaicHeight;
  // A point at or past the mosaic's right or bottom edge lands at x == map.Width() or beyond and
  // reads as no level (-1), like an empty map or a zero mosaic size.
  if (x < 0 || y < 0 || x >= map.Width() || y >= map.Height()) return -1;
  return MapLevelOfPixel(map.Pixel(int(x), int(y)));
}

std::int32_t DivisionLevelAt(const TAppState& state, TPoint p) {
  return MapLevelAt(state.DivisionMap, state.CurrentProject.MosaicWidth,
                    state.CurrentProject.MosaicHeight, p);
}

std::int32_t PriorityLevelAt(const TAppState& state, TPoint p) {
  return MapLevelAt(state.PriorityMap, state.CurrentProject.MosaicWidth,
                    state.CurrentProject.MosaicHeight, p);
}

// Clamps the cell's centre into the part of the cell that lies inside the mosaic, so a cell
// hanging over the edge still samples a map pixel: Left 3900, Right 4100 in a mosaic 4000 wide
// gives centre 4000, clamped to 3999.
TPoint MapSamplePoint(const TRect& cell, int mosaicWidth, int mosaicHeight) {
  const TPoint centre = CellCentre(cell);
  const int left = std::max(cell.Left, 0), top = std::max(cell.Top, 0);
  const int right = std::min(cell.Right, mosaicWidth), bottom = std::min(cell.Bottom, mosaicHeight);
  // A cell wholly outside the mosaic keeps its centre, and MapLevelAt decides what that point
  // reads.
  if (left >= right || top >= bottom) return centre;
  return TPoint{std::clamp(centre.X, left, right - 1), std::clamp(centre.Y, top, bottom - 1)};
}

std::int32_t MapLevelOfCell(const TBitmap32& map, int mosaicWidth, int mosaicHeight,
                            const TRect& cell) {
  return MapLevelAt(map, mosaicWidth, mosaicHeight, MapSamplePoint(cell, mosaicWidth, mosaicHeight));
}

}  // namespace tessaro
