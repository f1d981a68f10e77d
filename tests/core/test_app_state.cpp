// Start-up of the process-wide state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "library/app_state.h"

namespace tessaro {
namespace {

using testing_support::TempDir;
using testing_support::WriteBytes;

// Two distinct curves, so the tests can tell whether default.ehc and default.amc each landed in
// their own field and not in the other one.
const TCurvePoints kEnhance = {{{0, 30}, {64, 30}, {128, 60}, {192, 30}, {255, 30}}};
const TCurvePoints kAlpha = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}};

// With an empty install folder, start-up must still succeed. The pattern definitions stay absent,
// both editor curves stay zero-filled, and the project and view take their built-in defaults:
// mosaic width 1024 and tool mode 5.
TEST(AppState, StartsWithoutAnyInstallFiles) {
  TempDir app;  // an empty install folder
  TAppState state;
  InitializeAppState(state, app.path());
  EXPECT_EQ(state.AppDir, app.path());
  EXPECT_FALSE(state.PatternDefinitions.has_value());
  EXPECT_EQ(state.CurrentEnhanceCurve, TCurvePoints{});
  EXPECT_EQ(state.CurrentAlphaCurve, TCurvePoints{});
  EXPECT_EQ(state.CurrentProject.MosaicWidth, 1024);
  EXPECT_EQ(state.CurrentProject.StageFlags, 0);
  EXPECT_EQ(state.ViewOriginX, 0);
  EXPECT_EQ(state.ViewOriginY, 0);
  EXPECT_EQ(state.ToolMode, 5);
  EXPECT_EQ(state.PenPictureIndex, 0);
  // Pointers let one loop check all seven bitmaps, which must start with no pixels.
  for (const TBitmap32* b : {&state.ViewCache, &state.OutputBitmap, &state.MainImage, &state.PriorityMap,
                             &state.DivisionMap, &state.PictureBitmap, &state.DrawBitmap})
    EXPECT_TRUE(b->Empty());
  EXPECT_TRUE(state.RenderCellImgList.empty());
}

TEST(AppState, ReadsTheDefaultCurvesAndPatternDefinitions) {
  TempDir app;
  // The file uses CRLF line endings and lower-case names. The lookups below ask for "MASK1" and
  // "MaskName", so section and key lookups are expected to ignore both the line endings and case.
  WriteBytes(app / "masks/patterndefine.ini", "[brief]\r\nmaskcount=2\r\n[mask1]\r\nmaskname=Square\r\n");
  std::filesystem::create_directories(app / "config/enhance");
  WriteCurveFile(app / "config/enhance/default.ehc", kEnhance);
  WriteCurveFile(app / "config/enhance/default.amc", kAlpha);

  TAppState state;
  InitializeAppState(state, app.path());
  ASSERT_TRUE(state.PatternDefinitions.has_value());
  EXPECT_EQ(state.PatternDefinitions->ReadInteger("brief", "maskcount", 0), 2);
  EXPECT_EQ(state.PatternDefinitions->ReadString("MASK1", "MaskName", ""), "Square");
  EXPECT_EQ(state.CurrentEnhanceCurve, kEnhance);
  EXPECT_EQ(state.CurrentAlphaCurve, kAlpha);
  // The project keeps its own defaults; the editor's curves are separate.
  const TCurvePoints projectEnhance = state.CurrentProject.EnhanceCurvePoints;
  // The project's curve stays at kDefaultEnhanceCurvePoints even though default.ehc holds
  // kEnhance, so loading the defaults must touch only the editor's curves.
  EXPECT_EQ(projectEnhance, kDefaultEnhanceCurvePoints);
}

TEST(AppState, UnreadablePatternDefinitionsCountAsMissing) {
  TempDir app;
  // A folder sitting at the ini file's path must neither throw nor leave a half-read definition
  // set; it counts the same as no file.
  std::filesystem::create_directories(app / "masks/patterndefine.ini");  // a folder
  TAppState state;
  InitializeAppState(state, app.path());
  EXPECT_FALSE(state.PatternDefinitions.has_value());
}

// A second initialisation must reset every field, including ones the new folder has no file for.
// Otherwise the pattern definitions and the enhance curve would survive from the first folder.
TEST(AppState, InitialisingAgainStartsFromScratch) {
  TempDir full, empty;
  WriteBytes(full / "masks/patterndefine.ini", "[brief]\r\nmaskcount=1\r\n");
  std::filesystem::create_directories(full / "config/enhance");
  WriteCurveFile(full / "config/enhance/default.ehc", kEnhance);

  TAppState state;
  InitializeAppState(state, full.path());
  // These edits touch view, tool, project, bitmap and list state, so each kind of field is shown
  // to be reset.
  state.ViewOriginX = 300;
  state.ToolMode = 1;
  state.CurrentProject.StageFlags = kStageCellsAssigned;
  state.CurrentProject.Projectpath = "/somewhere";
  state.MainImage.SetSize(4, 3);
  state.RenderCellImgList = {"a.jpg", "b.jpg"};

  InitializeAppState(state, empty.path());
  EXPECT_EQ(state.AppDir, empty.path());
  EXPECT_FALSE(state.PatternDefinitions.has_value());
  EXPECT_EQ(state.CurrentEnhanceCurve, TCurvePoints{});
  EXPECT_EQ(state.ViewOriginX, 0);
  EXPECT_EQ(state.ToolMode, 5);
  EXPECT_EQ(state.CurrentProject.StageFlags, 0);
  EXPECT_EQ(state.CurrentProject.Projectpath, "");
  EXPECT_TRUE(state.MainImage.Empty());
  EXPECT_TRUE(state.RenderCellImgList.empty());
}

// A default-constructed TRandom gives a fixed sequence. If the state's generator gave the same
// first four values, it would not have been reseeded.
TEST(AppState, GeneratorIsSeededFromTheClock) {
  TempDir app;
  TAppState a;
  InitializeAppState(a, app.path());
  TRandom unseeded;
  std::uint32_t seeded[4], fixed[4];
  for (int i = 0; i < 4; ++i) {
    seeded[i] = a.Rng.Next32();
    fixed[i] = unseeded.Next32();
  }
  EXPECT_FALSE(std::equal(seeded, seeded + 4, fixed));
}

// The directory must be absolute, contain this test binary, and carry no trailing separator, so
// callers can append names with "/".
TEST(ExecutableDir, IsTheFolderHoldingThisTestProgram) {
  const std::filesystem::path dir = ExecutableDir();
  EXPECT_TRUE(dir.is_absolute());
  EXPECT_TRUE(std::filesystem::exists(dir / "tessaro_test_core_app_state"));
  EXPECT_NE(dir.string().back(), '/');
}

// Where each layout keeps the data: the build tree and an installed folder beside the
// programs, a package in ../share/tessaro; a folder holding the data wins over one beside.
TEST(InstallDataDir, FindsTheDataOfEachLayout) {
  // patternFiles lists the files to create; programDir is the folder the program is taken to run
  // from, and expected is the data folder that must be found.
  struct Case {
    const char* name;
    std::vector<std::string> patternFiles;  // relative to the root
    std::string programDir;
    std::string expected;
  };
  const Case cases[] = {
      {"folder install", {"app/masks/patterndefine.ini"}, "app", "app"},
      {"package layout", {"usr/share/tessaro/masks/patterndefine.ini"}, "usr/bin", "usr/share/tessaro"},
      {"both: the program's own folder wins",
       {"usr/bin/masks/patterndefine.ini", "usr/share/tessaro/masks/patterndefine.ini"},
       "usr/bin",
       "usr/bin"},
      {"no data anywhere: the program's folder", {}, "usr/bin", "usr/bin"},
      {"a share folder without patterns is not the data", {"usr/share/tessaro/masks/other.ini"}, "usr/bin", "usr/bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh root per case keeps files from one layout out of the next.
    TempDir root;
    std::filesystem::create_directories(root.path() / c.programDir);
    for (const std::string& file : c.patternFiles) {
      std::filesystem::create_directories((root.path() / file).parent_path());
      // Only the presence of masks/patterndefine.ini matters; the last case shows that another
      // file in masks is not enough.
      std::ofstream(root.path() / file) << "[x]\n";
    }
    // Both sides are normalised so a result spelled usr/bin/../share/tessaro compares equal to
    // usr/share/tessaro.
    EXPECT_EQ(InstallDataDir(root.path() / c.programDir).lexically_normal(),
              (root.path() / c.expected).lexically_normal());
  }
}

}  // namespace
}  // namespace tessaro
