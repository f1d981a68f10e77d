// The map editors without their windows: the painting over the reduced main image,
// level buttons and brush sizes, pen, spray, fill and picker, the one-step undo and
// redo, the composite the window shows, saving and loading the painting, and "Apply".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/layers.h"
#include "engine/map_editing.h"
#include "engine/map_painting.h"
#include "image/bmp_codec.h"
#include "image/imgfn_fixtures.h"
#include "image/jpeg_codec.h"
#include "image/random.h"
#include "support/temp_dir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using testing::AllPixels;
using testing::SamePixels;

// These tests drive TMapEditor through the same calls its window would make. Clear or Open build a
// painting from a main image. SelectLevel, SelectTool and SelectBrushSize set what the next
// MouseDown and MouseMove do, and the tests read the result back pixel by pixel as levels through
// PaintedLevel. Each TEST_F gets a fresh Priority editor, a one-colour 1024 by 768 main image, a
// random source seeded with 7 so spray dots repeat from run to run, and a temporary folder for
// saved and loaded files. Only the Display, Apply and picker tests pin exact pixel values; the
// rest compare levels.
constexpr TColor32 kWhite = 0xFFFFFFFFu;

// A single solid colour keeps every composite pixel predictable, so Display expectations can be
// worked out by hand.
TBitmap32 MainImage(int w, int h) {
  TBitmap32 b(w, h);
  b.Clear(0xFF4080C0u);
  return b;
}

// Turns the painting's stored colour back into a level number, so tests compare levels and not
// colours.
int LevelAt(const TMapEditor& e, int x, int y) { return PaintedLevel(e.Painting().Pixel(x, y)); }

// Counts the painting's pixels of a level.
int CountLevel(const TMapEditor& e, int level) {
  int n = 0;
  for (int y = 0; y < e.Painting().Height(); ++y)
    for (int x = 0; x < e.Painting().Width(); ++x) n += LevelAt(e, x, y) == level;
  return n;
}

// Press then one move: the press alone draws nothing with the pen, so the move is what lays down
// the line.
void Stroke(TMapEditor& e, TPoint from, TPoint to, TRandom& rng) {
  e.MouseDown(from, rng);
  e.MouseMove(to, rng);
}

class MapEditorTest : public ::testing::Test {
 protected:
  TMapEditor editor{TMapKind::Priority};
  TBitmap32 main = MainImage(1024, 768);
  // A fixed seed makes the spray's scatter identical on every run, which keeps the spray
  // assertions stable.
  TRandom rng{7};
  testing_support::TempDir dir;
};

// Runs the same checks against both map kinds; Division starts on level 9 where Priority starts on
// 1, and an editor that was never cleared reports no live display.
TEST(MapEditorTexts, LevelTableCaptionsAndStartValues) {
  struct Case {
    TMapKind kind;
    const char* caption;
    const char* undo;
    const char* redo;
    int startLevel;
    const char* level7;
  } cases[] = {
      {TMapKind::Priority, "Priority Map Editor", "undo", "redo", 1, "7th Layer"},
      {TMapKind::Division, "Division Map Editor", "Undo", "Redo", 9, "1/4 Edge"},
  };
  for (const Case& k : cases) {
    TMapEditor e(k.kind);
    EXPECT_STREQ(MapEditorCaption(k.kind), k.caption);
    EXPECT_STREQ(MapUndoCaption(k.kind), k.undo);
    EXPECT_STREQ(MapRedoCaption(k.kind), k.redo);
    EXPECT_EQ(e.Level(), k.startLevel);
    EXPECT_EQ(e.Colour(), kMapLevelColours[std::size_t(k.startLevel)]);
    EXPECT_STREQ(MapLevelCaption(k.kind, 7), k.level7);
    // Level 11 is past the last button, and its caption comes back empty rather than failing.
    EXPECT_STREQ(MapLevelCaption(k.kind, 11), "");
    EXPECT_EQ(e.BrushSize(), 32);
    EXPECT_EQ(e.Tool(), mtPen);
    EXPECT_TRUE(e.ShowMainImage);
    EXPECT_FALSE(e.LiveDisplay());
  }
  EXPECT_STREQ(MapLevelCaption(TMapKind::Division, 9), "Full size");
  EXPECT_STREQ(MapLevelCaption(TMapKind::Division, 10), "Clear ");
  EXPECT_STREQ(MapLevelCaption(TMapKind::Priority, 1), "1st Layer");
  EXPECT_EQ(BrushSizeCaption(2), "2 px");
  EXPECT_EQ(BrushSizeCaption(32), "32 px");
}

// Invalid values must be refused without disturbing the current choice.
TEST_F(MapEditorTest, ButtonsTakeOnlyTheirValues) {
  EXPECT_TRUE(editor.SelectLevel(7));
  EXPECT_EQ(editor.Colour(), 0x800000u);  // navy
  EXPECT_TRUE(editor.SelectLevel(10));
  EXPECT_EQ(editor.Colour(), 0x000000u);
  // Each refused level leaves level 10 selected.
  for (int bad : {0, -1, 11}) EXPECT_FALSE(editor.SelectLevel(bad));
  EXPECT_EQ(editor.Level(), 10);
  for (int size : kMapBrushSizes) {
    EXPECT_TRUE(editor.SelectBrushSize(size));
    EXPECT_EQ(editor.BrushSize(), size);
  }
  // After the loop the last accepted size is 32, and the refused sizes 0, 3 and 64 must not change
  // it.
  for (int bad : {0, 3, 64}) EXPECT_FALSE(editor.SelectBrushSize(bad));
  EXPECT_EQ(editor.BrushSize(), 32);
}

TEST_F(MapEditorTest, ClearFitsTheMainImageAndPaintsWhite) {
  struct Case {
    int w, h, pw, ph;
  } cases[] = {{1024, 768, 512, 384}, {300, 1200, 128, 512}, {64, 48, 512, 384}};
  // The expected sizes are consistent with fitting within 512 by 512 and keeping the aspect ratio:
  // 1024 by 768 halves to 512 by 384, 300 by 1200 becomes 300·512/1200 = 128 by 512, and the small
  // 64 by 48 is scaled up to 512 by 384.
  for (const Case& k : cases) {
    TMapEditor e(TMapKind::Division);
    e.Clear(MainImage(k.w, k.h));
    SCOPED_TRACE(k.w);
    EXPECT_EQ(e.Background().Width(), k.pw);
    EXPECT_EQ(e.Background().Height(), k.ph);
    EXPECT_EQ(e.Painting().Width(), k.pw);
    EXPECT_EQ(e.Painting().Height(), k.ph);
    EXPECT_EQ(CountLevel(e, 9), k.pw * k.ph);
    EXPECT_FALSE(e.UndoEnabled());
    EXPECT_FALSE(e.RedoEnabled());
    EXPECT_TRUE(e.LiveDisplay());
  }
}

// An empty main image gives an empty painting; every tool must then be a no-op, and Save must
// return an error text.
TEST_F(MapEditorTest, WithoutAPaintingTheToolsDoNothing) {
  editor.Clear(TBitmap32());
  EXPECT_TRUE(editor.Painting().Empty());
  for (TMapTool tool : {mtPen, mtSpray, mtFill, mtPicker}) {
    editor.SelectTool(tool);
    Stroke(editor, {1, 1}, {5, 5}, rng);
  }
  EXPECT_FALSE(editor.UndoEnabled());
  EXPECT_TRUE(editor.Display().Empty());
  EXPECT_FALSE(editor.Save(dir / "empty.bmp").empty());
}

// Open builds the painting only on the first call; later opens reuse it until MainImageChanged
// resets the editor.
TEST_F(MapEditorTest, OpenStartsOnceUntilANewMainImage) {
  editor.Open(main);
  EXPECT_TRUE(editor.Initialised());
  EXPECT_TRUE(editor.LiveDisplay());
  editor.SelectLevel(3);
  Stroke(editor, {10, 10}, {100, 10}, rng);
  TBitmap32 applied;
  editor.Apply(applied);
  EXPECT_TRUE(editor.MapInUse());
  EXPECT_FALSE(editor.LiveDisplay());

  // The editor is not told the image changed, so it keeps the old 512 by 384 painting and ignores
  // the new size.
  editor.Open(MainImage(400, 400));  // the same main image as far as the editor knows
  EXPECT_GT(CountLevel(editor, 3), 0) << "the painting is kept between openings";
  EXPECT_EQ(editor.Painting().Width(), 512);
  editor.Close();
  EXPECT_FALSE(editor.LiveDisplay());

  // After the reset a square 400 by 400 image fits to 512 by 512, and the old strokes are gone.
  editor.MainImageChanged();
  EXPECT_FALSE(editor.Initialised());
  EXPECT_FALSE(editor.MapInUse());
  editor.Open(MainImage(400, 400));
  EXPECT_EQ(CountLevel(editor, 3), 0);
  EXPECT_EQ(editor.Painting().Width(), 512);
  EXPECT_EQ(editor.Painting().Height(), 512);
}

// Brush 8 gives a band of about 4 pixels either side of the line. Rows 47 and 53 are painted, row
// 60 is not, and on the vertical leg column 122 is painted but 130 is not.
TEST_F(MapEditorTest, PenDrawsALineOfTheBrushWidthInTheLevelColour) {
  editor.Clear(main);
  editor.SelectLevel(3);
  editor.SelectBrushSize(8);
  editor.MouseDown({20, 50}, rng);
  EXPECT_EQ(CountLevel(editor, 3), 0) << "a press alone draws nothing with the pen";
  editor.MouseMove({120, 50}, rng);
  // The second leg must start from 120,50, where the last move ended; {20,150} staying blank shows
  // it did not start from the press point.
  editor.MouseMove({120, 150}, rng);  // the position follows the mouse
  struct Probe {
    int x, y, level;
  } probes[] = {{30, 50, 3}, {70, 53, 3}, {70, 47, 3}, {70, 60, 9}, {120, 100, 3}, {122, 100, 3},
                {130, 100, 9}, {20, 150, 9}};
  for (const Probe& p : probes) EXPECT_EQ(LevelAt(editor, p.x, p.y), p.level) << p.x << "," << p.y;
  EXPECT_TRUE(editor.UndoEnabled());
  EXPECT_FALSE(editor.RedoEnabled());
}

// The editor keeps one step in each direction. A new stroke clears redo, and undoing it returns
// only to the state just before it, never to the blank painting.
TEST_F(MapEditorTest, UndoAndRedoKeepExactlyOneStep) {
  editor.Clear(main);
  editor.SelectBrushSize(4);
  const TBitmap32 blank = editor.Painting();
  editor.SelectLevel(2);
  Stroke(editor, {10, 10}, {200, 10}, rng);
  const TBitmap32 first = editor.Painting();
  editor.SelectLevel(5);
  // The window's enabled states and paintings after each action, in order.
  struct Step {
    const char* action;
    const TBitmap32* expected;  // null: the second stroke's painting
    bool undo, redo;
  } steps[] = {
      {"undo", &blank, false, true},
      {"redo", &first, true, false},
      {"stroke", nullptr, true, false},
      {"undo", &first, false, true},  // only the state before the new stroke comes back
      {"undo", &first, false, true},  // a second undo has nothing left
      {"redo", nullptr, true, false},
      {"redo", nullptr, true, false},
  };
  TBitmap32 second;
  // The expected painting for a null entry is the one captured right after the second stroke.
  for (const Step& s : steps) {
    const std::string action = s.action;
    if (action == "undo") editor.UndoStep();
    if (action == "redo") editor.RedoStep();
    if (action == "stroke") {
      Stroke(editor, {10, 100}, {200, 100}, rng);
      second = editor.Painting();
    }
    SCOPED_TRACE(action);
    EXPECT_TRUE(SamePixels(editor.Painting(), s.expected ? *s.expected : second));
    EXPECT_EQ(editor.UndoEnabled(), s.undo);
    EXPECT_EQ(editor.RedoEnabled(), s.redo);
  }
  EXPECT_GT(CountLevel(editor, 2), 0);
  EXPECT_GT(CountLevel(editor, 5), 0);
}

// A spray press paints at once and adds an undo step, unlike the pen.
TEST_F(MapEditorTest, SprayScattersLevelDotsAroundThePoint) {
  editor.Clear(main);
  editor.SelectLevel(6);
  editor.SelectTool(mtSpray);
  editor.SelectBrushSize(16);
  editor.MouseDown({100, 100}, rng);
  EXPECT_TRUE(editor.UndoEnabled());
  editor.MouseMove({300, 200}, rng);
  // 16 × 0.65 = 10.4, rounded to a radius of 10; every level-6 dot must lie strictly within 10
  // pixels of the press or the move point.
  const double radius = std::nearbyint(16 * 0.65);
  int near1 = 0, near2 = 0;
  for (int y = 0; y < editor.Painting().Height(); ++y)
    for (int x = 0; x < editor.Painting().Width(); ++x) {
      const int level = LevelAt(editor, x, y);
      ASSERT_TRUE(level == 9 || level == 6) << x << "," << y;
      if (level != 6) continue;
      // A dot between the two points would fail here, so a move sprays only at its end point and
      // not along the path.
      const bool inFirst = std::hypot(x - 100, y - 100) < radius;
      const bool inSecond = std::hypot(x - 300, y - 200) < radius;
      EXPECT_TRUE(inFirst || inSecond) << x << "," << y;
      near1 += inFirst;
      near2 += inSecond;
    }
  EXPECT_GT(near1, 0);
  EXPECT_GT(near2, 0);
}

// The wall is drawn past both edges, from y −5 to 400, so it cuts all 384 rows and the fill cannot
// leak round it.
TEST_F(MapEditorTest, FillTakesTheConnectedRegionOnly) {
  editor.Clear(main);
  editor.SelectLevel(8);
  editor.SelectBrushSize(2);
  Stroke(editor, {256, -5}, {256, 400}, rng);  // a wall across the painting
  editor.SelectLevel(7);
  editor.SelectTool(mtFill);
  editor.MouseDown({10, 10}, rng);
  EXPECT_EQ(LevelAt(editor, 0, 0), 7);
  EXPECT_EQ(LevelAt(editor, 250, 383), 7);
  EXPECT_EQ(LevelAt(editor, 256, 100), 8);
  EXPECT_EQ(LevelAt(editor, 300, 100), 9);
  EXPECT_EQ(LevelAt(editor, 511, 383), 9);
  const int filled = CountLevel(editor, 7);
  editor.UndoStep();
  EXPECT_EQ(CountLevel(editor, 7), 0);
  editor.RedoStep();
  EXPECT_EQ(CountLevel(editor, 7), filled);

  // Outside the painting: nothing, not even an undo step.
  editor.UndoStep();
  // Both points are just outside: x −1, and y 384, which equals the painting's height. After the
  // undo above there is no undo step left, and these presses must not create one.
  editor.MouseDown({-1, 10}, rng);
  editor.MouseDown({10, 384}, rng);
  EXPECT_FALSE(editor.UndoEnabled());
  EXPECT_EQ(CountLevel(editor, 7), 0);
}

// The picker matches a pixel's colour to a level and selects that level.
TEST_F(MapEditorTest, PickerPressesTheLevelOfTheColourUnderIt) {
  // A painting from a drawing program: the level colours and two others.
  const TColor32 colours[] = {kWhite, 0xFFFF0000u /* red */, 0xFF000000u, 0xFF123456u,
                              0xFF000080u /* navy */, 0xFF00FF00u /* lime */, 0x00FFFF00u /* yellow, alpha 0 */,
                              0xFFFE0000u /* nearly red */};
  // The expected levels show an exact match: 0xFF123456 and nearly red fall to 9, not to the 4
  // selected before each press. Yellow with alpha 0 still gives 6, so alpha is not compared.
  const int expected[] = {9, 3, 10, 9, 7, 2, 6, 9};
  TBitmap32 painting(int(std::size(colours)), 1);
  for (int x = 0; x < painting.Width(); ++x) painting.SetPixel(x, 0, colours[x]);
  SaveBmp32(painting, dir / "levels.bmp", 2835);
  ASSERT_EQ(editor.Load(dir / "levels.bmp"), "");
  editor.SelectTool(mtPicker);
  for (int x = 0; x < painting.Width(); ++x) {
    editor.SelectLevel(4);
    editor.MouseDown({x, 0}, rng);
    EXPECT_EQ(editor.Level(), expected[x]) << "pixel " << x;
    EXPECT_EQ(editor.Colour(), kMapLevelColours[std::size_t(expected[x])]);
  }
  editor.SelectLevel(4);
  // The x equal to the width is one column past the edge, so level 4 must stay selected.
  editor.MouseDown({painting.Width(), 0}, rng);
  EXPECT_EQ(editor.Level(), 4) << "outside the painting nothing is picked";
}

// Level 10 paints black and untouched pixels are white, so both the blended and the plain
// composites can be checked.
TEST_F(MapEditorTest, DisplayShowsThePaintingOverTheImageOrAlone) {
  editor.Clear(main);
  editor.SelectLevel(10);
  editor.SelectBrushSize(8);
  Stroke(editor, {0, 20}, {511, 20}, rng);
  struct Case {
    bool show;
    TColor32 painted, blank;
  } cases[] = {
      // Black at alpha 150 over 0x4080C0, and white at alpha 150 over it.
      {true, 0xFF1A354Fu, 0xFFB0CBE5u},
      {false, 0xFF000000u, 0xFFFFFFFFu},
  };
  // The blended values are each channel of the main colour mixed with alpha 150. For example 0x40
  // × 105/255 ≈ 26 = 0x1A for black, and 0x40 + 191 × 150/255 ≈ 176 = 0xB0 for white.
  for (const Case& k : cases) {
    editor.ShowMainImage = k.show;
    const TBitmap32& shown = editor.Display();
    SCOPED_TRACE(k.show);
    ASSERT_EQ(shown.Width(), 512);
    ASSERT_EQ(shown.Height(), 384);
    EXPECT_EQ(shown.Pixel(100, 20), k.painted);
    EXPECT_EQ(shown.Pixel(100, 200), k.blank);
  }
  EXPECT_EQ(LevelAt(editor, 100, 20), 10) << "showing leaves the painting as it is";
}

TEST_F(MapEditorTest, SaveAndLoadKeepThePaintingOrSayWhyNot) {
  editor.Clear(main);
  editor.SelectLevel(4);
  Stroke(editor, {0, 0}, {300, 300}, rng);
  const TBitmap32 painted = editor.Painting();
  ASSERT_EQ(editor.Save(dir / "map.bmp"), "");

  // Back from the file, exactly.
  TMapEditor other(TMapKind::Priority);
  other.Clear(main);
  ASSERT_EQ(other.Load(dir / "map.bmp"), "");
  // Sampling every seventh pixel keeps the comparison quick while still covering the diagonal
  // stroke.
  for (int y = 0; y < 384; y += 7)
    for (int x = 0; x < 512; x += 7)
      ASSERT_EQ(PaintedLevel(other.Painting().Pixel(x, y)), PaintedLevel(painted.Pixel(x, y))) << x << "," << y;

  // Files that cannot be used change nothing.
  TBitmap32 grey(8, 8);
  grey.Clear(0xFF808080u);
  SaveJpeg(grey, dir / "photo.jpg", 90, false);
  {
    std::ofstream bad(dir / "damaged.bmp", std::ios::binary);
    bad << "BM this is not a bitmap";
  }
  // A folder named like a BMP checks that Load tells a directory apart from a missing file.
  fs::create_directories(dir / "folder.bmp");
  struct Case {
    fs::path file;
    const char* says;
  } cases[] = {
      {dir / "photo.jpg", "not a BMP"},
      {dir / "damaged.bmp", "cannot be decoded"},
      {dir / "missing.bmp", "does not exist"},
      {dir / "folder.bmp", "not a file"},
  };
  // Each failure must return its own reason and leave the painting from before the call in place.
  for (const Case& k : cases) {
    const std::string error = editor.Load(k.file);
    SCOPED_TRACE(k.file.string());
    EXPECT_NE(error.find(k.says), std::string::npos) << error;
    EXPECT_TRUE(SamePixels(editor.Painting(), painted));
  }
  EXPECT_FALSE(editor.Save(dir / "no" / "such" / "folder" / "map.bmp").empty());

  // A painting of another size replaces this one at its own size; undo takes it back.
  TBitmap32 small(40, 30);
  small.Clear(0xFF008000u);  // green, level 8
  SaveBmp32(small, dir / "small.bmp", 2835);
  ASSERT_EQ(editor.Load(dir / "small.bmp"), "");
  EXPECT_EQ(editor.Painting().Width(), 40);
  EXPECT_EQ(CountLevel(editor, 8), 40 * 30);
  EXPECT_EQ(editor.Display().Width(), 40);
  editor.UndoStep();
  EXPECT_TRUE(SamePixels(editor.Painting(), painted));
}

// The expected greys 0x9E, 0x7E and 0x1E for levels 9, 7 and 1 each equal 16 times the level plus
// 14.
TEST_F(MapEditorTest, ApplyGivesTheCodesTheEngineReads) {
  editor.Clear(main);
  TBitmap32 map;
  EXPECT_EQ(editor.Apply(map), 0);
  ASSERT_EQ(map.Width(), 512);
  ASSERT_EQ(map.Height(), 384);
  // A blank painting is all level 9, and Apply returns 0 for it.
  EXPECT_TRUE(AllPixels(map, 0x009E9E9Eu));
  EXPECT_EQ(MapLevelAt(map, 4000, 3000, {3999, 2999}), 9);

  editor.Open(main);
  editor.SelectLevel(7);
  editor.SelectTool(mtFill);
  editor.MouseDown({5, 5}, rng);
  editor.SelectTool(mtPen);
  editor.SelectLevel(1);
  editor.SelectBrushSize(16);
  Stroke(editor, {100, 100}, {200, 100}, rng);
  editor.Apply(map);
  EXPECT_EQ(map.Pixel(5, 5), 0x007E7E7Eu);
  EXPECT_EQ(map.Pixel(150, 100), 0x001E1E1Eu);
  // MapLevelAt scales full-size coordinates down to the painting. 150·4000/512 = 1171 and
  // 100·3000/384 = 781 land back on painting pixel 150,100, inside the level-1 stroke, while the
  // far corner lies in the level-7 fill.
  EXPECT_EQ(MapLevelAt(map, 4000, 3000, {150 * 4000 / 512, 100 * 3000 / 384}), 1);
  EXPECT_EQ(MapLevelAt(map, 4000, 3000, {3999, 2999}), 7);
  EXPECT_TRUE(editor.MapInUse());
}

}  // namespace
}  // namespace tessaro
