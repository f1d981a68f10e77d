// Control values every mode panel writes the same way.
#include <algorithm>

#include "core/ootsfunction2007.h"
#include "render/wizard_panels.h"

namespace tessaro {

void SetMainImage(TtsProject07& project, const std::string& file, bool monochrome) {
  project.OrgMainimageFilename = file;
  project.MainimageFilename = file;
  project.HasMainImage = 1;
  project.MonochromeMainImage = monochrome ? 1 : 0;
}

bool ApplyPatternChoice(const TPatternChoice& choice, TtsProject07& project) {
  if (!choice.ShapesListed || !choice.PatternsListed) return false;
  if (choice.ShapeIndex < 0 || choice.PatternIndex < 0) return false;
  project.PatternGroup = choice.ShapeIndex + 1;
  project.PatternIndex = choice.PatternIndex + 1;
  return true;
}

int StoredBorderSize(int box) { return std::clamp(box, 0, kMaxBorderSize); }

std::string PercentLabel(int value) { return std::to_string(value) + "%"; }

std::string ProjectDirBoxText(const std::filesystem::path& folder) {
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

}  // namespace tessaro
