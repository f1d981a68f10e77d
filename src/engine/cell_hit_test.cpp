// The hit test and the view flags of the cell tools.
#include "engine/cell_hit_test.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/project_record.h"
#include "engine/view_transform.h"
#include "image/image_functions.h"
#include "library/app_state.h"

namespace tessaro {

namespace {

// Clamping keeps out-of-range sums at the int limits instead of wrapping them onto a real cell.
int ClampToInt(std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// f(cell) for every assigned cell of the active layers, in hit-test order.
template <class F>
void ForEachAssignedCell(TtsProject07& project, F f) {
  // Layers are indexed 1..kLayerCount; entry 0 is never visited.
  for (int l = 1; l <= kLayerCount; ++l) {
    TTSLayer& layer = project.Layers[std::size_t(l)];
    if (!layer.Active) continue;
    for (TMosaicCell& cell : layer.Cells)
      if (cell.Assigned) f(cell);
  }
}

}  // namespace

TPoint ShownPageOrigin(const TAppState& state) {
  const TtsProject07& p = state.CurrentProject;
  // Example: page column 2 with PageWidth 500 gives X 1000.
  return TPoint{ClampToInt(std::int64_t(state.OutputPageCol) * p.PageWidth),
                ClampToInt(std::int64_t(state.OutputPageRow) * p.PageHeight)};
}

TPoint MosaicPointOfView(const TAppState& state, TPoint viewPos) {
  const TPoint page = ShownPageOrigin(state);
  // The OutputBitmap pixel under viewPos, which the page origin then moves into mosaic pixels.
  const TPoint onPage = BitmapPointOfView(viewPos, TPoint{state.ViewOriginX, state.ViewOriginY},
                                          state.ViewScale);
  return TPoint{ClampToInt(std::int64_t(page.X) + onPage.X),
                ClampToInt(std::int64_t(page.Y) + onPage.Y)};
}

TRect ViewRectOfMosaicRect(const TAppState& state, const TRect& r) {
  const TPoint page = ShownPageOrigin(state);
  // The view origin in mosaic pixels, so r maps with the same origin and scale as
  // MosaicPointOfView.
  const TPoint origin{ClampToInt(std::int64_t(page.X) + state.ViewOriginX),
                      ClampToInt(std::int64_t(page.Y) + state.ViewOriginY)};
  return ViewRectOfBitmapRect(r, origin, state.ViewScale);
}

TCellLocation HitTestCell(const TtsProject07& project, TPoint mosaicPoint) {
  TCellLocation hit;
  for (int l = 1; l <= kLayerCount; ++l) {
    const TTSLayer& layer = project.Layers[std::size_t(l)];
    if (!layer.Active) continue;
    const std::int32_t n = std::int32_t(layer.Cells.size());
    for (std::int32_t i = 0; i < n; ++i) {
      const TMosaicCell& cell = layer.Cells[std::size_t(i)];
      // No break: every cell is tested, so on overlap the later layer and then the later index
      // wins.
      if (cell.Assigned && PointInRect(mosaicPoint, cell.Bounds)) hit = TCellLocation{l, i};
    }
  }
  return hit;
}

void ClearSelectedCells(TtsProject07& project) {
  ForEachAssignedCell(project, [](TMosaicCell& c) { c.Selected = 0; });
}

void ClearHoveredCells(TtsProject07& project) {
  ForEachAssignedCell(project, [](TMosaicCell& c) { c.Hovered = 0; });
}

TCellLocation TrackHover(TtsProject07& project, TPoint mosaicPoint) {
  // Cleared first, so afterwards the hit cell is the only hovered assigned cell of an active
  // layer.
  ClearHoveredCells(project);
  const TCellLocation hit = HitTestCell(project, mosaicPoint);
  if (hit.Valid()) CellOf(project, hit).Hovered = 1;
  return hit;
}

TCellLocation SelectHitCell(TtsProject07& project, TPoint mosaicPoint) {
  // Nothing is selected here; the caller sets Selected on the returned cell, as ShowCellInfo does.
  ClearSelectedCells(project);
  return HitTestCell(project, mosaicPoint);
}

TMosaicCell& CellOf(TtsProject07& project, const TCellLocation& loc) {
  // No bounds check: loc must be valid, which is why RestoreCell checks it before calling.
  return project.Layers[std::size_t(loc.Layer)].Cells[std::size_t(loc.Index)];
}

const TMosaicCell& CellOf(const TtsProject07& project, const TCellLocation& loc) {
  return project.Layers[std::size_t(loc.Layer)].Cells[std::size_t(loc.Index)];
}

}  // namespace tessaro
