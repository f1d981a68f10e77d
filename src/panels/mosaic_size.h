// The mosaic size calculator of the Beginner and Advanced panels (paper, resolution,
// orientation and main image use into the mosaic's size, the page layout and the cell
// size labels) and the Master panel's cell-count calculator. Plain values in, plain
// values out: the panels copy their controls into an input, show the result's texts
// and write its fields into their working project (ApplySizeFields).
//
// Texts the user typed:
// - A paper text that matches no row (the list then has no selection) is taken as the
//   row it starts (ignoring case and blanks) when exactly one row starts so: "a3"
//   means A3. Anything else means a size of the user's own, so the custom size edits
//   are used, as if "Custom Size" were chosen.
// - A resolution text that matches no row is taken as its leading whole number when
//   that lies in 1..kMaxTypedPpi ("600" or "600 PPI"); otherwise the panel's default,
//   96. A resolution of 0 therefore never reaches the arithmetic.
// - A custom size, page box or cell box that holds no number makes the calculation
//   fail with Error set; the previous results stay (the result's fields are the
//   input's current ones). Zero or negative custom sizes count as an empty edit.
// - A page box of 0 or less in multipage mode sets that page size, so creating the
//   project refuses it by name; its page count is shown as 0 instead of dividing.
//
// Errors. Nothing here throws: a calculation that cannot be done comes back with its
// Error text (and Failed, for the cell size) and the previous values, for the panel to
// show beside its boxes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "image/bitmap32.h"

namespace tessaro {

class TtsProject07;
struct TTSPattern;

enum class TSizePanel { Beginner, Advanced };

struct TPaperRow {
  const char* Text;
  double Width;   // inches, as stored; the orientation decides which is the mosaic's width
  double Height;
  bool Custom;    // separator rows and "Custom Size": the custom edits give the size
};

struct TResolutionRow {
  const char* Text;
  int Ppi;
};

// The rows of cbpsi and cbppi, in list order.
std::span<const TPaperRow> PaperRows(TSizePanel panel);
std::span<const TResolutionRow> ResolutionRows(TSizePanel panel);

inline constexpr int kDefaultPpi = 96;
inline constexpr int kMaxTypedPpi = 1200;
inline constexpr const char* kUnitRows[] = {"inch", "cm"};
inline constexpr const char* kMainImageUseRows[] = {"Best Fit", "Crop to fill page",
                                                    "Stretch to fill page"};
inline constexpr const char* kOrientationRows[] = {"Landscape", "Portrait"};
inline constexpr const char* kHugeFileWarning = "HugeFile !  You may need to use MultiPage Output";
inline constexpr int kHugeFileMB = 361;
inline constexpr double kCustomLimitCm = 100;
inline constexpr int kDefaultPageBox = 1024;
inline constexpr int kDefaultCellBox[2] = {48, 36};

enum TSizeUnit : int { suInch = 0, suCm = 1 };
enum TMainImageUse : int { muBestFit = 0, muCropToFill = 1, muStretchToFill = 2 };

// Defaults and limits of each panel.
int DefaultPaperRow(TSizePanel panel);       // A2
int DefaultResolutionRow(TSizePanel panel);  // 96 PPI
double CustomLimitInches(TSizePanel panel);  // 40 Beginner, 48 Advanced
const char* CustomLimitCaption(TSizePanel panel);
struct TCustomSizeDefault {
  const char* Width;
  const char* Height;
  TSizeUnit Unit;
};
TCustomSizeDefault DefaultCustomSize(TSizePanel panel);  // 16 x 24 inch / 45 x 60 cm

// The row a paper list stands on: index when it names a row, else the typed text's
// row as the header says (a custom row when none).
int ResolvePaperRow(TSizePanel panel, int index, const std::string& text);
// The ppi a resolution list gives: its row's value, else the typed number or 96.
int ResolvePpi(TSizePanel panel, int index, const std::string& text);

// The project fields the calculator writes.
struct TSizeFields {
  std::int32_t OutputDPI = 72;
  std::int32_t MosaicWidth = 0, MosaicHeight = 0;
  std::uint8_t StretchMainImage = 0;
  std::int32_t PageWidth = 0, PageHeight = 0;
  std::int32_t CellWidth = 0, CellHeight = 0;
  friend bool operator==(const TSizeFields&, const TSizeFields&) = default;
};
TSizeFields SizeFieldsOf(const TtsProject07& project);
void ApplySizeFields(const TSizeFields& fields, TtsProject07& project);

// ---- Cell size ---------------------------------------------------------------------

struct TCellSizeInput {
  TSizePanel Panel = TSizePanel::Advanced;
  std::string CellWidthText = "48", CellHeightText = "36";  // ecw, ech
  TSizeFields Current;  // OutputDPI and the mosaic size are read; the cell size replaced
  // The selected shape's pattern (LoadPattern); null leaves the count label empty.
  const TTSPattern* Pattern = nullptr;
  bool CoverEdges = false;  // the count includes the cells cut by the right and bottom edges
};

struct TCellSizeLabels {
  std::string WidthInch, HeightInch;  // "0.5 Inch"
  std::string WidthCm, HeightCm;      // "1.27 CM"
  std::string Aspect;                 // "Cell Aspect Ratio = 1.33"
  std::string CellCount;              // "<n> cell images will be used to create final mosaic."
  std::int32_t Cells = 0;
};

enum class TSizeStatus {
  Done,
  Stopped,  // a page or cell box is empty: nothing changed, as the panel does
  Failed,   // a box holds no number: Error says which; nothing changed
};

struct TCellSizeResult {
  TSizeStatus Status = TSizeStatus::Done;
  std::string Error;
  TSizeFields Fields;
  TCellSizeLabels Labels;
};

TCellSizeResult RecalcCellSize(const TCellSizeInput& in);

// A number of pixels typed into a size box: decimal digits with blanks around and
// nothing else, so no letters, no sign and no "$" or "0x" hexadecimal (which the
// project file's reader takes: "$ab" would silently be 171). Refuses values beyond 32
// bits.
bool ParsePixelBox(const std::string& text, std::int32_t& value);

// The two cell boxes of the Beginner and Advanced cell size page, converted as
// RecalcCellSize converts them: Ok with the size, or Error with the conversion message
// the custom paper size gives, for pixels: "The cell size \"ab\" x \"36\" is not a
// number of pixels". The panel shows Error and keeps the size it showed before.
struct TCellBoxes {
  bool Ok = false;
  std::int32_t Width = 0, Height = 0;
  std::string Error;
};
TCellBoxes ConvertCellBoxes(const std::string& widthText, const std::string& heightText);

// (size * 100 div dpi) * 0.01 in shortest form + " Inch", and (size * 254 div dpi) *
// 0.01 + " CM": truncated to two decimals, never rounded up. Empty for dpi <= 0.
std::string InchLabel(std::int64_t size, int dpi);
std::string CmLabel(std::int64_t size, int dpi);
// FormatFloat("0.00", v): two decimals, halves away from zero.
std::string FormatFixed2(double v);
// The same with 0..9 decimals ("0.0000" is 4).
std::string FormatFixed(double v, int decimals);

// ---- Mosaic size -------------------------------------------------------------------

struct TMosaicSizeInput {
  TSizePanel Panel = TSizePanel::Advanced;
  int PaperIndex = -1;  // cbpsi: the selected row, -1 for none
  std::string PaperText;
  int ResolutionIndex = -1;  // cbppi
  std::string ResolutionText;
  std::string CustomWidthText, CustomHeightText;  // epwi, ephi
  TSizeUnit Unit = suInch;                         // cbinchmm
  bool Portrait = false;
  TMainImageUse MainImageUse = muBestFit;  // cbmainuse
  bool HasMainImage = false;
  int MainImageWidth = 0, MainImageHeight = 0;
  // Advanced: "Multipage Output" and the page boxes epgwdpx, epghtpx.
  bool Multipage = false;
  std::string PageWidthText = "1024", PageHeightText = "1024";
  int PreviewWidth = 0, PreviewHeight = 0;  // the page preview box
  std::string CellWidthText = "48", CellHeightText = "36";
  const TTSPattern* Pattern = nullptr;
  bool CoverEdges = false;  // as in TCellSizeInput
  TSizeFields Current;  // the working project's values, kept where the panel keeps them
};

// The page preview, in the preview box's coordinates: the box is grey, Page white and,
// with a main image, Image a red rectangle with a black outline into which the main
// image is stretched at ImageArea (x0, y0, iw, ih).
struct TPagePreview {
  int BoxWidth = 0, BoxHeight = 0;
  bool HasPage = false;
  TRect Page;
  bool HasImage = false;
  TRect Image;
  TRect ImageArea;
};

struct TMosaicSizeResult {
  TSizeStatus Status = TSizeStatus::Done;
  std::string Error;
  TSizeFields Fields;
  int PaperRow = 0;  // the row used (ResolvePaperRow)
  int Ppi = kDefaultPpi;
  bool CustomEnabled = false;                     // epwi, ephi, cbinchmm
  std::string CustomWidthText, CustomHeightText;  // after the limits
  // When the custom paper is chosen and an edit was above the limit: "150 cm is more
  // than a custom size may be: cut to 100 cm."; empty otherwise.
  std::string LimitNote;
  int PagePixelsWidth = 0, PagePixelsHeight = 0;  // the paper in pixels, oriented
  std::string SizeLabel;  // Beginner "W x H Pixels"; Advanced with "   = <MB>MB"
  std::int64_t MB = 0;
  bool HugeFile = false;  // Advanced: show kHugeFileWarning
  TPagePreview Preview;
  // Advanced page labels (from the page boxes, also in single-page mode).
  std::string EachPage;  // "Each Page: 4.00MB"
  std::string PageWidthInch, PageHeightInch, PageWidthCm, PageHeightCm;  // "10.67 inch"
  int PageColumns = 0, PageRows = 0;
  std::string PageCount;  // "Page Count = 3 x 2 = 6"
  // RecalcCellSize, run last on Fields; Fields then holds its cell size. Its own
  // status says whether the cell boxes were read.
  TCellSizeResult Cell;
};

TMosaicSizeResult RecalcMosaicSize(const TMosaicSizeInput& in);

// RecalcMosaicSize step 1: the page boxes epgwdpx, epghtpx. False with r.Status
// Stopped (a box is empty) or Failed (not a number, r.Error says so).
bool ReadPageBoxes(const TMosaicSizeInput& in, std::int32_t& boxW, std::int32_t& boxH,
                   TMosaicSizeResult& r);
// The part of RecalcMosaicSize after the paper is known as a x b pixels at r.Ppi
// (OutputDPI already in r.Fields): orientation, main image use, size label, page
// preview and page layout (boxW x boxH: the page boxes, read in multipage mode and for
// the Advanced labels). The cell size is left to the caller. The tile panel gives its
// paper in its own units and uses this for the rest.
void FitMosaicToPaper(const TMosaicSizeInput& in, int a, int b, std::int32_t boxW, std::int32_t boxH,
                      TMosaicSizeResult& r);

// Draws the page preview into box (resized to the preview box): grey, the white page,
// and with a main image the red frame and mainImage (already greyed / cropped by the
// caller, see PreparePreviewImage) stretched into it.
void DrawPagePreview(const TPagePreview& preview, const TBitmap32* mainImage, TBitmap32& box);
// The main image as the preview shows it: loaded afresh, greyed when monochrome,
// cropped to the mosaic's aspect when stretched. False (image empty) when it cannot be
// decoded.
bool PreparePreviewImage(const std::string& file, bool monochrome, bool stretch,
                         int mosaicWidth, int mosaicHeight, TBitmap32& image);

// ---- Master panel ------------------------------------------------------------------

struct TMasterSizeInput {
  std::string DpiText = "72";                       // eddpi, 30..1200
  std::string CellWidthText = "12", CellHeightText = "9";  // edcw, edch, 1..640
  std::string ColumnsText = "364", RowsText = "289";       // edhcc, edvcc, 8..640
  int MainImageWidth = 0, MainImageHeight = 0;             // 0: no main image
};

struct TMasterSizeResult {
  TSizeStatus Status = TSizeStatus::Done;
  std::string Error;
  std::int32_t OutputDPI = 0, CellWidth = 0, CellHeight = 0, MosaicWidth = 0, MosaicHeight = 0;
  std::string WidthInch, HeightInch, WidthCm, HeightCm;
  std::string WidthPixels, HeightPixels;  // "4368 Pixels"
  std::string MosaicAspect;               // "Aspect Ratio of final mosaic : 59 / 100"
  std::string MainImageAspect;            // "Aspect Ratio of main image : 75 / 100"
};

// eddpiChange: the five spin boxes into the project's size. Values outside the boxes'
// ranges are clamped to them, as a spin box holds them.
TMasterSizeResult RecalcMasterSize(const TMasterSizeInput& in);
// The boxes once a main image of imageWidth x imageHeight is loaded: the cells across
// and down follow the picture's proportions, so the mosaic is not stretched, while the
// mosaic keeps about the pixels the boxes gave (RecalcMosaicSize's result) and the
// cell size stays. Counts are rounded to the nearest and kept within 8..640. Boxes
// that cannot be read, or an empty picture, give the input unchanged. A square
// picture under the defaults (364 x 289 cells of 12 x 9) gives 281 x 375 cells.
TMasterSizeInput MasterCellCountsFor(const TMasterSizeInput& in, int imageWidth, int imageHeight);
// Writes OutputDPI, CellWidth, CellHeight, MosaicWidth and MosaicHeight (when Done),
// and the page size as the mosaic's: the Master panel has no page controls, and a
// project without a page size cannot be drawn.
void ApplyMasterSize(const TMasterSizeResult& r, TtsProject07& project);

// "width x height" and "(height * 100 div width) / 100" of the main image page;
// the aspect is empty for an empty picture.
std::string MainImageSizeLabel(int width, int height);
std::string MainImageAspectLabel(int width, int height);

}  // namespace tessaro
