// The arithmetic behind the main window's view and the overview, over plain values and
// the program state, so the windows only show what these compute.
//
// Coordinates: the view shows OutputBitmap from its origin (ViewOriginX, ViewOriginY)
// at ViewScale view pixels per bitmap pixel (engine/view_transform.h); at scale 1 a
// mosaic point is origin + position. Clamping follows one rule everywhere: the right
// (bottom) edge first, so the view never shows more than the bitmap's far edge, then
// 0, so the origin is never negative. A bitmap narrower than the view therefore always
// has origin 0.
//
// Errors. Nothing here throws: positions are clamped by the rule above, and an empty
// OutputBitmap answers false with nothing changed.
#pragma once

#include <cstdint>
#include <vector>

#include "image/bitmap32.h"

namespace tessaro {

struct TAppState;
class TtsProject07;

// origin clamped against the bitmap's extent for a view of viewExtent pixels.
int ClampViewOrigin(int origin, int viewExtent, int bitmapExtent);

// The origin after a right-button drag from dragStart to release (view pixels) that
// began at startOrigin: startOrigin - (release - dragStart), clamped.
TPoint DragScrollOrigin(TPoint dragStart, TPoint startOrigin, TPoint release, int viewWidth,
                        int viewHeight, int bitmapWidth, int bitmapHeight);

// The view's refresh: VisibleRect := the part of OutputBitmap from the view origin that
// a view of viewWidth x viewHeight shows at ViewScale (clipped to the bitmap, a pixel
// partly in view included). ViewCache := those pixels 1:1 at a scale of 1 or more (the
// view enlarges them as it draws), or reduced by the halftone resampler to their size
// on the view (ViewCacheSize) below 1. Returns false and changes nothing for an empty
// OutputBitmap.
bool UpdateViewCache(TAppState& state, int viewWidth, int viewHeight);
// The size VisibleRect takes on the view at scale (rounded up; at least 1 x 1 for a
// rectangle that is not empty).
TPoint ViewCacheSize(const TRect& visible, double scale);

// The blinking frames of the view's cells: solid during the first half of every
// second of the millisecond clock, dotted during the second.
bool BlinkFrameSolid(std::int64_t milliseconds);

enum class TCellFrameKind { Hovered, Selected };
struct TCellFrame {
  TRect Bounds;  // view pixels (the cell's bounds minus the view origin)
  TCellFrameKind Kind;
};
// The frames to draw over the view, in drawing order: for every assigned cell of the
// active layers 1..7, yellow when it is hovered and the main window is active, then
// lime when it is selected (so lime lies over yellow).
// At a scale other than 1 the bounds are taken to the view by ViewRectOfBitmapRect.
std::vector<TCellFrame> CellFrames(const TtsProject07& project, int originX, int originY,
                                   bool mainWindowActive, double scale = 1);

// The overview of bitmap in a client area: the scale s = min(client width / bitmap
// width, client height / bitmap height), the picture's size trunc(W s) x trunc(H s)
// and visible with every coordinate multiplied by s and truncated.
struct TOverviewLayout {
  double Scale = 0;
  int Width = 0, Height = 0;
  TRect Indicator;
};
// An empty bitmap or client area gives a zero layout.
TOverviewLayout OverviewLayoutOf(int clientWidth, int clientHeight, int bitmapWidth,
                                 int bitmapHeight, const TRect& visible);
// The bitmap pixel under point p of the overview picture (p / scale, truncated, kept
// inside the bitmap); (0, 0) for a zero layout.
TPoint BitmapPointOfOverview(const TOverviewLayout& layout, TPoint p, int bitmapWidth,
                             int bitmapHeight);

// The overview picture: bitmap reduced by the halftone resampler to the layout's size,
// and, when indicator is set, the layout's indicator outlined (1 pixel) in colour.
// An empty layout leaves target empty.
void DrawOverviewPicture(const TBitmap32& bitmap, const TOverviewLayout& layout, bool indicator,
                         TColor32 colour, TBitmap32& target);

}  // namespace tessaro
