// Scale zooming: the mosaic drawn at another resolution and page size. Recalculate
// says what a resolution and page size would give; Apply scales the project to it
// (cells, mosaic size, resolution, page size) without drawing. The scale zooming
// window shows the first and calls the second; RedrawAllPages draws the result.
//
// Errors. A request that cannot be computed raises TRenderError with a text for the
// user and changes nothing, as the project API does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "render/render_job.h"

namespace tessaro {

class TtsProject07;

// The highest resolution a mosaic is zoomed to, in pixels per inch.
inline constexpr int kMaxZoomResolution = 300;

struct TScaleZoomRequest {
  int Resolution = 100;  // the wanted PPI
  int PageWidth = 1024, PageHeight = 1024;
};

struct TScaleZoom {
  int Resolution = 0;    // the PPI used: the request's, at most kMaxZoomResolution
  bool Capped = false;   // the request asked for more than kMaxZoomResolution
  double Factor = 0;     // Resolution / the project's OutputDPI
  int NewWidth = 0, NewHeight = 0;  // ZoomedLength of MosaicWidth and MosaicHeight
  TPageGrid Pages;       // pages of PageWidth x PageHeight over the new size
};

// A length in pixels at dpi taken to resolution: value x resolution / dpi rounded to
// the nearest pixel (halves to even). Rounding, not truncating, makes a round trip
// come back: 2244 x 1402 at 96 PPI is 3506 x 2191 at 150 and 2244 x 1402 at 96
// again (truncated it lost a pixel each way, 2243 x 1401). Raises TRenderError when
// the result does not fit an int.
int ZoomedLength(int value, int resolution, int dpi);

// What the window offers when it opens at, or is asked for, resolution: the project's
// page size, so that changing the resolution alone keeps the page layout. A one-page
// mosaic (the page holds the whole mosaic) stays one page: its page grows and shrinks
// with the mosaic. A project without a page size offers 1024 x 1024.
TScaleZoomRequest ZoomRequestFor(const TtsProject07& project, int resolution);

// Raises TRenderError, for the user, when the request cannot be computed: a
// resolution below 1, a page width or height below 1, a project OutputDPI below 1, or
// a new size beyond what a bitmap can hold.
TScaleZoom RecalculateScaleZoom(const TtsProject07& project, const TScaleZoomRequest& request);

// "across x down", as the window's page count shows it.
std::string PageCountText(const TPageGrid& pages);

// What the zoomed mosaic's pictures take on disk, the 32-bit BMP pages together with
// one header each: "12.2 MB" (MB of 1,048,576 bytes, one decimal).
std::string ZoomFileSizeText(const TScaleZoom& zoom);

// What Apply did, for the user: "The mosaic is now 2000 x 1600 pixels at 200 PPI in
// 2 x 2 pages. "ReDraw All Pages" draws it."
std::string ZoomAppliedText(const TScaleZoom& zoom);

// The page files in folder that the layout of grid has no page for: "output.bmp"
// beside several pages, "output_x<c>y<r>.bmp" beside one page or outside the grid.
// Sorted by name; only regular files.
std::vector<std::filesystem::path> PageFilesOutsideLayout(const std::filesystem::path& folder,
                                                          const TPageGrid& grid);
// Removes those files (after the user agreed); returns how many went. A file that
// cannot be removed stays and is not counted.
int RemovePageFiles(const std::vector<std::filesystem::path>& files);
// The question before removing them: "3 page files of the earlier page layout no
// longer belong to the mosaic: output_x1y0.bmp, ... Remove them?"
std::string StalePageFilesQuestion(const std::vector<std::filesystem::path>& files);

// Recalculates, checks the new geometry (CheckProjectGeometry), then scales every
// assigned cell of layers 1..7 (active or not) by ZoomedLength, sets MosaicWidth and
// MosaicHeight to the new size, OutputDPI to the resolution used and the page size to
// the request's. Nothing is drawn. A refusal raises TRenderError and changes nothing.
TScaleZoom ApplyScaleZoom(TtsProject07& project, const TScaleZoomRequest& request);

}  // namespace tessaro
