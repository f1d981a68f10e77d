/*
 * Computes the main view's origin, its cached pixels and the overview picture from plain values
 * and TAppState. ClampViewOrigin is the one clamping rule, and DragScrollOrigin applies it after a
 * drag. UpdateViewCache writes VisibleRect and ViewCache into the state, using ViewCacheSize and
 * HalftoneResize when the scale is below 1. OverviewLayoutOf produces the layout that
 * BitmapPointOfOverview and DrawOverviewPicture both read. CellFrames maps the bounds of hovered
 * and selected cells into view coordinates.
 */
#include "panels/workspace_view.h"

#include <algorithm>
#include <cmath>

#include "engine/view_transform.h"
#include "image/halftone.h"
#include "library/app_state.h"

namespace tessaro {

int ClampViewOrigin(int origin, int viewExtent, int bitmapExtent) {
  // The sum is taken in 64 bits so it cannot overflow. Example: origin 900, view 300, bitmap 1000
  // gives 700; bitmap 200 with view 300 gives -100, which then becomes 0.
  if (std::int64_t(origin) + viewExtent > bitmapExtent) origin = bitmapExtent - viewExtent;
  return std::max(origin, 0);
}

TPoint DragScrollOrigin(TPoint dragStart, TPoint startOrigin, TPoint release, int viewWidth,
                        int viewHeight, int bitmapWidth, int bitmapHeight) {
  // In 64 bits: a drag far outside the window must not wrap around.
  auto axis = [](int start, int origin, int at, int view, int extent) {
    const std::int64_t wanted = std::int64_t(origin) - (std::int64_t(at) - start);
    // Clamping to [0, extent] first lets the value fit an int. Example: origin 100 with a drag
    // from 50 to 400 wants -250, which becomes 0.
    const std::int64_t clamped = std::clamp<std::int64_t>(wanted, 0, std::max(extent, 0));
    return ClampViewOrigin(int(clamped), view, extent);
  };
  return TPoint{axis(dragStart.X, startOrigin.X, release.X, viewWidth, bitmapWidth),
                axis(dragStart.Y, startOrigin.Y, release.Y, viewHeight, bitmapHeight)};
}

TPoint ViewCacheSize(const TRect& visible, double scale) {
  if (visible.Width() <= 0 || visible.Height() <= 0) return TPoint{0, 0};
  const double s = ClampViewScale(scale);
  return TPoint{std::max(int(std::ceil(visible.Width() * s)), 1),
                std::max(int(std::ceil(visible.Height() * s)), 1)};
}

bool UpdateViewCache(TAppState& state, int viewWidth, int viewHeight) {
  const TBitmap32& out = state.OutputBitmap;
  if (out.Empty()) return false;
  const double scale = ClampViewScale(state.ViewScale);
  // The bitmap pixels the view reaches, the last one perhaps only in part.
  auto reach = [scale](int extent) {
    // Example: a 300-pixel view at scale 2 reaches 150 bitmap pixels; a 301-pixel view reaches
    // ceil(150.5) = 151.
    return std::int64_t(std::ceil(std::max(extent, 0) / scale));
  };
  // The origin is forced inside the bitmap so that every scan-line read starts in range; at the
  // far edge the visible width becomes 0.
  const int left = std::clamp(state.ViewOriginX, 0, out.Width());
  const int top = std::clamp(state.ViewOriginY, 0, out.Height());
  const TRect visible{left, top, int(std::min<std::int64_t>(left + reach(viewWidth), out.Width())),
                      int(std::min<std::int64_t>(top + reach(viewHeight), out.Height()))};
  state.VisibleRect = visible;
  TBitmap32 part;
  // At scale 1 or more the pixels go straight into ViewCache; below 1 they go into a temporary
  // bitmap, which is then resampled into ViewCache.
  TBitmap32& copy = scale < 1 ? part : state.ViewCache;
  copy.SetSize(visible.Width(), visible.Height());
  for (int y = 0; y < visible.Height(); ++y) {
    const TColor32* src = out.ScanLine(visible.Top + y) + visible.Left;
    std::copy(src, src + visible.Width(), copy.ScanLine(y));
  }
  if (scale < 1) {
    // Reduced by area averaging, as the overview is: no pixel of the mosaic is dropped.
    const TPoint size = ViewCacheSize(visible, scale);
    HalftoneResize(part, state.ViewCache, size.X, size.Y);
  }
  return true;
}

bool BlinkFrameSolid(std::int64_t milliseconds) {
  // A clock before its epoch still blinks with the same period.
  const std::int64_t inSecond = ((milliseconds % 1000) + 1000) % 1000;
  return inSecond / 500 == 0;
}

std::vector<TCellFrame> CellFrames(const TtsProject07& project, int originX, int originY,
                                   bool mainWindowActive, double scale) {
  std::vector<TCellFrame> frames;
  auto moved = [&](const TRect& r) {
    return ViewRectOfBitmapRect(r, TPoint{originX, originY}, scale);
  };
  // Layers are indexed from 1 to kLayerCount; slot 0 is not read.
  for (int l = 1; l <= kLayerCount; ++l) {
    const TTSLayer& layer = project.Layers[std::size_t(l)];
    if (!layer.Active) continue;
    for (const TMosaicCell& cell : layer.Cells) {
      if (!cell.Assigned) continue;
      // The hovered frame is pushed before the selected one, so a selected frame is drawn over it.
      if (mainWindowActive && cell.Hovered)
        frames.push_back({moved(cell.Bounds), TCellFrameKind::Hovered});
      if (cell.Selected) frames.push_back({moved(cell.Bounds), TCellFrameKind::Selected});
    }
  }
  return frames;
}

TOverviewLayout OverviewLayoutOf(int clientWidth, int clientHeight, int bitmapWidth,
                                 int bitmapHeight, const TRect& visible) {
  TOverviewLayout layout;
  if (bitmapWidth <= 0 || bitmapHeight <= 0 || clientWidth <= 0 || clientHeight <= 0)
    return layout;
  // The smaller ratio fits the whole bitmap and keeps its aspect. Example: client 200 x 100 and
  // bitmap 1000 x 400 give min(0.2, 0.25) = 0.2, a 200 x 80 picture.
  const double s = std::min(double(clientWidth) / bitmapWidth, double(clientHeight) / bitmapHeight);
  layout.Scale = s;
  layout.Width = int(bitmapWidth * s);
  layout.Height = int(bitmapHeight * s);
  layout.Indicator = TRect{int(visible.Left * s), int(visible.Top * s), int(visible.Right * s),
                           int(visible.Bottom * s)};
  return layout;
}

TPoint BitmapPointOfOverview(const TOverviewLayout& layout, TPoint p, int bitmapWidth,
                             int bitmapHeight) {
  if (layout.Scale <= 0 || bitmapWidth <= 0 || bitmapHeight <= 0) return TPoint{0, 0};
  auto axis = [&](int v, int extent) {
    // Negative points count as 0, and extent - 1 caps the result at the last pixel. Example: scale
    // 0.2 and p.X 199 give 995.
    return int(std::clamp(std::max(v, 0) / layout.Scale, 0.0, double(extent - 1)));
  };
  return TPoint{axis(p.X, bitmapWidth), axis(p.Y, bitmapHeight)};
}

void DrawOverviewPicture(const TBitmap32& bitmap, const TOverviewLayout& layout, bool indicator,
                         TColor32 colour, TBitmap32& target) {
  if (layout.Width <= 0 || layout.Height <= 0 || bitmap.Empty()) {
    target.SetSize(0, 0);
    return;
  }
  HalftoneResize(bitmap, target, layout.Width, layout.Height);
  if (!indicator) return;
  // The outline's right and bottom lines lie on the last pixel inside the rectangle.
  const TRect& r = layout.Indicator;
  // An indicator with no width or height draws no outline.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  target.FillRectS(TRect{r.Left, r.Top, r.Right, r.Top + 1}, colour);
  target.FillRectS(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, colour);
  target.FillRectS(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, colour);
  target.FillRectS(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, colour);
}

}  // namespace tessaro
