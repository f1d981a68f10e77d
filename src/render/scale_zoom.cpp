/*
 * Changes a mosaic's resolution. RecalculateScaleZoom checks the request, caps the resolution at
 * kMaxZoomResolution, and derives the factor, the new pixel size and the page grid from the
 * project's OutputDPI. ApplyScaleZoom repeats that calculation and checks the new geometry on a
 * separate record. Only then does it scale the assigned cells and write size, resolution and page
 * size into the project. The text functions describe a computed TScaleZoom.
 */
#include "render/scale_zoom.h"

#include <cstdio>
#include <cstdint>
#include <climits>
#include <cmath>

#include "core/ootsfunction2007.h"
#include "core/layer_records.h"
#include "render/project_api.h"

namespace tessaro {

namespace {

// Truncates toward zero, so 333 * 1.5 = 499.5 gives 499; a result outside int is refused before
// the conversion.
int Scaled(int value, double factor) {
  const double v = std::trunc(double(value) * factor);
  if (v > INT_MAX || v < INT_MIN)
    throw TRenderError("The zoomed size " + std::to_string(v) + " is too large for a bitmap");
  return int(v);
}

}  // namespace

TScaleZoom RecalculateScaleZoom(const TtsProject07& project, const TScaleZoomRequest& request) {
  if (request.Resolution < 1) throw TRenderError("The resolution must be at least 1 PPI");
  if (request.PageWidth < 1 || request.PageHeight < 1)
    throw TRenderError("The page width and height must be at least 1 pixel");
  if (project.OutputDPI < 1)
    throw TRenderError("The project's resolution (" + std::to_string(project.OutputDPI) +
                       " PPI) cannot be zoomed");
  TScaleZoom zoom;
  zoom.Capped = request.Resolution > kMaxZoomResolution;
  zoom.Resolution = zoom.Capped ? kMaxZoomResolution : request.Resolution;
  // A request of 300 PPI for a 100 PPI project gives 3.0, and a 2000 x 1000 mosaic becomes 6000 x
  // 3000.
  zoom.Factor = double(zoom.Resolution) / double(project.OutputDPI);
  zoom.NewWidth = Scaled(project.MosaicWidth, zoom.Factor);
  zoom.NewHeight = Scaled(project.MosaicHeight, zoom.Factor);
  zoom.Pages = PageGridOf(zoom.NewWidth, zoom.NewHeight, request.PageWidth, request.PageHeight);
  return zoom;
}

std::string PageCountText(const TPageGrid& pages) {
  return std::to_string(pages.Columns) + " x " + std::to_string(pages.Rows);
}

std::string ZoomFileSizeText(const TScaleZoom& zoom) {
  constexpr std::int64_t kBmpHeader = 54;
  // Four bytes per pixel plus a 54-byte header per page, in 64 bits: 6000 x 3000 is 72,000,000
  // bytes, which with a few pages shows as "68.7 MB".
  const std::int64_t bytes = std::int64_t(zoom.NewWidth) * zoom.NewHeight * 4 +
                             kBmpHeader * std::int64_t(zoom.Pages.PageCount());
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
  return text;
}

std::string ZoomAppliedText(const TScaleZoom& zoom) {
  return "The mosaic is now " + std::to_string(zoom.NewWidth) + " x " +
         std::to_string(zoom.NewHeight) + " pixels at " + std::to_string(zoom.Resolution) +
         " PPI in " + PageCountText(zoom.Pages) + " pages. \"ReDraw All Pages\" draws it.";
}

TScaleZoom ApplyScaleZoom(TtsProject07& project, const TScaleZoomRequest& request) {
  const TScaleZoom zoom = RecalculateScaleZoom(project, request);
  // The geometry is checked on its own record first, so a refusal changes nothing.
  TtsProject07 geometry;
  geometry.MosaicWidth = zoom.NewWidth;
  geometry.MosaicHeight = zoom.NewHeight;
  geometry.PageWidth = request.PageWidth;
  geometry.PageHeight = request.PageHeight;
  geometry.StretchMainImage = project.StretchMainImage;
  CheckProjectGeometry(geometry);

  // Each edge is scaled separately by the same truncation, so cells that shared an edge still
  // share it; unassigned cells keep their bounds.
  for (int l = 1; l <= kLayerCount; ++l)
    for (TMosaicCell& cell : project.Layers[std::size_t(l)].Cells) {
      if (!cell.Assigned) continue;
      cell.Bounds = TRect{Scaled(cell.Bounds.Left, zoom.Factor), Scaled(cell.Bounds.Top, zoom.Factor),
                          Scaled(cell.Bounds.Right, zoom.Factor),
                          Scaled(cell.Bounds.Bottom, zoom.Factor)};
    }
  project.MosaicWidth = zoom.NewWidth;
  project.MosaicHeight = zoom.NewHeight;
  project.OutputDPI = zoom.Resolution;
  project.PageWidth = request.PageWidth;
  project.PageHeight = request.PageHeight;
  return zoom;
}

}  // namespace tessaro
