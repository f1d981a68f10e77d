// Control values every mode panel writes the same way.
#include <algorithm>

#include "core/project_record.h"
#include "core/messages.h"
#include "render/repeat_capacity.h"
#include "panels/panel_fields.h"

namespace tessaro {

namespace {

// LangText id of the Beginner pattern count's prefix.
constexpr int kMsgTotal = 783247956;

}  // namespace

void SetMainImage(TtsProject07& project, const std::string& file, bool monochrome) {
  // The original and the working main image name both start as the chosen file.
  project.OrgMainimageFilename = file;
  project.MainimageFilename = file;
  project.HasMainImage = 1;
  project.MonochromeMainImage = monochrome ? 1 : 0;
}

bool ApplyPatternChoice(const TPatternChoice& choice, TtsProject07& project) {
  // An empty list or a missing selection (-1) returns false and leaves the project's pattern as it
  // was.
  if (!choice.ShapesListed || !choice.PatternsListed) return false;
  if (choice.ShapeIndex < 0 || choice.PatternIndex < 0) return false;
  // Stored from 1: shape row 0 and pattern row 2 give PatternGroup 1 and PatternIndex 3.
  project.PatternGroup = choice.ShapeIndex + 1;
  project.PatternIndex = choice.PatternIndex + 1;
  return true;
}

TMosaicSizeResult ApplySizeAndPattern(TSizePanel panel, const TMosaicSizeInput& sizeControls,
                                      const TPatternChoice& pattern, TtsProject07& project) {
  TMosaicSizeInput size = sizeControls;
  // These four are taken from the project, not the panel's copy, so the calculation always starts
  // from what the project holds.
  size.Panel = panel;
  size.HasMainImage = project.HasMainImage != 0;
  size.Current = SizeFieldsOf(project);
  size.CoverEdges = project.CoverEdges != 0;
  TMosaicSizeResult result = RecalcMosaicSize(size);
  // Applied whatever the status: after a failure Fields holds the input's current values, so the
  // project keeps its size.
  ApplySizeFields(result.Fields, project);
  // Its result is ignored; without a selection the project keeps its previous pattern.
  ApplyPatternChoice(pattern, project);
  return result;
}

std::string ShapeCountLabel(int count) { return "total " + std::to_string(count); }

std::string PatternCountLabel(TWizardMode mode, int count) {
  // The Beginner prefix is followed directly by the number, with no space added.
  if (mode == TWizardMode::Beginner) return LangText(kMsgTotal) + std::to_string(count);
  return "total " + std::to_string(count);
}

std::optional<TRepeatRules> TakeRepeatFix(const TRepeatCapacity* fix, TtsProject07& project) {
  if (!fix) return std::nullopt;
  ApplyRepeatCapacityFix(project, *fix);
  // Read back from the project after the fix, so the boxes show exactly what the fix left.
  return TRepeatRules{project.LimitRepeat != 0, project.MaxRepeatTimes, project.RepeatRadius};
}

// For example -3 is stored as 0 and 25 as 20.
int StoredBorderSize(int box) { return std::clamp(box, 0, kMaxBorderSize); }

std::string PercentLabel(int value) { return std::to_string(value) + "%"; }

std::string ProjectDirBoxText(const std::filesystem::path& folder) {
  std::string text = folder.string();
  // A missing trailing '/' is added, so "photos" becomes "photos/"; an empty path gives "/".
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

}  // namespace tessaro
