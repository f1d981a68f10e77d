// The Beginner panel: few controls over fixed render defaults and preset curves.
#include <algorithm>
#include <iterator>
#include <system_error>

#include "core/project_record.h"
#include "panels/panel_fields.h"

namespace tessaro {

namespace {

template <std::size_t N>
bool ApplyPreset(const std::filesystem::path& appDir, const char* const (&files)[N], int preset,
                 TCurvePoints& points) {
  if (preset < 0 || preset >= int(N)) return false;
  // ReadCurveFile leaves the points as they were when the file is missing.
  return ReadCurveFile(CurveFolder(appDir) / files[preset], points);
}

bool IsFile(const std::string& file) {
  std::error_code ec;
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

}  // namespace

bool ApplyEnhancePreset(const std::filesystem::path& appDir, int preset, TtsProject07& project) {
  return ApplyPreset(appDir, kEnhancePresetFiles, preset, project.EnhanceCurvePoints);
}

bool ApplyAlphaPreset(const std::filesystem::path& appDir, int preset, TtsProject07& project) {
  return ApplyPreset(appDir, kAlphaPresetFiles, preset, project.AlphaCurvePoints);
}

TCollectResult CollectAllBeginner(const std::filesystem::path& appDir, const TBeginnerControls& c,
                                  TtsProject07& project) {
  TCollectResult r;
  // A size the boxes cannot give (letters in a cell box) keeps the one the panel
  // showed before, never the defaults' 48 x 48 cells.
  const TSizeFields shown = SizeFieldsOf(project);
  project.SetDefaults();
  ApplySizeFields(shown, project);
  if (IsFile(c.MainImageFile)) {
    // The original file name stays what LoadMainImage set.
    project.MainimageFilename = c.MainImageFile;
    project.HasMainImage = 1;
    project.MonochromeMainImage = c.MonochromeMain ? 1 : 0;
  }
  project.MonochromeCell = c.MonochromeCell ? 1 : 0;
  project.CropCell = c.CropCell ? 1 : 0;
  if (c.UseAllPhotos) {
    // Every picture at least once, none more than 999 times; UseAllPhotos itself
    // stays off.
    project.AdvancedRepeatControl = 0;
    project.LimitRepeat = 1;
    project.MaxRepeatTimes = 999;
    project.MinRepeatTimes = 1;
  }
  r.BorderBox = StoredBorderSize(c.BorderSize);
  project.BorderSize = r.BorderBox;
  project.BorderColor = c.BorderColor;
  project.RandomizeLevel = std::clamp(c.RandomizeLevel, 1, 100);
  r.EnhancePresetRead = ApplyEnhancePreset(appDir, c.EnhancePreset, project);
  r.AlphaPresetRead = ApplyAlphaPreset(appDir, c.AlphaPreset, project);
  project.TilePreviewOnly = c.TilePreviewOnly ? 1 : 0;
  project.CoverEdges = c.CoverEdges ? 1 : 0;

  r.Size = ApplySizeAndPattern(TSizePanel::Beginner, c.Size, c.Pattern, project);
  r.RepeatFixed = TakeRepeatFix(c.RepeatFix, project);
  return r;
}

}  // namespace tessaro
