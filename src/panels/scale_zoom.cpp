/*
 * Computes and applies a change of a mosaic's output resolution and page size, and finds page
 * files that a new layout leaves behind. ZoomedLength is the one scaling rule, used for the mosaic
 * size, the offered page of a one-page mosaic and every cell edge. RecalculateScaleZoom validates
 * and computes without changing anything. ApplyScaleZoom repeats that, checks the geometry, then
 * writes cells and project fields. The page-file helpers work from a TPageGrid: they list stale
 * files, phrase the question and remove what the user agreed to.
 */
#include "panels/scale_zoom.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <cstdint>
#include <climits>
#include <cmath>

#include "core/project_record.h"
#include "core/layer_records.h"
#include "render/project_api.h"

namespace tessaro {

namespace {

// "output_x<c>y<r>.bmp": true with c and r when name is a page file of a several-page
// layout.
bool ParsePageFileName(const std::string& name, int& col, int& row) {
  // %n records how many characters were consumed, so text after ".bmp" is rejected. %d also
  // accepts signs, spaces and leading zeros, which the checks below reject.
  int c = -1, r = -1, used = 0;
  if (std::sscanf(name.c_str(), "output_x%dy%d.bmp%n", &c, &r, &used) != 2) return false;
  if (used != int(name.size()) || c < 0 || r < 0) return false;
  // The program writes plain decimals: "output_x01y0.bmp" is no page of it.
  if (name != "output_x" + std::to_string(c) + "y" + std::to_string(r) + ".bmp") return false;
  col = c;
  row = r;
  return true;
}

}  // namespace

int ZoomedLength(int value, int resolution, int dpi) {
  // std::nearbyint rounds in the current rounding mode, which is to nearest with halves to even by
  // default. The range check comes before the conversion to int.
  const double v = std::nearbyint(double(value) * double(resolution) / double(dpi));
  if (v > INT_MAX || v < INT_MIN)
    throw TRenderError("The zoomed size " + std::to_string(v) + " is too large for a bitmap");
  return int(v);
}

TScaleZoomRequest ZoomRequestFor(const TtsProject07& project, int resolution) {
  TScaleZoomRequest request;
  request.Resolution = resolution;
  // Without a page size, the request keeps its 1024 x 1024 defaults.
  if (project.PageWidth < 1 || project.PageHeight < 1) return request;
  request.PageWidth = project.PageWidth;
  request.PageHeight = project.PageHeight;
  const bool onePage = project.PageWidth >= project.MosaicWidth && project.PageHeight >= project.MosaicHeight;
  // Only a one-page layout follows the mosaic. For example, a 2000 x 1600 mosaic at 100 DPI on a
  // 2000 x 1600 page, offered 150 PPI, gets a 3000 x 2400 page. The cap matches
  // RecalculateScaleZoom's, and max(1, ...) keeps a page that rounds to 0 acceptable to it.
  if (!onePage || project.OutputDPI < 1 || resolution < 1) return request;
  const int used = std::min(resolution, kMaxZoomResolution);
  try {
    request.PageWidth = std::max(1, ZoomedLength(project.MosaicWidth, used, project.OutputDPI));
    request.PageHeight = std::max(1, ZoomedLength(project.MosaicHeight, used, project.OutputDPI));
  } catch (const TRenderError&) {
    // Too large to zoom: the recalculation says so; the page stays the project's.
    request.PageWidth = project.PageWidth;
    request.PageHeight = project.PageHeight;
  }
  return request;
}

std::vector<std::filesystem::path> PageFilesOutsideLayout(const std::filesystem::path& folder,
                                                          const TPageGrid& grid) {
  std::vector<std::filesystem::path> stale;
  std::error_code ec;
  // A missing or unreadable folder sets ec and ends the loop, giving an empty or partial list
  // rather than throwing.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    int col = 0, row = 0;
    const bool onePage = grid.PageCount() == 1;
    if (name == "output.bmp") {
      if (!onePage) stale.push_back(it->path());
    } else if (ParsePageFileName(name, col, row)) {
      // With a 2 x 2 grid, output_x2y0.bmp and output.bmp are stale, while output_x1y1.bmp is
      // kept.
      if (onePage || col >= grid.Columns || row >= grid.Rows) stale.push_back(it->path());
    }
  }
  std::sort(stale.begin(), stale.end());
  return stale;
}

int RemovePageFiles(const std::vector<std::filesystem::path>& files) {
  int removed = 0;
  for (const std::filesystem::path& file : files) {
    std::error_code ec;
    // remove returns false for a file that is already gone, so that file is not counted.
    if (std::filesystem::remove(file, ec) && !ec) ++removed;
  }
  return removed;
}

std::string StalePageFilesQuestion(const std::vector<std::filesystem::path>& files) {
  std::string names;
  constexpr std::size_t kShown = 6;
  for (std::size_t i = 0; i < files.size() && i < kShown; ++i)
    names += (i ? ", " : "") + files[i].filename().string();
  if (files.size() > kShown) names += " and " + std::to_string(files.size() - kShown) + " more";
  const std::string count = files.size() == 1 ? "1 page file" : std::to_string(files.size()) + " page files";
  return count + " of the earlier page layout no longer belong" + (files.size() == 1 ? "s" : "") +
         " to the mosaic: " + names + ". Remove " + (files.size() == 1 ? "it" : "them") + "?";
}

TScaleZoom RecalculateScaleZoom(const TtsProject07& project, const TScaleZoomRequest& request) {
  if (request.Resolution < 1) throw TRenderError("The resolution must be at least 1 PPI");
  if (request.PageWidth < 1 || request.PageHeight < 1)
    throw TRenderError("The page width and height must be at least 1 pixel");
  if (project.OutputDPI < 1)
    throw TRenderError("The project's resolution (" + std::to_string(project.OutputDPI) +
                       " PPI) cannot be zoomed");
  TScaleZoom zoom;
  // A request above kMaxZoomResolution is clamped rather than refused, and Capped records that.
  zoom.Capped = request.Resolution > kMaxZoomResolution;
  zoom.Resolution = zoom.Capped ? kMaxZoomResolution : request.Resolution;
  zoom.Factor = double(zoom.Resolution) / double(project.OutputDPI);
  zoom.NewWidth = ZoomedLength(project.MosaicWidth, zoom.Resolution, project.OutputDPI);
  zoom.NewHeight = ZoomedLength(project.MosaicHeight, zoom.Resolution, project.OutputDPI);
  zoom.Pages = PageGridOf(zoom.NewWidth, zoom.NewHeight, request.PageWidth, request.PageHeight);
  return zoom;
}

std::string PageCountText(const TPageGrid& pages) {
  return std::to_string(pages.Columns) + " x " + std::to_string(pages.Rows);
}

std::string ZoomFileSizeText(const TScaleZoom& zoom) {
  constexpr std::int64_t kBmpHeader = 54;
  // The size is computed in 64 bits. For example, 2000 x 1600 at 4 bytes, plus 54 for each of 4
  // pages, is 12,800,216 bytes, shown as "12.2 MB".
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

  // Layer 0 is not scaled, and only assigned cells move, with each edge rounded on its own.
  for (int l = 1; l <= kLayerCount; ++l)
    for (TMosaicCell& cell : project.Layers[std::size_t(l)].Cells) {
      if (!cell.Assigned) continue;
      // dpi is the old OutputDPI, because the project's fields are overwritten only after the
      // loop. Setting OutputDPI first would scale every cell by 1.
      const int res = zoom.Resolution, dpi = project.OutputDPI;
      cell.Bounds = TRect{ZoomedLength(cell.Bounds.Left, res, dpi), ZoomedLength(cell.Bounds.Top, res, dpi),
                          ZoomedLength(cell.Bounds.Right, res, dpi),
                          ZoomedLength(cell.Bounds.Bottom, res, dpi)};
    }
  project.MosaicWidth = zoom.NewWidth;
  project.MosaicHeight = zoom.NewHeight;
  project.OutputDPI = zoom.Resolution;
  project.PageWidth = request.PageWidth;
  project.PageHeight = request.PageHeight;
  return zoom;
}

}  // namespace tessaro
