// The "Project Brief" of a panel's output page.
#include "panels/panel_fields.h"

namespace tessaro {

namespace {

constexpr const char* kRule = "================================";

}  // namespace

// The brief is built as display lines in a fixed order: file and size, the cell block, the library
// block, then two blank lines and a mode paragraph, each block closed by kRule. Every ticked
// library name is listed indented under its heading. Beginner and Advanced also get the selected
// total before that heading and the own-picture count after the names.
std::vector<std::string> ProjectSummaryLines(const TSummaryInput& in) {
  const bool master = in.Mode == TWizardMode::Master;
  std::vector<std::string> lines = {
      " New Mosaic Project",
      kRule,
      "  Main Image Source File: " + in.MainImageName,
      "  Mosaic Size: " + in.MosaicSize,
      kRule,
      "  Cell Size: " + in.CellWidth + " x " + in.CellHeight + " pixels",
      "  Cell Pattern: " + in.ShapeName + " " + in.PatternName,
      "  Cell Count: " + std::to_string(in.CellCount),
      kRule,
  };
  // The Master panel lists one library's rows, so it has no totals of its own.
  if (!master) lines.push_back("Total Selected Image Count " + std::to_string(in.SelectedPhotoTotal));
  lines.push_back("  Selected Image Libs");
  for (const std::string& name : in.TickedLibraries) lines.push_back("    " + name);
  if (!master) lines.push_back("  User Customized Images " + std::to_string(in.OwnPictureCount));
  lines.push_back(" ");
  lines.push_back(" ");
  lines.push_back("================Render Mode================");
  // The switch has no default, so a mode other than these three leaves the section with only its
  // header and closing lines.
  switch (in.Mode) {
    case TWizardMode::Beginner:
      lines.push_back(" You are running Beginner Mode.");
      lines.push_back(" All options using default value");
      break;
    case TWizardMode::Advanced:
      lines.push_back(" You are running Advanced Mode.");
      lines.push_back(" Using custom options to render your mosaic.");
      break;
    case TWizardMode::Master:
      lines.push_back(" You are running Master Mode.");
      lines.push_back(" Using your cell counts and cell options to render your mosaic.");
      break;
  }
  lines.push_back(kRule);
  lines.push_back(" If all information is correct, you can click <create photo mosaic> button now");
  return lines;
}

}  // namespace tessaro
