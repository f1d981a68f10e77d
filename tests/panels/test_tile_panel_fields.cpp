// The tile mosaic panel without its window: the canvas and tile sizes in physical
// units, the repair of the tile boxes, its controls into the working project, the
// summary, the picture test, the creation request, the tile library list, and a tile
// project created and drawn through the project API.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/project_record.h"
#include "engine/layers.h"
#include "image/jpeg_codec.h"
#include "library/photo_library.h"
#include "library/app_state.h"
#include "library/library_fixtures.h"
#include "render/project_api.h"
#include "render/support_job_fixture.h"
#include "panels/tile_panel_fields.h"
#include "support/temp_dir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Size fields at the given PPI on a 1000 x 800 mosaic; the tests check that the mosaic width and
// PPI pass through the tile calculation untouched.
TSizeFields AtPpi(int ppi) {
  TSizeFields f;
  f.OutputDPI = ppi;
  f.MosaicWidth = 1000;
  f.MosaicHeight = 800;
  return f;
}

TEST(TileSize, BoxesRepairThemselvesAndGiveTheCellInPixels) {
  // Each case holds the typed texts, the texts the boxes are repaired to, and the cell in pixels,
  // truncated: 10 mm at 50 PPI is 10 / 25.4 x 50 = 19.69, so 19. Empty, zero, negative or letter
  // input ends at the lower bounds of 5 mm, 0.2 inch or 5 pixels; the upper bounds are 48 inches
  // (2400 pixels at 50 PPI) and 14400 pixels.
  struct Case {
    TTileUnit unit;
    int ppi;
    std::string w, h;
    std::string shownW, shownH;
    int cellW, cellH;
  } cases[] = {
      {tuMm, 50, "10", "10", "10", "10", 19, 19},
      {tuMm, 100, "10", "10", "10", "10", 39, 39},
      {tuMm, 50, "3", "10", "5", "10", 9, 19},      // below 5 mm
      {tuMm, 50, "abc", "10", "5", "10", 9, 19},    // no number: "1", then the lower bound
      {tuMm, 50, "", "0", "5", "5", 9, 9},          // empty and zero
      {tuMm, 50, "0.", " 0 ", "5", "5", 9, 9},
      {tuMm, 72, "25.4", "-7", "25.4", "5", 72, 14},
      {tuInch, 72, "0.1", "0.2", "0.2", "0.2", 14, 14},
      {tuInch, 72, "", "abc", "0.2", "1", 14, 72},  // "1" inch is above the bound
      {tuInch, 50, "100", "1", "48", "1", 2400, 50},  // no tile beyond the largest canvas
      {tuPixels, 50, "12.7", "30", "12", "30", 12, 30},
      {tuPixels, 100, "3", "x1", "5", "5", 5, 5},
      {tuPixels, 50, "99999", "1e30", "14400", "14400", 14400, 14400},
  };
  for (const Case& k : cases) {
    TTileSizeInput in;
    in.Unit = k.unit;
    in.WidthText = k.w;
    in.HeightText = k.h;
    in.Current = AtPpi(k.ppi);
    const TTileSizeResult r = RecalcTileSize(in);
    SCOPED_TRACE(k.w + " x " + k.h + " unit " + std::to_string(k.unit) + " at " + std::to_string(k.ppi));
    EXPECT_EQ(r.WidthText, k.shownW);
    EXPECT_EQ(r.HeightText, k.shownH);
    EXPECT_EQ(r.Fields.CellWidth, k.cellW);
    EXPECT_EQ(r.Fields.CellHeight, k.cellH);
    // The pixel labels must be the decimal text of the same cell size that is stored in Fields.
    EXPECT_EQ(r.TileWidthPixels, std::to_string(k.cellW));
    EXPECT_EQ(r.TileHeightPixels, std::to_string(k.cellH));
    // The rest of the project's sizes are the caller's.
    EXPECT_EQ(r.Fields.MosaicWidth, 1000);
    EXPECT_EQ(r.Fields.OutputDPI, k.ppi);
  }
}

TEST(TileSize, AspectAndCountsFromThePattern) {
  TTSPattern pattern;
  pattern.LayerCount = 1;
  pattern.Layers[1].Enabled = 1;
  pattern.Layers[1].HorzFactor = 1;
  pattern.Layers[1].VertFactor = 1;
  TTileSizeInput in;
  in.Unit = tuPixels;
  in.WidthText = "20";
  in.HeightText = "15";
  in.Current = AtPpi(50);
  in.Current.MosaicWidth = 200;
  in.Current.MosaicHeight = 150;
  TTileSizeResult r = RecalcTileSize(in);
  // 20 / 15 = 1.3333, shown with four decimals; without a pattern no cell count is produced.
  EXPECT_EQ(r.Aspect, "Cell Aspect Ratio = 1.3333");
  EXPECT_TRUE(r.CellCount.empty()) << "no pattern, no count";

  // With a pattern the count must agree with counting on a project given the same size fields
  // through ApplySizeFields, and the per-layer text with DescribePatternCells.
  in.Pattern = &pattern;
  r = RecalcTileSize(in);
  TtsProject07 sized;
  ApplySizeFields(r.Fields, sized);
  EXPECT_EQ(r.Cells, CountPatternCells(sized, pattern));
  EXPECT_GT(r.Cells, 0);
  EXPECT_EQ(r.CellCount, std::to_string(r.Cells) + " cell images will be used to create final mosaic.");
  EXPECT_EQ(r.LayerCounts, DescribePatternCells(sized, pattern));
  EXPECT_FALSE(r.LayerCounts.empty());
}

// A canvas request over a 640 x 480 main image; ppiRow picks the resolution row, and the page
// boxes are not set here.
TTileMosaicSizeInput CanvasInput(TTileUnit unit, int ppiRow, std::string w, std::string h) {
  TTileMosaicSizeInput in;
  in.Unit = unit;
  in.ResolutionIndex = ppiRow;
  in.CanvasWidthText = std::move(w);
  in.CanvasHeightText = std::move(h);
  in.HasMainImage = true;
  in.MainImageWidth = 640;
  in.MainImageHeight = 480;
  return in;
}

TEST(TileMosaicSize, CanvasUnitsLimitsAndResolutions) {
  // 20 x 30 inch at 50 PPI is 1000 x 1500, laid out landscape as 1500 x 1000; 500 mm is 500 / 25.4
  // x 50 = 984.25, so 984; 2000 mm at row 3 (100 PPI) is cut to 48 inches, shown as 1219.2 mm,
  // 4800 pixels; a typed 1500.9 pixels stays in the box but counts as 1500, and 20000 is cut to
  // 14400; best fit shrinks a 1000 x 1000 canvas to the 4:3 of the main image, 1000 x 750.
  struct Case {
    TTileUnit unit;
    int ppiRow;
    TMainImageUse use;
    std::string w, h;
    std::string shownW, shownH;
    int mosaicW, mosaicH, ppi;
  } cases[] = {
      // 20 x 30 inch at 50 ppi, landscape, crop: 1500 x 1000 on one page.
      {tuInch, 0, muCropToFill, "20", "30", "20", "30", 1500, 1000, 50},
      {tuMm, 0, muCropToFill, "500", "500", "500", "500", 984, 984, 50},  // the defaults
      {tuMm, 3, muCropToFill, "2000", "254", "1219.2", "254", 4800, 1000, 100},  // 48 inches
      {tuInch, 1, muCropToFill, "60", "10", "48", "10", 3456, 720, 72},
      {tuPixels, 2, muCropToFill, "1500.9", "20000", "1500.9", "14400", 14400, 1500, 96},
      {tuPixels, 0, muBestFit, "1000", "1000", "1000", "1000", 1000, 750, 50},
      {tuInch, 0, muStretchToFill, "", "10", "", "10", 500, 0, 50},  // empty: 0.01 inch
      {tuInch, 9, muCropToFill, "2", "2", "2", "2", 100, 100, 50},  // unknown row: 50 PPI
  };
  for (const Case& k : cases) {
    TTileMosaicSizeInput in = CanvasInput(k.unit, k.ppiRow, k.w, k.h);
    in.MainImageUse = k.use;
    const TTileMosaicSizeResult r = RecalcMosaicSize(in);
    SCOPED_TRACE(k.w + " x " + k.h + " unit " + std::to_string(k.unit));
    ASSERT_EQ(r.Size.Status, TSizeStatus::Done) << r.Size.Error;
    EXPECT_EQ(r.Size.CustomWidthText, k.shownW);
    EXPECT_EQ(r.Size.CustomHeightText, k.shownH);
    EXPECT_EQ(r.Size.Fields.MosaicWidth, k.mosaicW);
    EXPECT_EQ(r.Size.Fields.MosaicHeight, k.mosaicH);
    EXPECT_EQ(r.Size.Fields.OutputDPI, k.ppi);
    // Always a single page, whatever the hidden page boxes hold.
    EXPECT_EQ(r.Size.Fields.PageWidth, k.mosaicW);
    EXPECT_EQ(r.Size.Fields.PageHeight, k.mosaicH);
    // Only crop-to-fill sets StretchMainImage; best fit and stretch-to-fill leave it 0.
    EXPECT_EQ(r.Size.Fields.StretchMainImage, k.use == muCropToFill ? 1 : 0);
    // The tile size follows at the canvas's resolution: 10 mm at ppi.
    EXPECT_EQ(r.Size.Fields.CellWidth, int(k.ppi * (10.0 / 10 / 2.54)));
    EXPECT_EQ(r.Tile.Fields.CellWidth, r.Size.Fields.CellWidth);
  }
}

TEST(TileMosaicSize, SizeLabelPreviewAndPortrait) {
  TTileMosaicSizeInput in = CanvasInput(tuInch, 0, "20", "30");
  in.PreviewWidth = 150;
  in.PreviewHeight = 100;
  TTileMosaicSizeResult r = RecalcMosaicSize(in);
  EXPECT_EQ(r.Size.SizeLabel, "1500 x 1000 Pixels   = 5MB");
  EXPECT_TRUE(r.Size.Preview.HasPage);
  EXPECT_TRUE(r.Size.Preview.HasImage);

  // Portrait swaps the sides, so the same canvas becomes 1000 x 1500.
  in.Portrait = true;
  r = RecalcMosaicSize(in);
  EXPECT_EQ(r.Size.Fields.MosaicWidth, 1000);
  EXPECT_EQ(r.Size.Fields.MosaicHeight, 1500);
}

TEST(TileMosaicSize, LettersOrAnEmptyPageBoxKeepThePreviousSizes) {
  TSizeFields before = AtPpi(72);
  before.CellWidth = 33;
  struct Case {
    std::string w, pageW;
    TSizeStatus status;
  } cases[] = {
      {"abc", "1024", TSizeStatus::Failed},
      {"1,2,3", "1024", TSizeStatus::Failed},
      {"20", "", TSizeStatus::Stopped},
  };
  for (const Case& k : cases) {
    TTileMosaicSizeInput in = CanvasInput(tuInch, 0, k.w, "10");
    in.PageWidthText = k.pageW;
    in.Current = before;
    const TTileMosaicSizeResult r = RecalcMosaicSize(in);
    SCOPED_TRACE(k.w);
    EXPECT_EQ(r.Size.Status, k.status);
    // Letters, "1,2,3" included, fail with an error naming the typed text, and an empty page width
    // only stops; either way Fields equal Current, whose cell width of 33 would show any
    // recalculation.
    EXPECT_EQ(r.Size.Fields, before);
    if (k.status == TSizeStatus::Failed) {
      EXPECT_NE(r.Size.Error.find(k.w), std::string::npos);
    }
  }
}

// A refused canvas must not leave the working project at the defaults' size.
TEST(TileCollectAll, ACanvasOfLettersKeepsTheSizesCollectedBefore) {
  TTileControls c;
  c.Size = CanvasInput(tuPixels, 0, "300", "200");
  c.Size.Tile.Unit = tuPixels;
  c.Size.Tile.WidthText = c.Size.Tile.HeightText = "20";
  TtsProject07 p;
  // A first collection with a 300 x 200 pixel canvas and 20-pixel tiles succeeds and fixes the
  // sizes the refused texts are compared against.
  ASSERT_EQ(CollectAllTile(c, p).Size.Size.Status, TSizeStatus::Done);
  const TSizeFields before = SizeFieldsOf(p);
  ASSERT_EQ(before.CellWidth, 20);
  // Both texts must fail and leave every size field of p as collected before.
  for (const char* typed : {"abc", "1e"}) {
    c.Size.CanvasWidthText = typed;
    const TTileCollectResult r = CollectAllTile(c, p);
    EXPECT_EQ(r.Size.Size.Status, TSizeStatus::Failed) << typed;
    EXPECT_EQ(SizeFieldsOf(p), before) << typed;
  }
}

TEST(TileCollectAll, WritesTheControlsAndTheTileModesFixedValues) {
  testing_support::TempDir dir;
  const std::string main = (dir.path() / "Wall.jpg").string();
  // A 40 x 30 grey JPEG written to the temp folder serves as the main image file.
  TBitmap32 b(40, 30);
  b.Clear(0xFF808080u);
  SaveJpeg(b, main, 90, false);

  TTileControls c;
  c.MainImageFile = main;
  c.Size = CanvasInput(tuInch, 0, "20", "30");
  c.Pattern = {0, 0, true, true};
  c.BorderColor = 0x336699;
  c.MonochromeTilePreviews = true;  // the page's previews only
  TtsProject07 p;
  // Values set beforehand that the tile mode overwrites: the repeat limit goes back to 0 and the
  // curve points to an empty TCurvePoints.
  p.LimitRepeat = 1;  // earlier values are reset
  p.EnhanceCurvePoints = kDefaultEnhanceCurvePoints;
  const TTileCollectResult r = CollectAllTile(c, p);

  EXPECT_EQ(p.MainimageFilename, main);
  EXPECT_EQ(p.HasMainImage, 1);
  EXPECT_EQ(p.MosaicWidth, 1500);
  EXPECT_EQ(p.MosaicHeight, 1000);
  EXPECT_EQ(p.PageWidth, 1500);
  EXPECT_EQ(p.OutputDPI, 50);
  // 19 x 19 is int(50 / 2.54), the same tile width the canvas table expects at 50 PPI.
  EXPECT_EQ(p.CellWidth, 19);
  EXPECT_EQ(p.CellHeight, 19);
  EXPECT_EQ(r.Size.Tile.TileWidthPixels, "19");
  EXPECT_EQ(p.PatternGroup, 1);
  EXPECT_EQ(p.PatternIndex, 1);
  EXPECT_EQ(p.RandomizeLevel, 10);
  EXPECT_EQ(p.ShapeDiff, 10);
  EXPECT_EQ(p.ColorDiffSingle, 20);
  EXPECT_EQ(p.ColorDiffAverage, 15);
  EXPECT_EQ(p.RepeatRadius, 0);
  EXPECT_EQ(p.LimitRepeat, 0);
  EXPECT_EQ(p.MaxRepeatTimes, 20);
  EXPECT_EQ(p.MinRepeatTimes, 1);
  EXPECT_EQ(p.BorderColor, 0x336699u);
  EXPECT_EQ(p.CanvasColor, 0x336699u);
  EXPECT_EQ(p.MainImageAsBackground, 0);
  EXPECT_EQ(p.MonochromeCell, 0);
  EXPECT_EQ(p.CropCell, 1);
  EXPECT_EQ(p.AllowHorizontalFlip, 0);
  EXPECT_EQ(p.AllowVerticalFlip, 0);
  EXPECT_EQ(p.ColorEnhance, 50);
  EXPECT_EQ(p.AlphaBlendMain, 50);
  EXPECT_EQ(p.AlphaBlendPen, 255);
  EXPECT_EQ(p.AdvancedRepeatControl, 0);
  EXPECT_EQ(p.UsePriorityMap, 0);
  EXPECT_EQ(p.UseDivisionMap, 0);
  EXPECT_EQ(p.EnhanceCurvePoints, TCurvePoints{});
  EXPECT_EQ(p.AlphaCurvePoints, TCurvePoints{});
  EXPECT_EQ(p.FrameReservedWord, 200);
  EXPECT_EQ(p.AllowRotation, 0);
  EXPECT_EQ(p.TilePreviewOnly, 0);
  // Index 0 is set, and so is every third index from 3 to 21, the default boxes at 45 to 315
  // degrees; all others are 0.
  for (int k = 0; k < 24; ++k)
    EXPECT_EQ(p.RotationAngles[k], k == 0 || (k % 3 == 0 && k <= 21) ? 1 : 0) << "k " << k;

  // The other choices of the same controls.
  c.PureColourCanvas = false;
  c.AllowRotation = true;
  c.RotationBoxes = {};
  // Boxes 1, 23 and 24 ticked; the check below expects indices 0, 1 and 23 only, so no index 24 is
  // used.
  c.RotationBoxes[1] = c.RotationBoxes[23] = c.RotationBoxes[24] = true;
  c.BorderSize = 30;
  c.RandomizeLevel = 0;
  c.TilePreviewOnly = true;
  TtsProject07 q;
  q.CanvasColor = 0x010203;
  // A border of 30 comes back as 20, both in the returned BorderBox and in the project; a
  // randomize level of 0 is stored as 1.
  EXPECT_EQ(CollectAllTile(c, q).BorderBox, 20);
  EXPECT_EQ(q.BorderSize, 20);
  EXPECT_EQ(q.MainImageAsBackground, 1);
  EXPECT_EQ(q.CanvasColor, TtsProject07().CanvasColor) << "the canvas colour only follows a pure colour canvas";
  EXPECT_EQ(q.AllowRotation, 1);
  EXPECT_EQ(q.RandomizeLevel, 1);
  EXPECT_EQ(q.TilePreviewOnly, 1);
  EXPECT_TRUE(TilePictureTestMessage(0).has_value()) << "a tile preview still needs tiles";
  for (int k = 0; k < 24; ++k) EXPECT_EQ(q.RotationAngles[k], k == 0 || k == 1 || k == 23 ? 1 : 0) << "k " << k;
}

TEST(TileControls, CaptionsAndDefaults) {
  // Captions are 15 degrees times the box number, except box 24, which reads "360" without the
  // word.
  EXPECT_EQ(RotationBoxCaption(1), "15 Degrees");
  EXPECT_EQ(RotationBoxCaption(23), "345 Degrees");
  EXPECT_EQ(RotationBoxCaption(24), "360");
  std::vector<int> ticked;
  for (int k = 1; k <= kRotationBoxCount; ++k)
    if (DefaultRotationBox(k)) ticked.push_back(15 * k);
  // The default boxes are 3, 6 up to 21; a resolution row outside the table, here -1, falls back
  // to 50 PPI like the default row.
  EXPECT_EQ(ticked, (std::vector<int>{45, 90, 135, 180, 225, 270, 315}));
  EXPECT_EQ(TileResolutionPpi(kDefaultTileResolutionRow), 50);
  EXPECT_EQ(TileResolutionPpi(3), 100);
  EXPECT_EQ(TileResolutionPpi(-1), 50);
}

TEST(TileSummary, AdvancedLinesThenTheTileModesOwn) {
  TSummaryInput in;
  in.Mode = TWizardMode::Beginner;  // the tile summary is the Advanced one whatever is passed
  in.MainImageName = "Wall.jpg";
  in.MosaicSize = "1500 x 1000 Pixels   = 5MB";
  in.CellWidth = "19";
  in.CellHeight = "19";
  in.ShapeName = "Square";
  in.PatternName = "Plain";
  in.CellCount = 4173;
  in.SelectedPhotoTotal = 42;
  in.TickedLibraries = {"Ceramic", "Glass"};
  in.OwnPictureCount = 3;
  // The whole vector is compared, so order, indentation and the two " " spacer lines all count;
  // the size and cell texts appear as passed in.
  const Lines expected = {
      " New Mosaic Project",
      "================================",
      "  Main Image Source File: Wall.jpg",
      "  Mosaic Size: 1500 x 1000 Pixels   = 5MB",
      "================================",
      "  Cell Size: 19 x 19 pixels",
      "  Cell Pattern: Square Plain",
      "  Cell Count: 4173",
      "================================",
      "Total Selected Image Count 42",
      "  Selected Image Libs",
      "    Ceramic",
      "    Glass",
      "  User Customized Images 3",
      " ",
      " ",
      "================Render Mode================",
      " You are running Tile Mosaic Mode.",
      " This mode will generate a construction plan for your mosaic project",
      " And a mosaic image of your project will be outputed too",
      "================================",
      " If all information is correct, you can click <create mosaic> button now",
  };
  EXPECT_EQ(TileSummaryLines(in), expected);
}

TEST(TileCreation, PictureTestAndRequest) {
  // A picture total of 0 or below gives a message; 1 is enough to pass.
  for (std::int64_t total : {-1, 0}) EXPECT_TRUE(TilePictureTestMessage(total).has_value()) << total;
  EXPECT_FALSE(TilePictureTestMessage(1).has_value());

  TCreateControls c;
  c.ProjectDirBox = "/work/mosaics/";
  c.TickedLibraries = {"/libs/Ceramic", "/libs/Glass"};
  c.OwnPictures = {"/own/a.png", "/own/b.jpg"};
  c.SafeMode = true;
  c.SmartMaxRepeat = true;  // the Advanced panel's box; the tile panel has none
  const TNewProjectRequest r = TileCreateRequest(c);
  EXPECT_EQ(r.ProjectDirBox, c.ProjectDirBox);
  EXPECT_EQ(r.Libraries, c.TickedLibraries);
  EXPECT_EQ(r.OwnPictures, c.OwnPictures);
  EXPECT_FALSE(r.AcceptedTypesOnly) << "every listed file is taken over";
  // The Advanced panel's repeat box is ignored, safe mode is passed through, fast mode stays off
  // and the project is named by date and time.
  EXPECT_FALSE(r.AutoRepeatLimit);
  EXPECT_TRUE(r.SafeModeRendering);
  EXPECT_FALSE(r.FastModeRendering);
  EXPECT_EQ(r.Naming, TProjectNaming::DateAndTime);
}

TEST(TileLibraries, OnlyColtype30IsListed) {
  testing_support::TempDir app;
  TPhotoLibState libs;
  InitPhotoLibs(libs, app.path());
  // Five folders with one bitmap each; only the two whose libcfg.cfg says coltype 30 are listed,
  // not coltype 0 or 1 nor a folder without the file.
  struct Lib {
    const char* name;
    int coltype;  // -1: no libcfg.cfg
  } made[] = {{"Ceramic", 30}, {"Family", 0}, {"Glass", 30}, {"Holiday", 1}, {"Loose", -1}};
  for (const Lib& l : made) {
    const fs::path folder = libs.PhotoLibsDir / l.name;
    fs::create_directories(folder);
    libtest::WriteBmp(folder / "one.bmp", libtest::Solid(4, 4, 0xFF102030u));
    if (l.coltype >= 0)
      libtest::WriteText(folder / "libcfg.cfg", libtest::LibCfgText(l.coltype, 1, 1, ""));
  }
  // Both lists start with "stale" to show that the scan replaces their content rather than
  // appending to it.
  std::vector<std::string> names = {"stale"}, paths = {"stale"};
  ScanTileLibraries(libs, names, paths);
  EXPECT_EQ(names, (Lines{"Ceramic", "Glass"}));
  ASSERT_EQ(paths.size(), 2u);
  // Paths are kept in step with names, so the second path is the Glass folder.
  EXPECT_EQ(fs::path(paths[1]).filename(), "Glass");
}

// A tile project from the panel's controls through the project API, drawn by the job.
class TileProjectTest : public ::testing::Test {
 protected:
  // A fixed clock, so the date-and-time project name does not depend on when the test runs;
  // tm_year counts from 1900 and tm_mon from zero.
  std::tm Clock() const {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 14;
    return t;
  }

  // A 64 x 48 pixel canvas whose main image size is given as 64 x 48 too, with 16-pixel tiles: 64
  // / 16 = 4 by 48 / 16 = 3 gives the 12 cells the jobs report.
  TTileControls Controls() const {
    TTileControls c;
    c.MainImageFile = fixture.MainImageFile.string();
    c.Size = CanvasInput(tuPixels, 0, "64", "48");
    c.Size.MainImageWidth = 64;
    c.Size.MainImageHeight = 48;
    c.Size.Tile.Unit = tuPixels;
    c.Size.Tile.WidthText = "16";
    c.Size.Tile.HeightText = "16";
    c.Pattern = {0, 0, true, true};
    return c;
  }

  // In order: the controls go into the working copy wizard, the output folder is made, the project
  // is created from it with the fixture's pictures, and ResumeProject runs the job into the
  // recorder; the result stays in job, the recorder is returned for its log.
  render_testing::TJobRecorder Create(const TTileControls& c) {
    CollectAllTile(c, wizard);
    TCreateControls cc;
    cc.ProjectDirBox = (fixture.Temp / "out").string() + "/";
    fs::create_directories(fixture.Temp / "out");
    cc.OwnPictures = fixture.Pictures;
    const TNewProjectResult created = CreateNewProject(*state, wizard, TileCreateRequest(cc), Clock());
    EXPECT_TRUE(created.Created);
    render_testing::TJobRecorder rec;
    job = ResumeProject(*state, rec);
    return rec;
  }

  // state comes from the fixture and is replaced between runs where a test needs it; wizard is the
  // working project the panel writes into.
  render_testing::TJobFixture fixture;
  std::unique_ptr<TAppState> state = fixture.NewProjectState();
  TtsProject07 wizard;
  TRenderJobResult job;
};

TEST_F(TileProjectTest, MosaicIsDrawnWithTheTileModesValues) {
  Create(Controls());
  ASSERT_TRUE(job.Finished) << job.FailedStep << ": " << job.Error;
  // With the thresholds and repeat limit of Controls every one of the 12 cells gets a picture.
  EXPECT_EQ(job.Cells, 12);
  EXPECT_EQ(job.CellsWithoutPicture, 0);
  EXPECT_EQ(wizard.FrameReservedWord, 200);  // the working copy's; Assign leaves it behind
  // The created project, not only the working copy, carries the 64-pixel width, and the drawn
  // bitmap has it too.
  EXPECT_EQ(state->CurrentProject.MosaicWidth, 64);
  EXPECT_EQ(state->OutputBitmap.Width(), 64);
}

// The thresholds always leave a cell its best tile; what leaves cells empty in a tile
// mosaic is running out of tiles. The job must say so, not end in a blank success.
TEST_F(TileProjectTest, CellsLeftWithoutATileAreReportedNotHidden) {
  struct Case {
    int maxRepeat;
    std::int64_t empty;
  } cases[] = {{1, 7}, {2, 2}};
  for (const Case& k : cases) {
    TTileControls c = Controls();
    // Zero thresholds with a repeat limit: at most one use per picture leaves 7 of the 12 cells
    // empty, at most two uses leave 2.
    c.ColorDiffSingle = 0;
    c.ColorDiffAverage = 0;
    c.ShapeDiff = 0;
    c.LimitRepeat = true;
    c.MaxRepeatTimes = k.maxRepeat;
    // A fresh app state for each case, so the first run's project does not carry into the second.
    state = fixture.NewProjectState();
    const render_testing::TJobRecorder rec = Create(c);
    SCOPED_TRACE(k.maxRepeat);
    ASSERT_TRUE(job.Finished) << job.FailedStep << ": " << job.Error;
    EXPECT_EQ(job.Cells, 12);
    EXPECT_EQ(job.CellsWithoutPicture, k.empty);
    // The count must appear in the log as "N of 12 cells have no picture", not only in the job
    // result.
    EXPECT_TRUE(rec.Logged(std::to_string(k.empty) + " of 12 cells have no picture"))
        << ::testing::PrintToString(rec.Logs);
  }
}

}  // namespace
}  // namespace tessaro
