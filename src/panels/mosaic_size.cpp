// The mosaic size page: paper, resolution, orientation and main image use into the
// mosaic's size, the memory it takes, the page preview and the page layout.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/inifile.h"
#include "panels/mosaic_size.h"
#include "render/render_job.h"

namespace tessaro {

namespace {

constexpr double kCmPerInch = 2.54;
// The width or height taken by a blank, zero or negative custom edit.
constexpr double kEmptyEditInches = 0.01;

// The panel's limit, written into the edit itself when its number is above it.
std::string LimitedEdit(const std::string& text, TSizeUnit unit, TSizePanel panel) {
  double v = 0;
  if (!ParseIniFloat(text, v)) return text;
  // An unparseable text is returned unchanged so CustomInches can report it. In centimetres, a
  // number above kCustomLimitCm becomes "100". In inches, a number above the limit becomes the
  // panel's limit truncated to a whole number.
  if (unit == suCm) return v > kCustomLimitCm ? "100" : text;
  const double limit = CustomLimitInches(panel);
  return v > limit ? std::to_string(int(limit)) : text;
}

// A custom edit in inches; false when it holds no number.
bool CustomInches(const std::string& text, TSizeUnit unit, double& inches) {
  double v = 0;
  // A blank, zero or negative edit still succeeds, so "0" or "-3" makes a 0.01 inch side.
  if (text.find_first_not_of(" \t") == std::string::npos || (ParseIniFloat(text, v) && v <= 0)) {
    inches = kEmptyEditInches;
    return true;
  }
  if (!ParseIniFloat(text, v)) return false;
  // Centimetres are converted to inches: 25.4 cm gives 10.
  inches = unit == suCm ? v / kCmPerInch : v;
  return true;
}

bool ParsePageBox(const std::string& text, std::int32_t& v) { return ParseIniInteger(text, v); }

// The page is scaled to fit the preview box with its proportions kept, then centred. Example: box
// 200 x 100 and page 400 x 800 give s = 0.125, pw = 50 and ph = 100, so left = 75 and top = 0.
TPagePreview PreviewOf(int bw, int bh, int pageW, int pageH, bool hasImage, int mosaicW, int mosaicH) {
  TPagePreview p;
  p.BoxWidth = std::max(bw, 0);
  p.BoxHeight = std::max(bh, 0);
  if (bw <= 0 || bh <= 0 || pageW <= 0 || pageH <= 0) return p;
  const double s = std::min(double(bh) / pageH, double(bw) / pageW);
  const int pw = int(s * pageW), ph = int(s * pageH);
  const int left = (bw - pw) / 2, top = (bh - ph) / 2;
  p.HasPage = true;
  // Right and bottom mirror the left and top margins. With an odd leftover the rectangle is one
  // pixel larger than pw x ph.
  p.Page = MakeRect(left, top, bw - left, bh - top);
  if (!hasImage || mosaicW <= 0 || mosaicH <= 0 || pw <= 0 || ph <= 0) return p;
  const double s2 = std::min(double(ph) / mosaicH, double(pw) / mosaicW);
  const int iw = int(s2 * mosaicW), ih = int(s2 * mosaicH);
  const int x0 = left + (pw - iw) / 2, y0 = top + (ph - ih) / 2;
  p.HasImage = true;
  // Image mirrors its margins against the whole box, while ImageArea is exactly iw x ih.
  p.Image = MakeRect(x0, y0, bw - x0, bh - y0);
  p.ImageArea = MakeRect(x0, y0, x0 + iw, y0 + ih);
  return p;
}

}  // namespace

bool ReadPageBoxes(const TMosaicSizeInput& in, std::int32_t& boxW, std::int32_t& boxH,
                   TMosaicSizeResult& r) {
  // An empty page box stops without an error.
  if (in.PageWidthText.empty() || in.PageHeightText.empty()) {
    r.Status = TSizeStatus::Stopped;
    return false;
  }
  if (!ParsePageBox(in.PageWidthText, boxW) || !ParsePageBox(in.PageHeightText, boxH)) {
    r.Status = TSizeStatus::Failed;
    r.Error = "The page size \"" + in.PageWidthText + "\" x \"" + in.PageHeightText +
              "\" is not a number of pixels";
    return false;
  }
  return true;
}

void FitMosaicToPaper(const TMosaicSizeInput& in, int a, int b, std::int32_t boxW, std::int32_t boxH,
                      TMosaicSizeResult& r) {
  const bool advanced = in.Panel == TSizePanel::Advanced;
  // Portrait makes the smaller side the width: 2550 and 3300 give 2550 x 3300 in portrait and 3300
  // x 2550 in landscape.
  r.PagePixelsWidth = in.Portrait ? std::min(a, b) : std::max(a, b);
  r.PagePixelsHeight = in.Portrait ? std::max(a, b) : std::min(a, b);
  const int pageW = r.PagePixelsWidth, pageH = r.PagePixelsHeight;

  const bool hasImage = in.HasMainImage && in.MainImageWidth > 0 && in.MainImageHeight > 0;
  if (hasImage) {
    // Without a usable main image, the mosaic size stays as in.Current.
    if (in.MainImageUse == muBestFit) {
      r.Fields.StretchMainImage = 0;
      const double s = std::min(double(pageH) / in.MainImageHeight, double(pageW) / in.MainImageWidth);
      // Best fit keeps the picture's proportions inside the page: a 4000 x 2000 picture on a 2000
      // x 3000 page gives s = 0.5, so 2000 x 1000.
      r.Fields.MosaicWidth = std::int32_t(s * in.MainImageWidth);
      r.Fields.MosaicHeight = std::int32_t(s * in.MainImageHeight);
    } else {
      r.Fields.StretchMainImage = in.MainImageUse == muCropToFill ? 1 : 0;
      r.Fields.MosaicWidth = pageW;
      r.Fields.MosaicHeight = pageH;
    }
  }
  const std::int32_t mw = r.Fields.MosaicWidth, mh = r.Fields.MosaicHeight;

  r.SizeLabel = std::to_string(mw) + " x " + std::to_string(mh) + " Pixels";
  if (advanced) {
    // Four bytes per pixel, truncated to whole MB: 4096 x 4096 gives 64.
    r.MB = std::int64_t(double(mw) / 1024 * mh / 1024 * 4);
    r.SizeLabel += "   = " + std::to_string(r.MB) + "MB";
    r.HugeFile = r.MB >= kHugeFileMB;
  }

  r.Preview = PreviewOf(in.PreviewWidth, in.PreviewHeight, pageW, pageH, hasImage, mw, mh);

  // Pages are split only on the Advanced panel with Multipage on; otherwise the single page is the
  // mosaic itself.
  if (advanced && in.Multipage) {
    r.Fields.PageWidth = boxW;
    r.Fields.PageHeight = boxH;
  } else {
    r.Fields.PageWidth = mw;
    r.Fields.PageHeight = mh;
  }
  if (advanced) {
    const int dpi = r.Fields.OutputDPI;  // never 0: ResolvePpi gives 1 at least
    // 2048 x 2048 pixels of 4 bytes make "Each Page: 16.00MB".
    r.EachPage = "Each Page: " + FormatFixed2(double(boxW) * boxH * 4 / 1048576) + "MB";
    r.PageWidthInch = FormatFixed2(double(boxW) / dpi) + " inch";
    r.PageHeightInch = FormatFixed2(double(boxH) / dpi) + " inch";
    r.PageWidthCm = FormatFixed2(double(boxW) / dpi * 2.54) + " cm";
    r.PageHeightCm = FormatFixed2(double(boxH) / dpi * 2.54) + " cm";
    // A page of no pixels has no count: the project creation refuses it by name.
    const TPageGrid grid = PageGridOf(mw, mh, r.Fields.PageWidth, r.Fields.PageHeight);
    r.PageColumns = grid.Columns;
    r.PageRows = grid.Rows;
    r.PageCount = "Page Count = " + std::to_string(r.PageColumns) + " x " + std::to_string(r.PageRows) +
                  " = " + std::to_string(grid.PageCount());
  }
}

TMosaicSizeResult RecalcMosaicSize(const TMosaicSizeInput& in) {
  TMosaicSizeResult r;
  r.Fields = in.Current;
  r.CustomWidthText = in.CustomWidthText;
  r.CustomHeightText = in.CustomHeightText;
  const bool advanced = in.Panel == TSizePanel::Advanced;

  std::int32_t boxW = 0, boxH = 0;
  // The Beginner panel skips the page boxes. boxW and boxH stay 0 and are only read for the
  // Advanced panel.
  if (advanced && !ReadPageBoxes(in, boxW, boxH, r)) return r;

  // The limits are applied even when the chosen paper is not custom.
  r.CustomWidthText = LimitedEdit(in.CustomWidthText, in.Unit, in.Panel);
  r.CustomHeightText = LimitedEdit(in.CustomHeightText, in.Unit, in.Panel);

  r.PaperRow = ResolvePaperRow(in.Panel, in.PaperIndex, in.PaperText);
  // The row from ResolvePaperRow is used as an index into PaperRows without a check.
  const TPaperRow& paper = PaperRows(in.Panel)[std::size_t(r.PaperRow)];
  double w = paper.Width, h = paper.Height;
  if (paper.Custom) {
    r.CustomEnabled = true;
    const std::string unit = in.Unit == suCm ? " cm" : " inch";
    // Only the first edit that was cut is reported.
    for (const auto& [typed, kept] : {std::pair{&in.CustomWidthText, &r.CustomWidthText},
                                      std::pair{&in.CustomHeightText, &r.CustomHeightText}})
      if (*typed != *kept && r.LimitNote.empty())
        r.LimitNote = *typed + unit + " is more than a custom size may be: cut to " + *kept + unit + ".";
    if (!CustomInches(r.CustomWidthText, in.Unit, w) || !CustomInches(r.CustomHeightText, in.Unit, h)) {
      r.Status = TSizeStatus::Failed;
      r.Error = "The custom size \"" + r.CustomWidthText + "\" x \"" + r.CustomHeightText +
                "\" is not a number";
      return r;
    }
  }

  r.Ppi = ResolvePpi(in.Panel, in.ResolutionIndex, in.ResolutionText);
  r.Fields.OutputDPI = r.Ppi;

  // Page pixels are truncated: 8.5 inch at 300 ppi gives 2550.
  FitMosaicToPaper(in, int(r.Ppi * w), int(r.Ppi * h), boxW, boxH, r);

  TCellSizeInput cell;
  cell.Panel = in.Panel;
  cell.CellWidthText = in.CellWidthText;
  cell.CellHeightText = in.CellHeightText;
  // The cell step sees the new DPI and mosaic size, so its labels use them. Its Fields replace
  // r.Fields. When that step stops or fails, its Fields are exactly these, so the mosaic size is
  // kept.
  cell.Current = r.Fields;
  cell.Pattern = in.Pattern;
  cell.CoverEdges = in.CoverEdges;
  r.Cell = RecalcCellSize(cell);
  r.Fields = r.Cell.Fields;
  return r;
}

}  // namespace tessaro
