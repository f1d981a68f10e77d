// The tile mosaic panel: canvas and tile sizes in physical units, its controls into
// the project, its summary and its creation request.
#include "panels/tile_panel_fields.h"

#include <algorithm>
#include <cmath>

#include "core/inifile.h"
#include "core/project_record.h"
#include "engine/layers.h"
#include "library/photo_library.h"

namespace tessaro {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kEmptyEditInches = 0.01;
constexpr const char* kRenderModeHeader = "================Render Mode================";

double CanvasLimit(TTileUnit unit) {
  switch (unit) {
    case tuInch: return kTileCanvasLimitInches;
    case tuMm: return kTileCanvasLimitMm;
    case tuPixels: return kTileCanvasLimitPixels;
  }
  return kTileCanvasLimitInches;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// A canvas edit above its unit's limit becomes the limit, visibly.
std::string LimitedCanvasEdit(const std::string& text, TTileUnit unit) {
  double v = 0;
  if (ParseIniFloat(text, v) && v > CanvasLimit(unit)) return TileCanvasLimitText(unit);
  return text;
}

// The canvas edit's paper extent in pixels at ppi; false when it holds no number.
bool CanvasPixels(const std::string& text, TTileUnit unit, int ppi, int& pixels) {
  double v = 0;
  const bool number = ParseIniFloat(text, v);
  if (!IsBlank(text) && !number) return false;
  if (IsBlank(text) || v <= 0) {
    pixels = int(ppi * kEmptyEditInches);
    return true;
  }
  v = std::min(v, CanvasLimit(unit));  // the edit was limited already; keeps the cast defined
  if (unit == tuPixels) pixels = int(v);
  else pixels = int(ppi * (unit == tuMm ? v / kMmPerInch : v));
  return true;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Steps 1 to 3 of RecalcTileSize, and the pixel unit's whole number, on one box.
// Returns the box's value.
double RepairTileBox(std::string& text, TTileUnit unit) {
  const bool inch = unit == tuInch;
  const std::string lowText = inch ? "0.2" : "5";
  const double low = inch ? 0.2 : 5.0;
  const std::string t = Trimmed(text);
  if (t.empty() || t == "0" || t == "0.") text = lowText;
  double v = 0;
  if (!ParseIniFloat(text, v)) {
    text.assign(1, '1');
    v = 1;
  }
  if (v < low) {
    text = lowText;
    v = low;
  }
  // No tile is larger than the largest canvas; this also keeps the pixel count in range.
  if (v > CanvasLimit(unit)) {
    text = TileCanvasLimitText(unit);
    v = CanvasLimit(unit);
  }
  if (unit == tuPixels) {
    v = std::trunc(v);
    text = std::to_string(std::int64_t(v));
  }
  return v;
}

std::int32_t TilePixels(double v, TTileUnit unit, int ppi) {
  switch (unit) {
    case tuInch: return std::int32_t(ppi * v);
    case tuMm: return std::int32_t(ppi * (v / 10 / 2.54));
    case tuPixels: return std::int32_t(v);
  }
  return 0;
}

}  // namespace

int TileResolutionPpi(int index) {
  constexpr int count = int(std::size(kTileResolutionRows));
  if (index < 0 || index >= count) index = kDefaultTileResolutionRow;
  return kTileResolutionRows[std::size_t(index)].Ppi;
}

const char* TileCanvasLimitText(TTileUnit unit) {
  switch (unit) {
    case tuInch: return "48";
    case tuMm: return "1219.2";
    case tuPixels: return "14400";
  }
  return "48";
}

TTileSizeResult RecalcTileSize(const TTileSizeInput& in) {
  TTileSizeResult r;
  r.Fields = in.Current;
  r.WidthText = in.WidthText;
  r.HeightText = in.HeightText;
  const double w = RepairTileBox(r.WidthText, in.Unit);
  const double h = RepairTileBox(r.HeightText, in.Unit);
  const int ppi = r.Fields.OutputDPI;
  r.Fields.CellWidth = TilePixels(w, in.Unit, ppi);
  r.Fields.CellHeight = TilePixels(h, in.Unit, ppi);
  r.TileWidthPixels = std::to_string(r.Fields.CellWidth);
  r.TileHeightPixels = std::to_string(r.Fields.CellHeight);

  double aspect = 0;
  if (r.Fields.CellWidth > 0 && r.Fields.CellHeight > 0) {
    aspect = double(r.Fields.CellWidth) / double(r.Fields.CellHeight);
    if (in.Pattern != nullptr) {
      TtsProject07 sized;
      ApplySizeFields(r.Fields, sized);
      sized.CoverEdges = in.CoverEdges ? 1 : 0;
      r.Cells = CountPatternCells(sized, *in.Pattern);
      r.CellCount = std::to_string(r.Cells) + " cell images will be used to create final mosaic.";
      r.LayerCounts = DescribePatternCells(sized, *in.Pattern);
    }
  }
  r.Aspect = "Cell Aspect Ratio = " + FormatFixed(aspect, 4);
  return r;
}

TTileMosaicSizeResult RecalcMosaicSize(const TTileMosaicSizeInput& in) {
  TTileMosaicSizeResult out;
  TMosaicSizeResult& r = out.Size;
  r.Fields = in.Current;
  r.CustomWidthText = in.CanvasWidthText;
  r.CustomHeightText = in.CanvasHeightText;

  // The Advanced calculator's view of the panel: one custom paper, one page.
  TMosaicSizeInput shared;
  shared.Panel = TSizePanel::Advanced;
  shared.Portrait = in.Portrait;
  shared.MainImageUse = in.MainImageUse;
  shared.HasMainImage = in.HasMainImage;
  shared.MainImageWidth = in.MainImageWidth;
  shared.MainImageHeight = in.MainImageHeight;
  shared.Multipage = false;
  shared.PageWidthText = in.PageWidthText;
  shared.PageHeightText = in.PageHeightText;
  shared.PreviewWidth = in.PreviewWidth;
  shared.PreviewHeight = in.PreviewHeight;
  shared.Current = in.Current;

  std::int32_t boxW = 0, boxH = 0;
  if (!ReadPageBoxes(shared, boxW, boxH, r)) return out;

  r.CustomWidthText = LimitedCanvasEdit(in.CanvasWidthText, in.Unit);
  r.CustomHeightText = LimitedCanvasEdit(in.CanvasHeightText, in.Unit);
  r.CustomEnabled = true;
  r.Ppi = TileResolutionPpi(in.ResolutionIndex);
  r.Fields.OutputDPI = r.Ppi;

  int a = 0, b = 0;
  if (!CanvasPixels(r.CustomWidthText, in.Unit, r.Ppi, a) ||
      !CanvasPixels(r.CustomHeightText, in.Unit, r.Ppi, b)) {
    r.Status = TSizeStatus::Failed;
    r.Error = "The canvas size \"" + r.CustomWidthText + "\" x \"" + r.CustomHeightText +
              "\" is not a number";
    r.Fields = in.Current;
    return out;
  }
  FitMosaicToPaper(shared, a, b, boxW, boxH, r);

  TTileSizeInput tile = in.Tile;
  tile.Current = r.Fields;
  out.Tile = RecalcTileSize(tile);
  r.Fields = out.Tile.Fields;
  return out;
}

std::string RotationBoxCaption(int k) {
  if (k == kRotationBoxCount) return "360";
  return std::to_string(15 * k) + " Degrees";
}

bool DefaultRotationBox(int k) { return k >= 3 && k <= 21 && k % 3 == 0; }

TTileCollectResult CollectAllTile(const TTileControls& c, TtsProject07& project) {
  // The Advanced panel's CollectAll with the tile panel's controls; then what differs:
  // the size in physical units, rotation, the canvas colour and the curves.
  TAdvancedControls a;
  a.MainImageFile = c.MainImageFile;
  a.MonochromeMain = c.MonochromeMain;
  a.BorderSize = c.BorderSize;
  a.BorderColor = c.BorderColor;
  a.MainImageAsBackground = !c.PureColourCanvas;
  a.CoverEdges = c.CoverEdges;
  a.CropCell = c.CropCell;
  a.MonochromeCell = c.MonochromeCell;
  a.AllowHorizontalFlip = c.AllowHorizontalFlip;
  a.AllowVerticalFlip = c.AllowVerticalFlip;
  a.RepeatRadius = std::clamp(c.RepeatRadius, 0, 100);
  a.LimitRepeat = c.LimitRepeat;
  a.MaxRepeatTimes = c.MaxRepeatTimes;
  a.MinRepeatTimes = c.MinRepeatTimes;
  a.ShapeDiff = c.ShapeDiff;
  a.ColorDiffAverage = c.ColorDiffAverage;
  a.ColorDiffSingle = c.ColorDiffSingle;
  a.RandomizeLevel = c.RandomizeLevel;
  a.TilePreviewOnly = c.TilePreviewOnly;
  a.Pattern = c.Pattern;
  // A real tile cannot be recoloured: both curve tables are all 0.
  a.EnhanceCurve = TCurvePoints{};
  a.AlphaCurve = TCurvePoints{};
  // The tile panel opens no map editor, so the flags stay as SetDefaults leaves them.
  a.UseDivisionMap = a.UsePriorityMap = false;

  // A canvas box that holds no number keeps the sizes the project had before, not the
  // defaults the Advanced CollectAll starts from.
  const TSizeFields before = SizeFieldsOf(project);
  TTileCollectResult r;
  r.BorderBox = CollectAllAdvanced(a, project).BorderBox;

  TTileMosaicSizeInput size = c.Size;
  size.HasMainImage = project.HasMainImage != 0;
  size.Current = before;
  size.Tile.CoverEdges = c.CoverEdges;
  r.Size = RecalcMosaicSize(size);
  ApplySizeFields(r.Size.Size.Fields, project);

  if (c.PureColourCanvas) project.CanvasColor = c.BorderColor;
  project.AllowRotation = c.AllowRotation ? 1 : 0;
  project.RotationAngles[0] = 1;
  for (int k = 1; k < int(std::size(project.RotationAngles)); ++k)
    project.RotationAngles[k] = c.RotationBoxes[std::size_t(k)] ? 1 : 0;
  project.FrameReservedWord = kTileFrameReservedWord;
  return r;
}

std::vector<std::string> TileSummaryLines(TSummaryInput in) {
  in.Mode = TWizardMode::Advanced;
  std::vector<std::string> lines = ProjectSummaryLines(in);
  const auto header = std::find(lines.begin(), lines.end(), kRenderModeHeader);
  if (header != lines.end()) lines.erase(header + 1, lines.end());
  lines.insert(lines.end(), {" You are running Tile Mosaic Mode.",
                             " This mode will generate a construction plan for your mosaic project",
                             " And a mosaic image of your project will be outputed too",
                             "================================",
                             " If all information is correct, you can click <create mosaic> button now"});
  return lines;
}

std::optional<TMessage> TilePictureTestMessage(std::int64_t selectedTileTotal) {
  // The Advanced panel's message, without its exception for a tile preview.
  return PictureTestMessage(TWizardMode::Advanced, selectedTileTotal, false);
}

TNewProjectRequest TileCreateRequest(const TCreateControls& c) {
  TNewProjectRequest r;
  r.ProjectDirBox = c.ProjectDirBox;
  r.Libraries = c.TickedLibraries;
  r.OwnPictures = c.OwnPictures;
  r.AcceptedTypesOnly = false;
  r.AutoRepeatLimit = false;
  r.SafeModeRendering = c.SafeMode;
  r.FastModeRendering = c.FastMode;
  r.Naming = TProjectNaming::DateAndTime;
  return r;
}

void ScanTileLibraries(const TPhotoLibState& libs, std::vector<std::string>& names,
                       std::vector<std::string>& paths) {
  ScanLibraries(libs, &names, paths, kTileLibraryColtype);
}

}  // namespace tessaro
