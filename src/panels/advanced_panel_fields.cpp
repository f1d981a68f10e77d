// The Advanced panel: every render parameter from its controls, a few fixed values.
#include <algorithm>
#include <system_error>

#include "core/project_record.h"
#include "panels/panel_fields.h"

namespace tessaro {

namespace {

// Written over the project's values on every collect: the Advanced panel has no controls for
// colour enhancement or the two alpha blends.
constexpr int kFixedColorEnhance = 50;
constexpr int kFixedAlphaBlendMain = 50;
constexpr int kFixedAlphaBlendPen = 255;

}  // namespace

// Holds for k = 0, 3, 6, 9, 12, 15, 18 and 21, which is eight indices. Every other index, and any
// k outside 0..21, gives false.
bool AdvancedRotationAngle(int k) { return k >= 0 && k <= 21 && k % 3 == 0; }

TCollectResult CollectAllAdvanced(const TAdvancedControls& c, TtsProject07& project) {
  TCollectResult r;
  // A size the boxes cannot give (letters in a cell box) keeps the one the panel
  // showed before, never the defaults' 48 x 48 cells.
  const TSizeFields shown = SizeFieldsOf(project);
  // The project is reset before any control is read. The size fields copied just above are then
  // put back, so the size step below starts from what the panel last showed.
  project.SetDefaults();
  ApplySizeFields(shown, project);
  // With an error_code, is_regular_file reports false instead of throwing. A missing or unreadable
  // file leaves the main image as the reset left it.
  std::error_code ec;
  if (!c.MainImageFile.empty() && std::filesystem::is_regular_file(c.MainImageFile, ec))
    SetMainImage(project, c.MainImageFile, c.MonochromeMain);
  project.MonochromeCell = c.MonochromeCell ? 1 : 0;

  project.CoverEdges = c.CoverEdges ? 1 : 0;  // before the size: it counts the cells
  // r.Size carries the size step's outcome back to the caller, alongside the border and repeat
  // results.
  r.Size = ApplySizeAndPattern(TSizePanel::Advanced, c.Size, c.Pattern, project);

  r.BorderBox = StoredBorderSize(c.BorderSize);
  project.BorderSize = r.BorderBox;
  project.BorderColor = c.BorderColor;
  project.MainImageAsBackground = c.MainImageAsBackground ? 1 : 0;
  project.CropCell = c.CropCell ? 1 : 0;
  project.AllowHorizontalFlip = c.AllowHorizontalFlip ? 1 : 0;
  project.AllowVerticalFlip = c.AllowVerticalFlip ? 1 : 0;
  project.RepeatRadius = c.RepeatRadius;
  project.LimitRepeat = c.LimitRepeat ? 1 : 0;
  project.MaxRepeatTimes = c.MaxRepeatTimes;
  project.MinRepeatTimes = c.MinRepeatTimes;
  project.ShapeDiff = c.ShapeDiff;
  project.ColorDiffAverage = c.ColorDiffAverage;
  project.ColorDiffSingle = c.ColorDiffSingle;
  // Clamped to 1..100: 0 becomes 1 and 150 becomes 100.
  project.RandomizeLevel = std::clamp(c.RandomizeLevel, 1, 100);
  project.TilePreviewOnly = c.TilePreviewOnly ? 1 : 0;
  // Set from the control even when no main image file was accepted above.
  project.MonochromeMainImage = c.MonochromeMain ? 1 : 0;

  project.ColorEnhance = kFixedColorEnhance;
  project.AlphaBlendMain = kFixedAlphaBlendMain;
  project.AlphaBlendPen = kFixedAlphaBlendPen;
  // Repeat control and rotation are switched off, yet the angle table is still filled with the
  // fixed every-third pattern.
  project.AdvancedRepeatControl = 0;
  project.AllowRotation = 0;
  // std::size covers the whole array, so any index past 21 is set to 0.
  for (int k = 0; k < int(std::size(project.RotationAngles)); ++k)
    project.RotationAngles[k] = AdvancedRotationAngle(k) ? 1 : 0;
  project.EnhanceCurvePoints = c.EnhanceCurve;
  project.AlphaCurvePoints = c.AlphaCurve;
  project.UseDivisionMap = c.UseDivisionMap ? 1 : 0;
  project.UsePriorityMap = c.UsePriorityMap ? 1 : 0;
  // Runs after every repeat field is assigned, so nothing here overwrites what it changes in the
  // project.
  r.RepeatFixed = TakeRepeatFix(c.RepeatFix, project);
  return r;
}

}  // namespace tessaro
