// Map level codes, map lookups, map paintings and the cell geometry helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/layers.h"
#include "engine/map_painting.h"
#include "image/jpeg_codec.h"
#include "layer_fixtures.h"

namespace tessaro {
namespace {

// Only the exact codes give a level: each of levels 1 to 9 is a grey with three equal channels,
// level 10 is 0x00FEFEFE, and alpha must be zero. A channel off by one, an opaque alpha, a grey
// between or outside the codes, black and white all read as -1.
TEST(MapLevels, ExactPixelValues) {
  const struct {
    TColor32 pixel;
    int level;
  } cases[] = {
      {0x001E1E1E, 1}, {0x002E2E2E, 2}, {0x003E3E3E, 3}, {0x004E4E4E, 4}, {0x005E5E5E, 5},
      {0x006E6E6E, 6}, {0x007E7E7E, 7}, {0x008E8E8E, 8}, {0x009E9E9E, 9}, {0x00FEFEFE, 10},
      {0xFF9E9E9E, -1},  // alpha counts: an opaque code is no level
      {0x009E9E9F, -1}, {0x00000000, -1}, {0x00FFFFFF, -1}, {0x000E0E0E, -1},
      {0x00AEAEAE, -1}, {0x001E1E2E, -1},
  };
  // Streams the pixel in hex, so a failure names the case that broke.
  for (const auto& c : cases) EXPECT_EQ(MapLevelOfPixel(c.pixel), c.level) << std::hex << c.pixel;
}

// A 512 x 384 map stands over a 4000 x 3000 mosaic, so a point scales by 512/4000 and 384/3000.
// For example (3999, 2999) gives 3999*512/4000 = 511 and 2999*384/3000 = 383, the last map pixel.
// Truncation keeps (-1, -1) on pixel 0, while -8 scales to -1 and falls outside.
TEST(MapLevels, LookupScalesToTheMapAndGuardsItsEdges) {
  // Level 2 everywhere, with distinct levels on the first and last pixels so that edge lookups
  // show which pixel was read.
  TBitmap32 map = engine_testing::Solid(512, 384, engine_testing::LevelCode(2));
  map.SetPixel(511, 383, engine_testing::LevelCode(6));
  map.SetPixel(0, 0, engine_testing::LevelCode(4));
  const struct {
    TPoint p;
    int level;
  } cases[] = {
      {{3999, 2999}, 6},   // the last mosaic pixel samples the last map pixel
      {{2000, 1500}, 2},
      {{0, 0}, 4},
      {{-1, -1}, 4},       // -1 x 512 div 4000 truncates to 0: still the first pixel
      {{-8, 100}, -1},     // left of the map
      {{100, -8}, -1},     // above it
      {{4000, 0}, -1},     // right of it
      {{0, 3000}, -1},     // below it
      {{INT32_MAX, INT32_MAX}, -1},
      {{INT32_MIN, 0}, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MapLevelAt(map, 4000, 3000, c.p), c.level) << c.p.X << "," << c.p.Y;
  // An empty map, or a mosaic width or height of zero or less, gives -1 instead of dividing by
  // that size.
  EXPECT_EQ(MapLevelAt(TBitmap32(), 4000, 3000, {10, 10}), -1);
  EXPECT_EQ(MapLevelAt(map, 0, 3000, {10, 10}), -1);
  EXPECT_EQ(MapLevelAt(map, 4000, -5, {10, 10}), -1);
}

// Division and priority lookups must each read their own map. Differing levels (8 and 3) would
// expose a swap.
TEST(MapLevels, EachLookupReadsItsOwnMap) {
  TAppState state;
  state.CurrentProject.MosaicWidth = 100;
  state.CurrentProject.MosaicHeight = 100;
  EXPECT_EQ(DivisionLevelAt(state, {5, 5}), -1);  // empty maps
  EXPECT_EQ(PriorityLevelAt(state, {5, 5}), -1);
  state.DivisionMap = engine_testing::Solid(10, 10, engine_testing::LevelCode(8));
  state.PriorityMap = engine_testing::Solid(10, 10, engine_testing::LevelCode(3));
  // The 10 x 10 map over a 100 x 100 mosaic turns (5, 5) into map pixel (0, 0).
  EXPECT_EQ(DivisionLevelAt(state, {5, 5}), 8);
  EXPECT_EQ(PriorityLevelAt(state, {5, 5}), 3);
  // With the map still set, a zero mosaic width alone makes the lookup fail.
  state.CurrentProject.MosaicWidth = 0;
  EXPECT_EQ(DivisionLevelAt(state, {5, 5}), -1);
}

// Every cell that shows reads a pixel of the map: its centre, clamped into its
// visible part.
TEST(MapLevels, CellsSampleTheirCentreClampedIntoTheVisiblePart) {
  // The marked pixel (511, 3) catches the half brick. Its centre x of 4000 clamps to 3999, which
  // gives column 511, and its y of 24 gives 24*384/3000 = 3.
  TBitmap32 map = engine_testing::Solid(512, 384, engine_testing::LevelCode(2));
  map.SetPixel(511, 383, engine_testing::LevelCode(6));
  map.SetPixel(0, 0, engine_testing::LevelCode(4));
  map.SetPixel(511, 3, engine_testing::LevelCode(7));
  const struct {
    const char* name;
    TRect cell;
    TPoint point;
    int level;
  } cases[] = {
      {"inside: the centre", MakeRect(100, 100, 148, 148), {124, 124}, 2},
      {"top-left at the last pixel", MakeRect(3999, 2999, 4047, 3047), {3999, 2999}, 6},
      {"half brick, centre on the right edge", MakeRect(3976, 0, 4024, 48), {3999, 24}, 7},
      {"half cell on the bottom edge", MakeRect(3990, 2976, 4038, 3024), {3999, 2999}, 6},
      {"half cell left of and above the mosaic", MakeRect(-40, -40, 8, 8), {0, 0}, 4},
      {"beyond the right edge: does not show", MakeRect(4000, 0, 4048, 48), {4024, 24}, -1},
      {"above the mosaic: does not show", MakeRect(0, -48, 48, 0), {24, -24}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A cell with no visible part keeps its unclamped centre, but its level is -1.
    EXPECT_EQ(MapSamplePoint(c.cell, 4000, 3000), c.point);
    EXPECT_EQ(MapLevelOfCell(map, 4000, 3000, c.cell), c.level);
  }
}

// ---- "Apply": paintings to maps -------------------------------------------------------------

TEST(MapPainting, LevelColoursBecomeCodesWhateverTheirAlpha) {
  // The table ties each canvas colour to its level. The assertion checks it against
  // kMapLevelColours, so a change to the palette shows up here first.
  const struct {
    TColor32 rgb;  // 0x00RRGGBB of the canvas colour
    int level;
  } colours[] = {
      {0x0000FF, 1}, {0x00FF00, 2}, {0xFF0000, 3}, {0xFF00FF, 4}, {0x00FFFF, 5},
      {0xFFFF00, 6}, {0x000080, 7}, {0x008000, 8}, {0xFFFFFF, 9}, {0x000000, 10},
  };
  TBitmap32 painting(10, 3);
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(CanvasToColor32(kMapLevelColours[std::size_t(colours[i].level)]) & 0xFFFFFFu,
              colours[i].rgb);
    // The three rows carry the same colours with alpha 255, 0x96 and 0. Every row must give the
    // same code.
    painting.SetPixel(i, 0, colours[i].rgb | 0xFF000000u);  // as a 24-bit BMP loads
    painting.SetPixel(i, 1, colours[i].rgb | 0x96000000u);  // as the editor shows it
    painting.SetPixel(i, 2, colours[i].rgb);                // alpha 0
  }
  TBitmap32 map;
  // The return value counts pixels that are not a level colour. There are none here.
  EXPECT_EQ(ApplyMapPainting(painting, map), 0);
  // The map takes the painting's size.
  ASSERT_EQ(map.Width(), 10);
  ASSERT_EQ(map.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(map.Pixel(i, y), MapLevelCode(colours[i].level)) << i << "," << y;
      EXPECT_EQ(MapLevelOfPixel(map.Pixel(i, y)), colours[i].level);
    }
}

// White is the level 9 colour, so a cleared painting becomes code 0x009E9E9E everywhere.
TEST(MapPainting, ApplyAfterClearIsFullSizeEverywhere) {
  // "Clear" paints the whole painting white.
  const TBitmap32 cleared = engine_testing::Solid(512, 341, clWhite32);
  TBitmap32 map;
  EXPECT_EQ(ApplyMapPainting(cleared, map), 0);
  for (int y = 0; y < map.Height(); ++y)
    for (int x = 0; x < map.Width(); ++x) ASSERT_EQ(map.Pixel(x, y), 0x009E9E9Eu);
  // The last mosaic pixel maps to row 2999*341/3000 = 340, the map's last row. This checks that
  // the bottom row was converted too.
  EXPECT_EQ(MapLevelOfCell(map, 4000, 3000, MakeRect(3999, 2999, 4047, 3047)), 9);
}

// Pixels that are no level colour are kept as they are, not snapped to the nearest level.
TEST(MapPainting, OtherColoursAreKeptAndReadAsNoLevel) {
  TBitmap32 painting = engine_testing::Solid(6, 4, Color32(0, 0, 255));  // level 1
  const TColor32 others[] = {
      0xFF7F7F7F,  // a smoothed edge between two levels
      0x009E9E9E,  // the grey of a code, painted with alpha 0: still no level
      0xFF0000FE,  // almost blue
      0x40123456,
  };
  for (int i = 0; i < 4; ++i) painting.SetPixel(i, 2, others[i]);
  TBitmap32 map = painting;
  // The painting and the map are the same bitmap. Four pixels are not level colours, hence 4.
  EXPECT_EQ(ApplyMapPainting(map, map), 4);  // in place
  for (int i = 0; i < 4; ++i) {
    // Only RGB is compared, because the kept pixel's alpha need not survive.
    EXPECT_EQ(map.Pixel(i, 2) & 0xFFFFFFu, others[i] & 0xFFFFFFu) << i;
    EXPECT_EQ(MapLevelOfPixel(map.Pixel(i, 2)), -1) << i;
  }
  EXPECT_EQ(map.Pixel(5, 2), MapLevelCode(1));
  // With a 6 x 4 map over 600 x 400, (250, 200) reads pixel (2, 2), a kept colour, while (550,
  // 200) reads (5, 2) of level 1.
  EXPECT_EQ(MapLevelAt(map, 600, 400, {250, 200}), -1);
  EXPECT_EQ(MapLevelAt(map, 600, 400, {550, 200}), 1);

  TBitmap32 empty;
  // An empty painting yields an empty map and no other pixels.
  EXPECT_EQ(ApplyMapPainting(TBitmap32(), empty), 0);
  EXPECT_TRUE(empty.Empty());
}

TEST(MapPainting, LoadingAPaintingFile) {
  engine_testing::TempDir dir;
  TBitmap32 painting = engine_testing::Solid(32, 24, clWhite32);
  // Magenta is the level 4 colour. The remaining white is level 9.
  painting.FillRectS(MakeRect(0, 0, 16, 12), Color32(255, 0, 255));  // "1/32 Edge"
  painting.SetPixel(31, 23, Color32(10, 20, 30));
  painting.SaveToFileWithDPI(dir.path() / "division.bmp", 96);

  const TMapPaintingResult loaded = LoadMapPainting(dir.path() / "division.bmp");
  ASSERT_TRUE(loaded.Error.empty()) << loaded.Error;
  // Only the single odd pixel at (31, 23) counts as other.
  EXPECT_EQ(loaded.OtherPixels, 1);
  EXPECT_EQ(loaded.Map.Pixel(3, 3), MapLevelCode(4));
  EXPECT_EQ(loaded.Map.Pixel(20, 3), MapLevelCode(9));
  EXPECT_EQ(MapLevelOfPixel(loaded.Map.Pixel(31, 23)), -1);

  SaveJpeg(painting, dir.path() / "painting.jpg", 95, false);
  // The file starts like a BMP but holds no picture, so it fails at decoding rather than at the
  // type check.
  std::ofstream(dir.path() / "broken.bmp") << "BM not really";
  const struct {
    const char* file;
    const char* says;
  } bad[] = {
      {"missing.bmp", "does not exist"},
      {"painting.jpg", "is not a BMP picture"},
      {"broken.bmp", "cannot be decoded"},
      {"", "is not a file"},  // the folder itself
  };
  // Each failure names its cause in Error and leaves the map empty.
  for (const auto& b : bad) {
    const TMapPaintingResult r = LoadMapPainting(dir.path() / b.file);
    EXPECT_NE(r.Error.find(b.says), std::string::npos) << b.file << ": " << r.Error;
    EXPECT_TRUE(r.Map.Empty());
  }
}

// A project keeps the maps it uses in its folder, exact, for a later run.
TEST(MapPainting, ProjectMapsRoundTripThroughTheFolder) {
  engine_testing::TempDir dir;
  TAppState state;
  state.CurrentProject.Projectpath = dir.path().string();
  // Only a used map is written.
  state.CurrentProject.UsePriorityMap = 1;
  state.PriorityMap = engine_testing::Solid(8, 6, MapLevelCode(3));
  state.PriorityMap.SetPixel(7, 5, 0xFF9E9E9Eu);  // kept colour: stays no level
  state.DivisionMap = engine_testing::Solid(8, 6, MapLevelCode(7));  // not used: not saved
  SaveProjectMaps(state);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / kPriorityMapFileName));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / kDivisionMapFileName));

  // project.TS8 does not keep the flags: the file says the map is used.
  TAppState resumed;
  resumed.CurrentProject.Projectpath = dir.path().string();
  // With no division file, the map already in memory must stay.
  resumed.DivisionMap = engine_testing::Solid(2, 2, MapLevelCode(5));  // no file: kept
  LoadProjectMaps(resumed);
  // The use flags come from which files exist in the folder.
  EXPECT_EQ(resumed.CurrentProject.UsePriorityMap, 1);
  EXPECT_EQ(resumed.CurrentProject.UseDivisionMap, 0);
  ASSERT_EQ(resumed.PriorityMap.Width(), 8);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(resumed.PriorityMap.Pixel(x, y), state.PriorityMap.Pixel(x, y));
  EXPECT_EQ(resumed.DivisionMap.Pixel(1, 1), MapLevelCode(5));

  std::ofstream(dir.path() / kPriorityMapFileName, std::ios::trunc) << "BM damaged";
  // A damaged map file throws instead of loading partly.
  EXPECT_THROW(LoadProjectMaps(resumed), std::runtime_error);
  resumed.CurrentProject.Projectpath.clear();
  // An empty project path reaches the filesystem and throws.
  EXPECT_THROW(SaveProjectMaps(resumed), std::filesystem::filesystem_error);
}

TEST(CellGeometry, CentreAndDistance) {
  EXPECT_EQ(CellCentre(MakeRect(0, 0, 48, 48)), (TPoint{24, 24}));
  // The centre is the integer midpoint: (0+15)/2 = 7 and (0+13)/2 = 6.
  EXPECT_EQ(CellCentre(MakeRect(0, 0, 15, 13)), (TPoint{7, 6}));
  EXPECT_EQ(CellCentre(MakeRect(-15, -13, 0, 0)), (TPoint{-7, -6}));  // toward zero
  // Left plus right would overflow 32 bits here, yet the centre is still INT32_MAX - 1, so the
  // midpoint is found without that sum.
  EXPECT_EQ(CellCentre(MakeRect(INT32_MAX - 2, 0, INT32_MAX, 2)), (TPoint{INT32_MAX - 1, 1}));
  EXPECT_EQ(DistSq({0, 0}, {3, 4}), 25);
  EXPECT_EQ(DistSq({-3, 4}, {0, 0}), 25);
  // 1073741824 + 1073676289 = 2147418113, which still fits below INT32_MAX.
  EXPECT_EQ(DistSq({0, 0}, {32768, 32767}), 32768 * 32768 + 32767 * 32767);
  // 46341 squared is 2147488281, just past INT32_MAX, so the result is clamped.
  EXPECT_EQ(DistSq({0, 0}, {46341, 0}), INT32_MAX);  // saturates instead of wrapping
  // The coordinate difference itself overflows 32 bits and still saturates.
  EXPECT_EQ(DistSq({INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}), INT32_MAX);
}

}  // namespace
}  // namespace tessaro
