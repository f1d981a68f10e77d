// The tile mosaic panel's work without its window: the canvas given in inches,
// millimetres or pixels at a low print resolution, the tile size with its
// self-repairing boxes, the controls into the working project (CollectAll), the
// project summary, the picture test and the creation request, and the tile library
// list. Everything the panel shares with the Advanced panel (main image use, size
// label, page preview, pattern choice, border box) goes through the Advanced panel's
// code in mosaic_size.h and panel_fields.h.
//
// Errors. Nothing here throws for what the user typed: the tile boxes repair
// themselves (the repaired texts come back for the panel to show), and a canvas edit
// that holds no number comes back as the Advanced panel's Failed status and Error,
// with the previous sizes kept.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "panels/mosaic_size.h"
#include "panels/panel_fields.h"

namespace tessaro {

struct TPhotoLibState;

enum TTileUnit : int { tuInch = 0, tuMm = 1, tuPixels = 2 };

// The unit lists cbinchmm (canvas) and cbtileinch (tile), in list order.
inline constexpr const char* kTileUnitRows[] = {"inch", "mm", "pixels"};
inline constexpr TTileUnit kDefaultTileUnit = tuMm;

// cbppi of the tile panel; the default is its first row, 50 PPI.
inline constexpr TResolutionRow kTileResolutionRows[] = {
    {"50  PPI", 50}, {"72  PPI  ", 72}, {"96  PPI  ", 96}, {"100 PPI  ", 100}};
inline constexpr int kDefaultTileResolutionRow = 0;
// The ppi of a resolution row; an index outside the list gives the default row's.
int TileResolutionPpi(int index);

// The hidden paper list stands on this row: the canvas is always the custom size.
inline constexpr const char* kTilePaperRow = "Custom Size (up to 80\" x 80\" )";

// Canvas limits per unit. Millimetres: 1219.2, the inch limit of 48 in millimetres,
// so that the default canvas of 500 x 500 mm is kept as typed.
inline constexpr double kTileCanvasLimitInches = 48;
inline constexpr double kTileCanvasLimitMm = 1219.2;
inline constexpr double kTileCanvasLimitPixels = 14400;
inline constexpr const char* kDefaultCanvasWidth = "500";
inline constexpr const char* kDefaultCanvasHeight = "500";
inline constexpr const char* kDefaultTileWidth = "10";
inline constexpr const char* kDefaultTileHeight = "10";
inline constexpr TMainImageUse kDefaultTileMainImageUse = muCropToFill;

// The text an over-limit canvas edit is replaced with: "48", "1219.2", "14400".
const char* TileCanvasLimitText(TTileUnit unit);

// ---- Tile size -------------------------------------------------------------------

struct TTileSizeInput {
  std::string WidthText = kDefaultTileWidth, HeightText = kDefaultTileHeight;  // etilewd, etileht
  TTileUnit Unit = kDefaultTileUnit;                                          // cbtileinch
  TSizeFields Current;  // OutputDPI and the mosaic size are read; the cell size replaced
  // The selected shape's pattern (LoadPattern); null leaves the count texts empty.
  const TTSPattern* Pattern = nullptr;
  bool CoverEdges = false;  // the counts include the cells cut by the right and bottom edges
};

struct TTileSizeResult {
  // The boxes after the repair: an empty box, "0" or "0." becomes "0.2" (inch) or "5"
  // (mm, pixels); a box that holds no number "1"; below 0.2 inch or 5 mm or pixels the
  // lower bound; above the canvas limit of the unit that limit; with pixels the whole
  // number. Only a repaired box changes; the panel writes both back.
  std::string WidthText, HeightText;
  TSizeFields Fields;  // CellWidth, CellHeight set
  std::string TileWidthPixels, TileHeightPixels;  // lbtwp, lbthp
  std::int32_t Cells = 0;
  std::string CellCount;    // lbcellcount (and its copy on the "Tile Size" page)
  std::string LayerCounts;  // elayertc (and its copy)
  std::string Aspect;       // lbcaspect "Cell Aspect Ratio = 1.0000"
};

// RecalcTileSize: on Enter in or leaving a tile box, a change of the tile unit, a
// shape or pattern change, and at the end of RecalcMosaicSize.
TTileSizeResult RecalcTileSize(const TTileSizeInput& in);

// ---- Canvas size ------------------------------------------------------------------

struct TTileMosaicSizeInput {
  std::string CanvasWidthText = kDefaultCanvasWidth;    // epwi
  std::string CanvasHeightText = kDefaultCanvasHeight;  // ephi
  TTileUnit Unit = kDefaultTileUnit;                    // cbinchmm
  int ResolutionIndex = kDefaultTileResolutionRow;      // cbppi
  bool Portrait = false;
  TMainImageUse MainImageUse = kDefaultTileMainImageUse;  // cbmainuse
  bool HasMainImage = false;
  int MainImageWidth = 0, MainImageHeight = 0;
  // The hidden page boxes: the calculation stops while either is empty.
  std::string PageWidthText = "1024", PageHeightText = "1024";
  int PreviewWidth = 0, PreviewHeight = 0;  // the page preview box
  TTileSizeInput Tile;  // its Current is filled by the calculation
  TSizeFields Current;  // the working project's values
};

struct TTileMosaicSizeResult {
  // The Advanced calculator's result: Status and Error, Fields (with the tile's cell
  // size), the limited canvas texts in CustomWidthText / CustomHeightText, Ppi, the
  // size label with its MB, the page preview. The page is always the mosaic.
  TMosaicSizeResult Size;
  TTileSizeResult Tile;  // run only when Size.Status is Done
};

// RecalcMosaicSize of the tile panel: the canvas edits limited by unit, in inches
// (millimetres / 25.4; an empty, zero or negative edit 0.01 inch) times the ppi, or
// in pixels as typed (truncated); then as the Advanced panel on a single page, and
// RecalcTileSize last.
TTileMosaicSizeResult RecalcMosaicSize(const TTileMosaicSizeInput& in);

// ---- CollectAll ---------------------------------------------------------------------

// The "Advance Control" rotation boxes: box k (1..23) is "15 * k Degrees", box 24 "360".
inline constexpr int kRotationBoxCount = 24;
std::string RotationBoxCaption(int k);
// Ticked at start: 45, 90, ..., 315 degrees.
bool DefaultRotationBox(int k);

struct TTileControls {
  std::string MainImageFile;
  bool MonochromeMain = false;
  bool MonochromeTilePreviews = false;  // cbmonocells: the page's previews only
  TTileMosaicSizeInput Size;
  TPatternChoice Pattern;
  int BorderSize = 0;  // ebs, 0..20
  TCanvasColor BorderColor = kDefaultBorderColor;
  int RandomizeLevel = 10;  // 1..100
  int ShapeDiff = 10;
  int ColorDiffSingle = 20;
  int ColorDiffAverage = 15;
  int RepeatRadius = 0;  // 0..100
  bool LimitRepeat = false;
  int MaxRepeatTimes = 20;
  int MinRepeatTimes = 1;  // hidden box
  bool PureColourCanvas = true;  // "Pure Color Canvas (use tile border color)", else main image
  bool CoverEdges = true;        // "Cover the edges"
  bool AllowRotation = false;    // "Enable Cell Rotate"
  std::array<bool, kRotationBoxCount + 1> RotationBoxes = [] {
    std::array<bool, kRotationBoxCount + 1> boxes{};
    for (int k = 1; k <= kRotationBoxCount; ++k) boxes[std::size_t(k)] = DefaultRotationBox(k);
    return boxes;
  }();  // index k = box k; index 0 unused
  // The hidden "Cell Effect" controls.
  bool CropCell = true;
  bool MonochromeCell = false;
  bool AllowHorizontalFlip = false, AllowVerticalFlip = false;
  bool TilePreviewOnly = false;
};

struct TTileCollectResult {
  TTileMosaicSizeResult Size;
  int BorderBox = 0;  // the border box after StoredBorderSize
};

// The reserved word of the frame group that a tile project carries.
inline constexpr std::int32_t kTileFrameReservedWord = 200;

// CollectAll of the tile panel: SetDefaults, the main image, RecalcMosaicSize,
// PatternChanged, then the controls; curves all zero (no colour correction, no main
// image blending), ColorEnhance 50, AlphaBlendMain 50, AlphaBlendPen 255,
// AdvancedRepeatControl 0, the map flags as SetDefaults leaves them.
TTileCollectResult CollectAllTile(const TTileControls& c, TtsProject07& project);

// ---- Summary, picture test, creation ------------------------------------------------

// ShowSummary: the Advanced lines 1 to 15 (CellWidth / CellHeight are lbtwp / lbthp,
// SelectedPhotoTotal the tile total), then the tile mode's lines 16 to 20.
std::vector<std::string> TileSummaryLines(TSummaryInput in);

// The picture test: a selected tile total of 0 or less is refused, also for "Tile
// Preview only".
std::optional<TMessage> TilePictureTestMessage(std::int64_t selectedTileTotal);

// The creation request: the ticked tile libraries and own tiles, every listed file
// taken over (not only JPEG and BMP), no AutoRepeatLimit.
TNewProjectRequest TileCreateRequest(const TCreateControls& c);

// The tile library list: the libraries whose "libcfg.cfg" has coltype 30, names and
// paths index for index.
inline constexpr int kTileLibraryColtype = 30;
void ScanTileLibraries(const TPhotoLibState& libs, std::vector<std::string>& names,
                       std::vector<std::string>& paths);

}  // namespace tessaro
