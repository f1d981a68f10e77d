// Finding the cell under the mouse on the mosaic view, and the hover and selection
// flags the view's blinking frames show.
//
// Coordinates: the view shows one output page; a view position (x, y) is the mosaic
// point page origin + view origin + (x, y). Only assigned cells of active layers take
// part, by their bounding rectangle with every edge included, whatever their shape.
//
// Errors. Nothing here throws; a point outside every cell finds nothing.
#pragma once

#include "engine/layers.h"
#include "image/bitmap32.h"

namespace tessaro {

struct TAppState;
class TtsProject07;

// The mosaic pixel of OutputBitmap's top-left corner: page (OutputPageCol,
// OutputPageRow) of the project's page grid. (0, 0) for a one-page mosaic.
TPoint ShownPageOrigin(const TAppState& state);

// The mosaic point under view position viewPos: ShownPageOrigin + the OutputBitmap
// pixel under it at the view's origin and scale (BitmapPointOfView). Sums beyond 32
// bits are clamped, so they hit no cell.
TPoint MosaicPointOfView(const TAppState& state, TPoint viewPos);
// Where the mosaic rectangle r lies on the view (view pixels), the inverse of
// MosaicPointOfView.
TRect ViewRectOfMosaicRect(const TAppState& state, const TRect& r);

// The cell hit at mosaicPoint: layers 1..7 in order (active ones only), cells in index
// order, assigned cells only, Left <= X <= Right and Top <= Y <= Bottom; the last hit
// wins, so on a shared edge the later layer and then the later index is chosen.
// Invalid when nothing is hit.
TCellLocation HitTestCell(const TtsProject07& project, TPoint mosaicPoint);

// Clears Selected (Hovered) of every assigned cell of the active layers.
void ClearSelectedCells(TtsProject07& project);
void ClearHoveredCells(TtsProject07& project);

// The mouse moved over the view: Hovered cleared everywhere, then set on the hit cell,
// which is returned (invalid when none).
TCellLocation TrackHover(TtsProject07& project, TPoint mosaicPoint);

// Clears every Selected flag, then returns the hit cell (invalid when none). The first
// step of every cell tool.
TCellLocation SelectHitCell(TtsProject07& project, TPoint mosaicPoint);

// The cell at loc; loc must be valid for the project.
TMosaicCell& CellOf(TtsProject07& project, const TCellLocation& loc);
const TMosaicCell& CellOf(const TtsProject07& project, const TCellLocation& loc);

}  // namespace tessaro
