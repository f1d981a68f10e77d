// The Master panel's size page: cells across and down times the cell size.
#include <algorithm>
#include <cmath>

#include "core/inifile.h"
#include "core/project_record.h"
#include "panels/mosaic_size.h"

namespace tessaro {

namespace {

// One box: its text, the range its number is clamped to, and the result field it fills.
struct TSpinBox {
  const std::string* Text;
  int Min, Max;
  std::int32_t* Value;
};

}  // namespace

std::string MainImageSizeLabel(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

std::string MainImageAspectLabel(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // Height per 100 of width, truncated: 1920 x 1080 gives 108000 / 1920 = 56.
  return std::to_string(std::int64_t(height) * 100 / width) + " / 100";
}

TMasterSizeResult RecalcMasterSize(const TMasterSizeInput& in) {
  TMasterSizeResult r;
  const TSpinBox boxes[] = {
      {&in.DpiText, 30, 1200, &r.OutputDPI},       {&in.CellWidthText, 1, 640, &r.CellWidth},
      {&in.CellHeightText, 1, 640, &r.CellHeight}, {&in.ColumnsText, 8, 640, &r.MosaicWidth},
      {&in.RowsText, 8, 640, &r.MosaicHeight},
  };
  // Any blank box stops before a single box is parsed, and the result fields keep their initial
  // values.
  for (const TSpinBox& b : boxes)
    if (b.Text->find_first_not_of(" \t") == std::string::npos) {
      r.Status = TSizeStatus::Stopped;
      return r;
    }
  for (const TSpinBox& b : boxes) {
    std::int32_t v = 0;
    // The first bad box fails the whole step. Boxes before it are already written into r.
    if (!ParseIniInteger(*b.Text, v)) {
      r.Status = TSizeStatus::Failed;
      r.Error = "\"" + *b.Text + "\" is not a whole number";
      return r;
    }
    *b.Value = std::clamp<std::int32_t>(v, b.Min, b.Max);
  }
  // MosaicWidth and MosaicHeight hold the cell counts until here.
  r.MosaicWidth *= r.CellWidth;
  // The clamps give at least 8 cells of at least 1 px. MosaicWidth is therefore at least 8, and
  // the division below cannot be by zero.
  r.MosaicHeight *= r.CellHeight;

  r.WidthInch = InchLabel(r.MosaicWidth, r.OutputDPI);
  r.HeightInch = InchLabel(r.MosaicHeight, r.OutputDPI);
  r.WidthCm = CmLabel(r.MosaicWidth, r.OutputDPI);
  r.HeightCm = CmLabel(r.MosaicHeight, r.OutputDPI);
  r.WidthPixels = std::to_string(r.MosaicWidth) + " Pixels";
  r.HeightPixels = std::to_string(r.MosaicHeight) + " Pixels";
  r.MosaicAspect = "Aspect Ratio of final mosaic : " +
                   std::to_string(std::int64_t(r.MosaicHeight) * 100 / r.MosaicWidth) + " / 100";
  const std::string image = MainImageAspectLabel(in.MainImageWidth, in.MainImageHeight);
  if (!image.empty()) r.MainImageAspect = "Aspect Ratio of main image : " + image;
  return r;
}

TMasterSizeInput MasterCellCountsFor(const TMasterSizeInput& in, int imageWidth, int imageHeight) {
  const TMasterSizeResult now = RecalcMasterSize(in);
  // The input is returned as it is when the boxes do not parse or the picture has no size.
  if (now.Status != TSizeStatus::Done || imageWidth <= 0 || imageHeight <= 0) return in;
  // The same area in the picture's proportions: W x H = area, W / H = aspect.
  const double area = double(now.MosaicWidth) * double(now.MosaicHeight);
  const double aspect = double(imageWidth) / double(imageHeight);
  // Example: 40 x 40 cells of 32 px give an area of 1280 x 1280. With aspect 2 this yields a width
  // of 1810.2 and a height of 905.1, which become 57 columns and 28 rows.
  const double width = std::sqrt(area * aspect), height = std::sqrt(area / aspect);
  auto count = [](double pixels, int cell) {
    // nearbyint rounds in the current rounding mode, and the count is held to the boxes' 8..640.
    return int(std::clamp(std::nearbyint(pixels / cell), 8.0, 640.0));
  };
  TMasterSizeInput out = in;
  out.ColumnsText = std::to_string(count(width, now.CellWidth));
  out.RowsText = std::to_string(count(height, now.CellHeight));
  return out;
}

void ApplyMasterSize(const TMasterSizeResult& r, TtsProject07& project) {
  // A stopped or failed size leaves the project untouched.
  if (r.Status != TSizeStatus::Done) return;
  project.OutputDPI = r.OutputDPI;
  project.CellWidth = r.CellWidth;
  project.CellHeight = r.CellHeight;
  project.MosaicWidth = r.MosaicWidth;
  project.MosaicHeight = r.MosaicHeight;
  // The Master panel has no page controls: its output is one page.
  project.PageWidth = r.MosaicWidth;
  project.PageHeight = r.MosaicHeight;
}

}  // namespace tessaro
