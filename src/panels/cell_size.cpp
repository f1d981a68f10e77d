// The cell size page: cell boxes into the project, their size in inches and
// centimetres, the cell aspect and the number of cells the pattern gives.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "core/project_record.h"
#include "core/messages.h"
#include "engine/layers.h"
#include "panels/mosaic_size.h"

namespace tessaro {

namespace {

// Message ids handed to LangText for the Beginner panel's captions; the Advanced panel uses the
// English text instead.
constexpr int kMsgCellAspect = 73247234;
constexpr int kMsgCellCount = 93498432;
constexpr const char* kCellCountText = " cell images will be used to create final mosaic.";

// hundredths / 100 in its shortest decimal form ("0.5", "0.37", "2"): the division
// truncated before, so the value has at most two decimals.
std::string Hundredths(std::int64_t hundredths) {
  const bool negative = hundredths < 0;
  // Negated in unsigned arithmetic, so INT64_MIN also gets a magnitude without overflow.
  const std::uint64_t a = negative ? std::uint64_t(0) - std::uint64_t(hundredths) : std::uint64_t(hundredths);
  std::string text = std::to_string(a / 100);
  if (negative) text.insert(text.begin(), '-');
  const unsigned frac = unsigned(a % 100);
  if (frac != 0) {
    text += '.';
    text += char('0' + frac / 10);
    // The second decimal is written only when it is nonzero: -250 gives "-2", then ".5", so the
    // result is "-2.5".
    if (frac % 10 != 0) text += char('0' + frac % 10);
  }
  return text;
}

}  // namespace

std::string FormatFixed(double v, int decimals) {
  // Decimals are limited to 0..9. Infinities and NaN print as zero.
  decimals = std::clamp(decimals, 0, 9);
  if (!std::isfinite(v)) return FormatFixed(0.0, decimals);
  // printf rounds an exact tie to even; the panels' format rounds it away from zero.
  const double unit = std::pow(10.0, decimals);
  const double scaled = v * unit;
  // The fma yields the rounding error of v * unit. A zero error means scaled is exact, so a .5
  // fraction is a true tie. Moving v one step away from zero makes printf round outward: 0.125
  // with 2 decimals scales exactly to 12.5 and then prints "0.13".
  if (std::fma(v, unit, -scaled) == 0.0 && std::fabs(scaled - std::trunc(scaled)) == 0.5)
    v = std::nextafter(v, v > 0 ? std::numeric_limits<double>::infinity()
                                : -std::numeric_limits<double>::infinity());
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string FormatFixed2(double v) { return FormatFixed(v, 2); }

std::string InchLabel(std::int64_t size, int dpi) {
  if (dpi <= 0) return {};
  // Integer division truncates: 150 px at 72 dpi gives 15000 / 72 = 208 hundredths, so "2.08
  // Inch".
  return Hundredths(size * 100 / dpi) + " Inch";
}

std::string CmLabel(std::int64_t size, int dpi) {
  if (dpi <= 0) return {};
  // Uses 254 hundredths of a centimetre per inch: 150 px at 72 dpi gives 38100 / 72 = 529, so
  // "5.29 CM".
  return Hundredths(size * 254 / dpi) + " CM";
}

TCellSizeResult RecalcCellSize(const TCellSizeInput& in) {
  TCellSizeResult r;
  r.Fields = in.Current;
  // An empty box stops without an error, and the fields stay as in.Current.
  if (in.CellWidthText.empty() || in.CellHeightText.empty()) {
    r.Status = TSizeStatus::Stopped;
    return r;
  }
  const TCellBoxes boxes = ConvertCellBoxes(in.CellWidthText, in.CellHeightText);
  // On failure the fields also stay as in.Current, and only the error text is added.
  if (!boxes.Ok) {
    r.Status = TSizeStatus::Failed;
    r.Error = boxes.Error;
    return r;
  }
  const std::int32_t w = boxes.Width, h = boxes.Height;
  r.Fields.CellWidth = w;
  r.Fields.CellHeight = h;

  const int dpi = r.Fields.OutputDPI;
  r.Labels.WidthInch = InchLabel(w, dpi);
  r.Labels.HeightInch = InchLabel(h, dpi);
  r.Labels.WidthCm = CmLabel(w, dpi);
  r.Labels.HeightCm = CmLabel(h, dpi);

  // ParsePixelBox accepts "0", so a zero side gives an aspect of 0 instead of a division by zero.
  const double aspect = w > 0 && h > 0 ? double(w) / double(h) : 0.0;
  const std::string aspectCaption =
      in.Panel == TSizePanel::Beginner ? LangText(kMsgCellAspect) : std::string("Cell Aspect Ratio");
  r.Labels.Aspect = aspectCaption + " = " + FormatFixed2(aspect);

  // The count is made only when a pattern is given. It uses a fresh project holding just the size
  // fields and CoverEdges.
  if (in.Pattern != nullptr) {
    TtsProject07 sized;
    ApplySizeFields(r.Fields, sized);
    sized.CoverEdges = in.CoverEdges ? 1 : 0;
    r.Labels.Cells = CountPatternCells(sized, *in.Pattern);
    r.Labels.CellCount = std::to_string(r.Labels.Cells) +
                         (in.Panel == TSizePanel::Beginner ? LangText(kMsgCellCount) : kCellCountText);
  }
  return r;
}

bool ParsePixelBox(const std::string& text, std::int32_t& value) {
  // Only spaces and tabs are trimmed. Signs are not accepted, so "-5" and "+5" fail, and so does
  // an all-blank text.
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const std::size_t last = text.find_last_not_of(" \t");
  std::int64_t v = 0;
  for (std::size_t i = first; i <= last; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Checked after every digit, so v never leaves int64 and anything above 2147483647 is
    // rejected.
    if (v > INT32_MAX) return false;
  }
  value = std::int32_t(v);
  return true;
}

TCellBoxes ConvertCellBoxes(const std::string& widthText, const std::string& heightText) {
  TCellBoxes b;
  // The && skips the height when the width fails. Either failure zeroes both sides.
  b.Ok = ParsePixelBox(widthText, b.Width) && ParsePixelBox(heightText, b.Height);
  if (!b.Ok) {
    b.Width = b.Height = 0;
    b.Error = "The cell size \"" + widthText + "\" x \"" + heightText + "\" is not a number of pixels";
  }
  return b;
}

// Copies the same eight fields that ApplySizeFields writes back; the two lists must stay alike.
TSizeFields SizeFieldsOf(const TtsProject07& p) {
  TSizeFields f;
  f.OutputDPI = p.OutputDPI;
  f.MosaicWidth = p.MosaicWidth;
  f.MosaicHeight = p.MosaicHeight;
  f.StretchMainImage = p.StretchMainImage;
  f.PageWidth = p.PageWidth;
  f.PageHeight = p.PageHeight;
  f.CellWidth = p.CellWidth;
  f.CellHeight = p.CellHeight;
  return f;
}

void ApplySizeFields(const TSizeFields& f, TtsProject07& p) {
  p.OutputDPI = f.OutputDPI;
  p.MosaicWidth = f.MosaicWidth;
  p.MosaicHeight = f.MosaicHeight;
  p.StretchMainImage = f.StretchMainImage;
  p.PageWidth = f.PageWidth;
  p.PageHeight = f.PageHeight;
  p.CellWidth = f.CellWidth;
  p.CellHeight = f.CellHeight;
}

}  // namespace tessaro
