// The paper and resolution lists of the size pages and how a typed text picks a row.
#include <array>
#include <cctype>
#include <string_view>

#include "core/inifile.h"
#include "panels/mosaic_size.h"

namespace tessaro {

namespace {

constexpr const char* kSeparator = "--------------------------------";

// A separator row has no size, and its last field is true, as on the Custom row.
constexpr TPaperRow Sep() { return {kSeparator, 0, 0, true}; }

// Index 10 is "48" x 40"", which the Beginner list drops. The last row is Custom, which
// ResolvePaperRow falls back to.
constexpr std::array<TPaperRow, 23> kAdvancedPaper = {{
    {"Letter  (21.6x27.9 cm  8\"1/2  x  11\")", 8.5, 11, false},
    {"Legal   (21.6x35.6 cm  8\"1/2  x  14\")", 8.5, 14, false},
    {"Tabloid  (43.2x27.9 cm  17\"  x  11\")", 11, 17, false},
    Sep(),
    {"20\" x 16\"", 16, 20, false},
    {"24\" x 16\"", 16, 24, false},
    {"24\" x 18\"", 18, 24, false},
    {"30\" x 24\"", 24, 30, false},
    {"36\" x 24\"", 24, 36, false},
    {"40\" x 32\"", 32, 40, false},
    {"48\" x 40\"", 40, 48, false},
    Sep(),
    {"A1 (59.4x84.1 cm  23\"3/8 x 33) ", 23.375, 33, false},
    {"A2 (42.0x59.4 cm  16\"1/2 x 23\"3/8)", 16.5, 23.375, false},
    {"A3 (29.7x42.0 cm  11\"3/4 x 16\"1/2)", 11.75, 16.5, false},
    {"A4 (21.0x29.7 cm   8\"1/4 x 11\"3/4)", 8.25, 11.75, false},
    Sep(),
    {"B1 (70.7x100  cm  27\"3/4  x  39\"1/2 )", 27.75, 39.5, false},
    {"B2 (50  x70.7 cm  19\"3/4  x  27\"3/4 )", 19.75, 27.75, false},
    {"B3 (35.3x50   cm  13\"7/8  x  19\"3/4 )", 13.875, 19.75, false},
    {"B4 (25.0x35.3 cm   9\"7/8  x  13\"7/8 )", 9.875, 13.875, false},
    Sep(),
    {"Custom Size ", 0, 0, true},
}};

// The Advanced list without "48" x 40"" and with its own custom caption.
constexpr std::array<TPaperRow, 22> MakeBeginnerPaper() {
  // Every row but index 10 is copied, so Advanced index i becomes Beginner i-1 from i=11 on.
  // rows[21] is then the Custom row, which gets its own caption.
  std::array<TPaperRow, 22> rows{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < kAdvancedPaper.size(); ++i)
    if (i != 10) rows[n++] = kAdvancedPaper[i];
  rows[21].Text = "Custom Size (up to 40\" x 40\" )";
  return rows;
}
constexpr std::array<TPaperRow, 22> kBeginnerPaper = MakeBeginnerPaper();

constexpr std::array<TResolutionRow, 10> kAdvancedPpi = {{
    {"50  PPI  (Low Resolution printing)", 50},
    {"72  PPI  (Computer Display Resolution -old models)", 72},
    {"96  PPI  (Computer Display Resolution -common models)", 96},
    {"100 PPI  (Home & Business Printer)    ", 100},
    {"120 PPI  (Home & Business Printer)     ", 120},
    {"150 PPI  (Professional Photo Printer) ", 150},
    {"180 PPI  (Professional Photo Printer)  ", 180},
    {"200 PPI  (Professional Photo Printer)  ", 200},
    {"250 PPI  (Professional Photo Printer) ", 250},
    {"300 PPI  (Professional Photo Printer & Publishing) ", 300},
}};

constexpr std::array<TResolutionRow, 7> kBeginnerPpi = {{
    {"72  PPI  (Computer Display Resolution -old types)", 72},
    {"96  PPI  (Computer Display Resolution -common types)", 96},
    {"100 PPI  (Home & Business Printer)    ", 100},
    {"120 PPI  (Home & Business Printer)    ", 120},
    {"150 PPI  (Professional Photo Printer) ", 150},
    {"180 PPI  (Professional Photo Printer) ", 180},
    {"200 PPI  (Professional Photo Printer) ", 200},
}};

// Casting to unsigned char keeps bytes above 127 valid arguments for isspace.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// This is a case-insensitive prefix test. The length check comes first and keeps text[i] in range.
bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

}  // namespace

std::span<const TPaperRow> PaperRows(TSizePanel panel) {
  if (panel == TSizePanel::Beginner) return kBeginnerPaper;
  return kAdvancedPaper;
}

std::span<const TResolutionRow> ResolutionRows(TSizePanel panel) {
  if (panel == TSizePanel::Beginner) return kBeginnerPpi;
  return kAdvancedPpi;
}

// Both defaults name the same paper: Beginner 12 and Advanced 13 are each the A2 row, since
// Beginner lacks index 10. DefaultResolutionRow likewise picks 96 PPI in both lists (Beginner 1,
// Advanced 2).
int DefaultPaperRow(TSizePanel panel) { return panel == TSizePanel::Beginner ? 12 : 13; }
int DefaultResolutionRow(TSizePanel panel) { return panel == TSizePanel::Beginner ? 1 : 2; }
// The limit is 40 for Beginner and 48 for Advanced, the largest fixed edge in each list.
double CustomLimitInches(TSizePanel panel) { return panel == TSizePanel::Beginner ? 40 : 48; }

const char* CustomLimitCaption(TSizePanel panel) {
  return panel == TSizePanel::Beginner ? "Custom (40\" Max)" : "Custom (200cm Max)";
}

// Beginner starts in inches and Advanced in centimetres.
TCustomSizeDefault DefaultCustomSize(TSizePanel panel) {
  if (panel == TSizePanel::Beginner) return {"16", "24", suInch};
  return {"45", "60", suCm};
}

// An index in range wins. Otherwise the typed text picks the one row whose trimmed caption starts
// with it, ignoring case. Empty text, no match or several matches all give the Custom (last) row.
// For example, "a3" gives the A3 row, while "A" matches A1 to A4 and "24" matches two rows, so
// both give Custom.
int ResolvePaperRow(TSizePanel panel, int index, const std::string& text) {
  const auto rows = PaperRows(panel);
  const int custom = int(rows.size()) - 1;
  if (index >= 0 && index < int(rows.size())) return index;
  const std::string_view typed = TrimBlanks(text);
  if (typed.empty()) return custom;
  int found = -1;
  for (int i = 0; i < int(rows.size()); ++i) {
    if (!StartsWithFolded(TrimBlanks(rows[std::size_t(i)].Text), typed)) continue;
    if (found >= 0) return custom;  // more than one row starts so
    found = i;
  }
  return found >= 0 ? found : custom;
}

int ResolvePpi(TSizePanel panel, int index, const std::string& text) {
  const auto rows = ResolutionRows(panel);
  if (index >= 0 && index < int(rows.size())) return rows[std::size_t(index)].Ppi;
  const std::string_view typed = TrimBlanks(text);
  std::size_t digits = 0;
  while (digits < typed.size() && digits < 6 && std::isdigit(static_cast<unsigned char>(typed[digits])))
    ++digits;
  std::int32_t ppi = 0;
  if (digits > 0 && ParseIniInteger(typed.substr(0, digits), ppi) && ppi >= 1 && ppi <= kMaxTypedPpi)
    return ppi;
  return kDefaultPpi;
}

}  // namespace tessaro
