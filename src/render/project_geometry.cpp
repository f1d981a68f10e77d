// The one geometry check: every way a project reaches the drawing (new, opened,
// resumed, redrawn, one page) passes through it, so they all refuse the same sizes.
#include <cstdint>
#include <string>

#include "core/project_record.h"
#include "render/project_api.h"

namespace tessaro {

namespace {

std::string SizeText(std::int64_t w, std::int64_t h) {
  return std::to_string(w) + " x " + std::to_string(h);
}

}  // namespace

void CheckProjectGeometry(const TtsProject07& project) {
  // Widened to 64 bits so the products below cannot overflow: a 70000 x 70000 page gives
  // 4,900,000,000, beyond 32 bits, and is still compared correctly.
  const std::int64_t pw = project.PageWidth, ph = project.PageHeight;
  const std::int64_t mw = project.MosaicWidth, mh = project.MosaicHeight;
  if (pw < 1 || ph < 1)
    throw TRenderError("The page size " + SizeText(pw, ph) +
                       " is not usable: a page needs at least one pixel each way");
  // The page is a bitmap of its own, capped at kMaxCanvasPixels (2^28 = 268,435,456): a 20000 x
  // 20000 page (400,000,000 pixels) is refused.
  if (pw * ph > kMaxCanvasPixels)
    throw TRenderError("The page size " + SizeText(pw, ph) + " is too large: a page may hold at "
                       "most " + std::to_string(kMaxCanvasPixels) + " pixels; use smaller pages");
  if (mw < 1 || mh < 1)
    throw TRenderError("The mosaic size " + SizeText(mw, mh) +
                       " is not usable: a mosaic needs at least one pixel each way");
  // Reached only with both sizes at least one pixel each way, so the grid is counted from usable
  // sizes.
  const TPageGrid grid = PageGridOf(project.MosaicWidth, project.MosaicHeight,
                                    project.PageWidth, project.PageHeight);
  if (grid.PageCount() > kMaxPageCount)
    throw TRenderError("The mosaic " + SizeText(mw, mh) + " would need " +
                       std::to_string(grid.PageCount()) + " pages of " + SizeText(pw, ph) +
                       "; at most " + std::to_string(kMaxPageCount) + " can be drawn");
  // Only a stretched main image becomes a mosaic-sized bitmap, so the mosaic's own pixel count is
  // capped only then.
  if (project.StretchMainImage && mw * mh > kMaxCanvasPixels)
    throw TRenderError("The mosaic " + SizeText(mw, mh) +
                       " is too large to stretch the main image over it (at most " +
                       std::to_string(kMaxCanvasPixels) + " pixels)");
}

}  // namespace tessaro
