// The mode panels' work without their windows: the controls of the Beginner, Advanced
// and Master panels into the working project (CollectAll), the Beginner presets, the
// project summary (ShowSummary), the picture test and the creation request each mode
// hands to CreateNewProject. A panel copies its controls into the plain structs here
// and shows what comes back.
//
// Errors. Nothing here throws for what the user typed or chose: a preset that cannot
// be read answers false and changes nothing, and sizes that cannot be computed come
// back in the result's Size.Error, for the panel to show.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/curve_file.h"
#include "image/bitmap32.h"
#include "panels/mosaic_size.h"
#include "render/project_creation.h"

namespace tessaro {

struct TAppState;
struct TRepeatCapacity;
class TtsProject07;

enum class TWizardMode { Beginner, Advanced, Master };

inline constexpr int kMaxBorderSize = 20;
// The check box every panel has for TtsProject07::CoverEdges (objectName "cbcoveredges").
inline constexpr const char* kCoverEdgesCaption = "Cover the edges";
inline constexpr TCanvasColor kDefaultBorderColor = 0xFFFFFF;  // white, 0x00BBGGRR

// ---- Beginner presets ---------------------------------------------------------------

// Captions and files of the "Cell Image Color Enhance" and "Main Image Alpha Blend"
// buttons, in order; the defaults are "75% Enhance" and "10%".
inline constexpr const char* kEnhancePresetCaptions[] = {"No Enhance",  "10% Enhance", "25% Enhance ",
                                                         "50% Enhance", "75% Enhance", "Full Enhance"};
inline constexpr const char* kEnhancePresetFiles[] = {"0.ehc",  "10.ehc", "25.ehc",
                                                      "50.ehc", "75.ehc", "100.ehc"};
inline constexpr const char* kAlphaPresetCaptions[] = {"0", "10%", "25%  ", "50%"};
inline constexpr const char* kAlphaPresetFiles[] = {"0.amc", "10.amc", "25.amc", "50.amc"};
inline constexpr int kDefaultEnhancePreset = 4;
inline constexpr int kDefaultAlphaPreset = 1;

// ApplyEnhancePreset / ApplyAlphaPreset: the selected button's file (appDir/config/
// enhance/...) into the project's EnhanceCurvePoints / AlphaCurvePoints. A preset of
// -1 (none selected) or a missing file changes nothing and returns false; the panel
// then leaves its preview as it is, otherwise it draws CurvePreview of the points.
bool ApplyEnhancePreset(const std::filesystem::path& appDir, int preset, TtsProject07& project);
bool ApplyAlphaPreset(const std::filesystem::path& appDir, int preset, TtsProject07& project);

// ---- Shared parts --------------------------------------------------------------------

// LoadMainImage step 1, for a chosen file that exists: OrgMainimageFilename and
// MainimageFilename := file, HasMainImage := 1, MonochromeMainImage := monochrome.
void SetMainImage(TtsProject07& project, const std::string& file, bool monochrome);

// The shape and pattern lists (cbmask, cbpattern): selected indices from 0, -1 for
// none, and whether each list holds rows.
struct TPatternChoice {
  int ShapeIndex = 0;
  int PatternIndex = 0;
  bool ShapesListed = false;
  bool PatternsListed = false;
};
// PatternChanged: PatternGroup and PatternIndex := the indices + 1 when both lists
// hold rows; returns whether it set them.
bool ApplyPatternChoice(const TPatternChoice& choice, TtsProject07& project);

// The size page and the shape page of a Beginner or Advanced panel into the project:
// RecalcMosaicSize over the project's current fields, its fields applied, then the
// pattern choice. Returns the calculator's result for the panel to show.
TMosaicSizeResult ApplySizeAndPattern(TSizePanel panel, const TMosaicSizeInput& sizeControls,
                                      const TPatternChoice& pattern, TtsProject07& project);

// The shape count label of OpenModePanel ("total " count) and the pattern count
// label of ShapeChanged: Advanced "total " n, Beginner "Total" directly followed by n.
std::string ShapeCountLabel(int count);
std::string PatternCountLabel(TWizardMode mode, int count);

// The border box's value as stored: a negative value is 0, above the box's range 20.
// The panel writes the result back into the box.
int StoredBorderSize(int box);

// The repeat rules a panel's boxes show.
struct TRepeatRules {
  bool LimitRepeat = false;
  int MaxRepeatTimes = 0;
  int RepeatRadius = 0;
};

// The repeat question's Yes (CheckRepeatCapacity's fix), taken into the project as
// CollectAll's last step; null: none. Returns the rules it left for the panel's boxes.
std::optional<TRepeatRules> TakeRepeatFix(const TRepeatCapacity* fix, TtsProject07& project);

// What CollectAll gives a panel besides the project: the size pages' results, the
// border box's value after the rule above and the repeat rules a taken fix left.
struct TCollectResult {
  TMosaicSizeResult Size;
  int BorderBox = 0;
  bool EnhancePresetRead = false, AlphaPresetRead = false;  // Beginner
  std::optional<TRepeatRules> RepeatFixed;
};

// ---- Beginner --------------------------------------------------------------------------

struct TBeginnerControls {
  std::string MainImageFile;  // the main image dialog's last file name
  bool MonochromeMain = false;
  bool MonochromeCell = false;  // "Monochrome Cell Image"
  bool CropCell = true;         // "Crop Cell Image"
  bool UseAllPhotos = false;    // "Use All Photos"
  int BorderSize = 0;           // "Border Size (Pixels) :"
  TCanvasColor BorderColor = kDefaultBorderColor;
  int RandomizeLevel = 10;  // 1..100
  int EnhancePreset = kDefaultEnhancePreset;
  int AlphaPreset = kDefaultAlphaPreset;
  bool CoverEdges = true;  // "Cover the edges"
  bool TilePreviewOnly = false;
  TPatternChoice Pattern;
  // The size pages; Panel, Current and HasMainImage are filled by CollectAll.
  TMosaicSizeInput Size;
  const TRepeatCapacity* RepeatFix = nullptr;  // see TakeRepeatFix
};

// CollectAll of the Beginner panel. Every render parameter it does not name keeps its
// SetDefaults value; Size.Pattern (the selected shape's pattern) feeds the cell count.
TCollectResult CollectAllBeginner(const std::filesystem::path& appDir, const TBeginnerControls& c,
                                  TtsProject07& project);

// ---- Advanced --------------------------------------------------------------------------

struct TAdvancedControls {
  std::string MainImageFile;
  bool MonochromeMain = false;
  int BorderSize = 0;  // ebs
  TCanvasColor BorderColor = kDefaultBorderColor;
  bool MainImageAsBackground = false;  // "MainImage as BackGround" (else pure colour)
  bool CoverEdges = true;              // "Cover the edges"
  bool CropCell = true;
  bool MonochromeCell = false;
  bool AllowHorizontalFlip = false, AllowVerticalFlip = false;
  int RepeatRadius = 1;  // seCellRadius
  bool LimitRepeat = false;
  int MaxRepeatTimes = 20, MinRepeatTimes = 1;  // ecellrepeattimeMax, ecellrepeattimeMin
  int ShapeDiff = 15;                           // eshapediff
  int ColorDiffAverage = 20, ColorDiffSingle = 30;
  int RandomizeLevel = 10;  // tbrandom, 1..100
  bool TilePreviewOnly = false;
  TPatternChoice Pattern;
  // The program's current curves and the map editors' in-use flags.
  TCurvePoints EnhanceCurve{}, AlphaCurve{};
  bool UseDivisionMap = false, UsePriorityMap = false;
  TMosaicSizeInput Size;
  const TRepeatCapacity* RepeatFix = nullptr;  // see TakeRepeatFix
};

// CollectAll of the Advanced panel, with its fixed values (ColorEnhance 50,
// AlphaBlendMain 50, AlphaBlendPen 255, no rotation but the 45-degree steps ticked).
TCollectResult CollectAllAdvanced(const TAdvancedControls& c, TtsProject07& project);

// The Advanced panel's RotationAngles: 0 and every 45 degrees.
bool AdvancedRotationAngle(int k);

// ---- Master ------------------------------------------------------------------------------

struct TMasterControls {
  bool UseAllPhotos = false;   // "Ensure Use All Photos"
  bool LimitRepeat = true;     // "Limit Repeat Times"
  int MinRepeatTimes = 1;      // 1..999
  int MaxRepeatTimes = 1;      // 1..999
  int RandomizeLevel = 20;     // 1..80
  int ColorEnhance = 50;       // 0..100
  int AlphaBlendMain = 20;     // 0..255
  // "Mosaic Brush ", 0..255: the pictures cover their cells, as in the other modes; a
  // translucent brush over the white canvas paled the whole mosaic.
  int AlphaBlendPen = 255;
  bool PaletteMatchOnly = true;  // "Index Color Match"
  bool CoverEdges = true;        // "Cover the edges"
  const TRepeatCapacity* RepeatFix = nullptr;  // see TakeRepeatFix
};

// CollectAll of the Master panel: the "Cell Options" into the project, nothing reset
// first; values outside the controls' ranges are clamped to them. Only RepeatFixed of
// the result is filled.
TCollectResult CollectAllMaster(const TMasterControls& c, TtsProject07& project);
// The sliders' value labels: N followed by "%".
std::string PercentLabel(int value);

// ---- Summary ------------------------------------------------------------------------------

struct TSummaryInput {
  TWizardMode Mode = TWizardMode::Beginner;
  std::string MainImageName;  // the main image page's name label
  std::string MosaicSize;     // the size label
  std::string CellWidth, CellHeight;  // ecw, ech as shown
  std::string ShapeName, PatternName;
  std::int64_t CellCount = 0;  // CountPatternCells of the selected shape and pattern
  std::int64_t SelectedPhotoTotal = 0;
  std::vector<std::string> TickedLibraries;  // names, in list order
  std::int64_t OwnPictureCount = 0;
};

// The "Project Brief" lines of ShowSummary, in order.
std::vector<std::string> ProjectSummaryLines(const TSummaryInput& in);

// ---- Creation -----------------------------------------------------------------------------

struct TMessage {
  std::string Text;
  std::string Caption;
};

// The picture test before creation: Beginner and Advanced refuse a selected total of
// 0 or less (Advanced not when "Tile Preview only" is ticked); Master has none.
std::optional<TMessage> PictureTestMessage(TWizardMode mode, std::int64_t selectedPhotoTotal,
                                           bool tilePreviewOnly);

struct TCreateControls {
  std::string ProjectDirBox;
  std::vector<std::filesystem::path> TickedLibraries;  // in list order
  std::vector<std::string> OwnPictures;
  bool SafeMode = false, FastMode = false;  // "SafeMode Rendering", "FastMode Rendering"
  bool SmartMaxRepeat = false;              // Advanced "Smart MaxRepeat Control"
  // Master: the library shown in the grid and its configuration.
  const TFileListGrid* ShownLibraryGrid = nullptr;
  Tlibcfg ShownLibraryCfg;
};

// The request each mode hands to CreateNewProject: Beginner AutoRepeatLimit 1, all
// listed paths; Advanced its box, decodable pictures only; Master the shown library's
// rows, the "--" name, and the working project's AutoRepeatLimit and the program's
// safe and fast flags left as they are.
TNewProjectRequest PanelCreateRequest(TWizardMode mode, const TCreateControls& c,
                                      const TAppState& state, const TtsProject07& wizard);

// BrowseProjectDir: the chosen folder with a trailing separator.
std::string ProjectDirBoxText(const std::filesystem::path& folder);

}  // namespace tessaro
