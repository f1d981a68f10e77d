// The repeat rules against the cells before a project is created, and the words for
// cells a finished job left empty.
#include "render/repeat_capacity.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/project_record.h"
#include "engine/layers.h"
#include "engine/repeat_fill.h"

namespace tessaro {

namespace {

// Spells 1 and 2 as "once" and "twice"; any other count, 0 included, goes through Thousands
// followed by " times".
std::string Times(std::int64_t n) {
  if (n == 1) return "once";
  if (n == 2) return "twice";
  return Thousands(n) + " times";
}

std::string Pictures(std::int64_t n) { return Thousands(n) + (n == 1 ? " picture" : " pictures"); }

// For 600 pictures and a limit of 1: "600 pictures may each be used once"; a single picture takes
// "may be used".
std::string LimitReason(std::int64_t pictures, std::int32_t maxRepeat) {
  return Pictures(pictures) + (pictures == 1 ? " may be used " : " may each be used ") +
         Times(maxRepeat);
}

std::string RadiusReason(std::int64_t pictures, std::int32_t radius) {
  return Pictures(pictures) + (pictures == 1 ? " is" : " are") +
         " too few for repeat radius " + std::to_string(radius) +
         ", inside which a picture may not repeat";
}

}  // namespace

// Estimates on a laid-out copy how many cells the repeat rules leave empty, then builds the
// question and the fix. The count fix comes from the two estimates; the radius fix is the largest
// smaller radius that fits.
TRepeatCapacity CheckRepeatCapacity(const TtsProject07& project, const TTSPattern& pattern,
                                    std::int64_t pictures, bool autoRepeatLimit) {
  // The cells as the job lays them out, on a copy: the panel's project keeps its
  // (empty) layers.
  TtsProject07 laid;
  laid.Assign(project);
  laid.Pattern = pattern;
  ReapplyPattern(laid);
  for (int l = 1; l <= kMaxPatternLayers; ++l) LayOutCellBounds(laid.Layers[std::size_t(l)]);

  TRepeatCapacity c;
  // A negative picture count counts as 0, which returns early with an empty Question.
  c.Pictures = std::max<std::int64_t>(pictures, 0);
  c.Cells = TotalCellCount(laid);
  if (c.Cells <= 0 || c.Pictures <= 0) return c;  // the panels refuse these themselves
  // The same rule as RenderPatternStage uses with AutoRepeatLimit. Otherwise the project's own
  // limit applies, at least 1, when LimitRepeat is set, and 0 (no limit) when it is not.
  if (autoRepeatLimit)
    c.MaxRepeatTimes = std::int32_t(std::clamp<std::int64_t>(4 * c.Cells / c.Pictures, 1, INT32_MAX));
  else if (project.LimitRepeat)
    c.MaxRepeatTimes = std::max<std::int32_t>(project.MaxRepeatTimes, 1);

  const std::int32_t radius = std::max<std::int32_t>(project.RepeatRadius, 0);
  const TRepeatFill fill = EstimateRepeatFill(laid, c.Pictures, c.MaxRepeatTimes, radius);
  c.EmptyByLimit = fill.EmptyByLimit;
  c.RadiusBinds = fill.MostNeighbours >= c.Pictures;
  c.EmptyCells = fill.EmptyCells;
  if (c.EmptyCells <= 0) return c;

  std::vector<std::string> reasons, fixes;
  if (c.EmptyByLimit > 0) {
    reasons.push_back(LimitReason(c.Pictures, c.MaxRepeatTimes));
    // The uses per picture needed to cover every cell, rounded up: 1,000 cells and 300 pictures
    // need (1000 + 299) / 300 = 4. Above kMaxRepeatBox the box cannot hold it, so the fix drops
    // the limit instead.
    const std::int64_t needed = (c.Cells + c.Pictures - 1) / c.Pictures;
    if (needed <= kMaxRepeatBox) {
      c.SuggestedMaxRepeat = std::int32_t(needed);
      fixes.push_back("raise 'Max repeat time' to " + std::to_string(needed));
    } else {
      c.SuggestNoLimit = true;
      fixes.push_back("turn the repeat limit off");
    }
  }
  // The radius is judged with the count limit the fix gives: a limit of one use hides
  // that two pictures cannot fill a neighbourhood of nine cells either.
  std::int64_t emptyByRadius = c.EmptyCells - c.EmptyByLimit;
  // With a count fix the estimate runs again under that fix (0 for no limit), so only cells the
  // radius still leaves empty count here.
  if (c.SuggestedMaxRepeat > 0 || c.SuggestNoLimit)
    emptyByRadius = EstimateRepeatFill(laid, c.Pictures, c.SuggestNoLimit ? 0 : c.SuggestedMaxRepeat,
                                       radius)
                        .EmptyCells;
  if (emptyByRadius > 0 && c.RadiusBinds) {
    reasons.push_back(RadiusReason(c.Pictures, radius));
    // Searches down from radius - 1 for the largest radius whose fullest neighbourhood has fewer
    // cells than there are pictures. If even 0 does not qualify, SuggestedRadius stays -1 and no
    // radius fix is offered.
    for (std::int32_t r = radius - 1; r >= 0; --r)
      if (MostCellsWithinRadius(laid, r) < c.Pictures) {
        c.SuggestedRadius = r;
        fixes.push_back("lower the repeat radius to " + std::to_string(r));
        break;
      }
  }

  // Reasons are joined with "; and ", fixes with " and ", and the first letter is raised, e.g.
  // "Raise 'Max repeat time' to 4 and lower the repeat radius to 1?".
  c.Question = Thousands(c.EmptyCells) + " of " + Thousands(c.Cells) + " cells would stay empty: ";
  for (std::size_t i = 0; i < reasons.size(); ++i) c.Question += (i ? "; and " : "") + reasons[i];
  c.Question += ". ";
  if (fixes.empty()) {
    c.Question += "Create it anyway?";
  } else {
    std::string fix;
    for (std::size_t i = 0; i < fixes.size(); ++i) fix += (i ? " and " : "") + fixes[i];
    fix[0] = char(std::toupper(static_cast<unsigned char>(fix[0])));
    c.Question += fix + "?";
  }
  return c;
}

// CheckRepeatCapacity sets at most one of SuggestNoLimit and SuggestedMaxRepeat. A higher limit
// already in the project is kept, and the radius changes only for a suggestion of 0 or more.
void ApplyRepeatCapacityFix(TtsProject07& project, const TRepeatCapacity& capacity) {
  if (capacity.SuggestNoLimit) project.LimitRepeat = 0;
  if (capacity.SuggestedMaxRepeat > 0) {
    project.LimitRepeat = 1;
    project.MaxRepeatTimes = std::max(project.MaxRepeatTimes, capacity.SuggestedMaxRepeat);
  }
  if (capacity.SuggestedRadius >= 0) project.RepeatRadius = capacity.SuggestedRadius;
}

std::string EmptyCellsText(const TRenderJobResult& result) {
  if (result.CellsWithoutPicture <= 0) return "";
  std::string text = Thousands(result.CellsWithoutPicture) + " of " + Thousands(result.Cells) +
                     " cells have no picture: ";
  switch (result.EmptyCause) {
    case TEmptyCellCause::NoPictures:
      text += "the project has no picture to give them";
      break;
    case TEmptyCellCause::RepeatLimit:
      text += LimitReason(result.Pictures, result.MaxRepeatTimes) + " ('Max repeat time' " +
              std::to_string(result.MaxRepeatTimes) + ")";
      break;
    case TEmptyCellCause::RepeatRadius:
      text += RadiusReason(result.Pictures, result.RepeatRadius);
      break;
    case TEmptyCellCause::PriorityLevel:
      text += "their priority level is none the cell order fills";
      break;
    case TEmptyCellCause::PaletteMatch:
      text += "no usable picture has their palette colour ('Palette Match Only')";
      break;
    case TEmptyCellCause::None:
      text += "no usable picture was left for them";
      break;
  }
  return text + ".";
}

std::string PicturesLeftOutText(const TRenderJobResult& result) {
  std::string text;
  if (result.UndecodablePictures > 0)
    text = Pictures(result.UndecodablePictures) + " could not be decoded and " +
           (result.UndecodablePictures == 1 ? "was" : "were") + " left out.";
  const TCellPictureCheck& check = result.PictureCheck;
  // This sentence counts unreadable pictures but appears only when some cell got a replacement; it
  // follows the first sentence after one space.
  if (check.ReplacedCells > 0) {
    if (!text.empty()) text += ' ';
    text += Pictures(check.UnreadablePictures);
    text += " could no longer be read; ";
    text += Thousands(check.ReplacedCells);
    text += check.ReplacedCells == 1 ? " cell" : " cells";
    text += " got the best picture that can still be read instead.";
  }
  return text;
}

std::string JobEndQuestion(const TRenderJobResult& result) {
  const std::string left = PicturesLeftOutText(result);
  const std::string before = left.empty() ? "" : left + " ";
  // No empty cells and nothing left out gives the fixed question; left-out text alone goes after
  // "Mosaic Created. ". Empty cells give the EmptyCellsText reason, then the left-out text.
  if (result.CellsWithoutPicture <= 0)
    return left.empty() ? "Mosaic Created, Open the output directory?"
                        : "Mosaic Created. " + before + "Open the output directory?";
  return "Mosaic created, but " + EmptyCellsText(result) + " " + before +
         "Open the output directory?";
}

}  // namespace tessaro
