// Division and priority maps from paintings: the map editors' "Apply" (level colours
// to the codes the layer builder reads), reading a painting saved as a BMP file, and
// the copies of the engine maps kept in a project folder.
//
// A painting holds, per pixel, one of the ten level colours or any other colour.
// "Apply" gives each connected region of a level colour that level's code; since no
// code is a level colour, that is the same as giving every pixel of a level colour
// its code, which is how it is done here. The level colour is recognised by its red,
// green and blue alone: the editors show the painting with alpha 150 or 255, and a
// BMP from another program has any alpha. Other colours keep their red, green and
// blue and become opaque, so they read as no level (-1) even where a drawing program
// smoothed an edge into the grey of a code.
//
// Errors. LoadMapPainting returns its failure in Error, for the map editors to show.
// The project-folder copies raise instead (std::filesystem::filesystem_error on
// writing, std::runtime_error for a map file that does not decode), so a render job
// stops rather than building cells from a wrong map.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "image/bitmap32.h"

namespace tessaro {

struct TAppState;

// The editors' level colours as canvas colours 0x00BBGGRR, index = level (1..10):
// blue, lime, red, fuchsia, aqua, yellow, navy, green, white, black.
inline constexpr std::array<TCanvasColor, 11> kMapLevelColours = {
    0,        0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF, 0xFFFF00,
    0x00FFFF, 0x800000, 0x008000, 0xFFFFFF, 0x000000};

// The code "Apply" writes for a level, a map pixel with alpha 0: 0x001E1E1E for 1 ...
// 0x009E9E9E for 9, 0x00FEFEFE for 10; 0 for any other level.
constexpr TColor32 MapLevelCode(int level) {
  if (level == 10) return 0x00FEFEFEu;
  if (level < 1 || level > 9) return 0;
  const TColor32 v = TColor32(0x0E + 0x10 * level);
  return (v << 16) | (v << 8) | v;
}

// The level (1..10) whose colour the pixel's red, green and blue are; -1 for none.
int PaintedLevel(TColor32 pixel);

// "Apply": map := painting with every level colour replaced by its code (see above).
// map may be painting itself. Returns the number of pixels of other colours.
std::int64_t ApplyMapPainting(const TBitmap32& painting, TBitmap32& map);

struct TMapPaintingResult {
  TBitmap32 Map;                 // the engine map; empty when Error is set
  std::int64_t OtherPixels = 0;  // pixels of no level colour (they read -1)
  std::string Error;             // names the file and says why it cannot be used
};

// Reads a map painting saved as a BMP file (as the editors' "Save " writes it, or
// from any drawing program) and applies it. A missing file, a file that is not a
// BMP picture (a JPEG cannot keep the exact level colours) or one that cannot be
// decoded gives an Error and no map.
TMapPaintingResult LoadMapPainting(const std::filesystem::path& file);

// The painting itself, as the editors' "Load" takes it: the same checks as
// LoadMapPainting. Returns the error text (painting untouched) or "" with painting
// replaced by the file's picture at its own size.
std::string ReadMapPainting(const std::filesystem::path& file, TBitmap32& painting);

// The engine maps as a project folder keeps them, 32-bit BMP files holding the codes
// exactly, so that a project resumed in a new run builds its cells from the same maps.
// project.TS8 has no byte for UsePriorityMap and UseDivisionMap, so a map file in the
// folder is also what records that the project uses that map.
inline constexpr const char* kPriorityMapFileName = "prioritymap.bmp";
inline constexpr const char* kDivisionMapFileName = "divisionmap.bmp";

// Writes PriorityMap / DivisionMap into the project folder (CurrentProject.Projectpath)
// for each map the project uses (UsePriorityMap / UseDivisionMap set and the map not
// empty), each through a temporary file renamed over the target. Raises
// std::filesystem::filesystem_error when a file cannot be written or the project has
// no folder.
void SaveProjectMaps(const TAppState& state);

// For each map file in the project folder: the map := the file's content and its
// Use flag := 1. Maps without a file, and their flags, stay as they are (the desktop
// program's maps in memory). Raises std::runtime_error naming the file when it cannot
// be decoded.
void LoadProjectMaps(TAppState& state);

}  // namespace tessaro
