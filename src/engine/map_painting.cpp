// Map paintings to engine maps, and the project folder's copies of the maps.
#include "engine/map_painting.h"

#include <stdexcept>
#include <system_error>

#include "library/app_state.h"
#include "core/file_io.h"
#include "core/quoted.h"
#include "image/bmp_codec.h"
#include "image/picture_files.h"

namespace tessaro {

namespace {

// The resolution written into saved map files, turned into pixels per metre for the BMP header.
constexpr int kMapFileDpi = 72;

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// Pairs a map's file name with pointers to its Use flag in the project and its bitmap in the
// state, so saving and loading treat both maps with one loop body.
struct TProjectMap {
  const char* FileName;
  std::uint8_t TtsProject07::*Used;
  TBitmap32 TAppState::*Map;
};
constexpr TProjectMap kProjectMaps[] = {
    {kPriorityMapFileName, &TtsProject07::UsePriorityMap, &TAppState::PriorityMap},
    {kDivisionMapFileName, &TtsProject07::UseDivisionMap, &TAppState::DivisionMap},
};

// Only SaveProjectMaps reaches the throw: LoadProjectMaps returns early when the folder is empty.
std::filesystem::path MapFile(const TAppState& state, const char* name) {
  const std::string& folder = state.CurrentProject.Projectpath;
  if (folder.empty())
    throw std::filesystem::filesystem_error(
        "project folder not set", std::make_error_code(std::errc::no_such_file_or_directory));
  return std::filesystem::path(folder) / name;
}

}  // namespace

// Alpha is masked off on both sides, so blue at alpha 150 and at alpha 255 both match level 1. The
// first match in level order wins.
int PaintedLevel(TColor32 pixel) {
  const TColor32 rgb = pixel & 0x00FFFFFFu;
  for (int level = 1; level <= 10; ++level)
    if ((CanvasToColor32(kMapLevelColours[std::size_t(level)]) & 0x00FFFFFFu) == rgb) return level;
  return -1;
}

// The result is built in a separate bitmap and moved in at the end, which is what lets map be the
// painting itself. A blue pixel becomes MapLevelCode(1) = 0x001E1E1E.
std::int64_t ApplyMapPainting(const TBitmap32& painting, TBitmap32& map) {
  const int w = painting.Width(), h = painting.Height();
  TBitmap32 out(w, h);
  std::int64_t others = 0;
  for (int y = 0; y < h; ++y) {
    const TColor32* src = painting.ScanLine(y);
    TColor32* dst = out.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int level = PaintedLevel(src[x]);
      if (level > 0) {
        dst[x] = MapLevelCode(level);
      } else {
        // Forcing alpha to 0xFF keeps these pixels apart from every code, since all codes have
        // alpha 0.
        dst[x] = src[x] | 0xFF000000u;
        ++others;
      }
    }
  }
  map = std::move(out);
  return others;
}

// The checks run in order, and painting is assigned only after a non-empty decode, so any failure
// leaves it untouched.
std::string ReadMapPainting(const std::filesystem::path& file, TBitmap32& painting) {
  const std::string name = Quoted(file.string());
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return name + " does not exist";
  if (!IsFile(file)) return name + " is not a file";
  if (DetectPictureType(file) != kPictureBmp)
    return name +
           " is not a BMP picture; a map is painted in the level colours and saved as BMP "
           "(JPEG cannot keep the colours exact)";
  TBitmap32 read;
  if (!LoadBmp(read, file).Ok() || read.Empty())
    return name + " cannot be decoded: the BMP file is damaged or of an unknown kind";
  painting = std::move(read);
  return {};
}

TMapPaintingResult LoadMapPainting(const std::filesystem::path& file) {
  TMapPaintingResult result;
  TBitmap32 painting;
  result.Error = ReadMapPainting(file, painting);
  if (result.Error.empty()) result.OtherPixels = ApplyMapPainting(painting, result.Map);
  return result;
}

// A map whose Use flag is off, or that is empty, writes no file, so a later LoadProjectMaps does
// not mark it used.
void SaveProjectMaps(const TAppState& state) {
  for (const TProjectMap& m : kProjectMaps) {
    const TBitmap32& map = state.*m.Map;
    if (!(state.CurrentProject.*m.Used) || map.Empty()) continue;
    WriteFileAtomically(MapFile(state, m.FileName),
                        EncodeBmp32(map, DpiToPixelsPerMetre(kMapFileDpi)));
  }
}

// Priority is loaded before division, so a division file that fails to decode throws after the
// priority map and its flag have already been replaced.
void LoadProjectMaps(TAppState& state) {
  if (state.CurrentProject.Projectpath.empty()) return;
  for (const TProjectMap& m : kProjectMaps) {
    const std::filesystem::path file = MapFile(state, m.FileName);
    if (!IsFile(file)) continue;
    TBitmap32 map;
    if (!LoadBmp(map, file).Ok() || map.Empty())
      throw std::runtime_error("The project's map " + file.string() + " cannot be decoded");
    state.*m.Map = std::move(map);
    state.CurrentProject.*m.Used = 1;
  }
}

}  // namespace tessaro
