// The mode panels without their windows: controls into the working project, the
// Beginner presets, the count labels, the project summary, the picture test and what
// each mode asks of the project creation (the Master's name and picture list).
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/project_record.h"
#include "image/jpeg_codec.h"
#include "library/app_state.h"
#include "library/library_fixtures.h"
#include "panels/panel_fields.h"
#include "support/temp_dir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Checks the panel functions that turn control values into a TtsProject07 and into creation
// requests, with no window involved. CollectAllBeginner, CollectAllAdvanced and CollectAllMaster
// each fill a project passed by reference and return a TCollectResult carrying the stored border
// box, whether each preset was read, and the size labels; the tests then read the project's fields
// back. ProjectSummaryLines, PictureTestMessage and the count labels are checked as plain strings.
// PanelCreateRequest feeds CreateProject in the one test that writes a project folder.
// kPresetPoints differs from both default curves, so a match proves a preset file was read.
constexpr TCurvePoints kPresetPoints = {{{0, 9}, {60, 90}, {120, 120}, {180, 150}, {255, 200}}};

// Whichever way the Beginner box is set, UseAllPhotos and AdvancedRepeatControl end at 0; only the
// repeat limits follow it: on gives LimitRepeat 1 and repeats from 1 to 999, off gives 0 and a
// maximum of 400.
TEST(BeginnerCollectAll, UseAllPhotosSetsTheRepeatLimitsOnly) {
  for (bool useAll : {false, true}) {
    TBeginnerControls c;
    c.UseAllPhotos = useAll;
    TtsProject07 p;
    p.UseAllPhotos = 1;  // an earlier value is reset, not kept
    // The app folder does not exist, so no preset file can be read; only the repeat fields are
    // under test here.
    CollectAllBeginner("/nonexistent", c, p);
    SCOPED_TRACE(useAll);
    EXPECT_EQ(p.UseAllPhotos, 0);
    EXPECT_EQ(p.AdvancedRepeatControl, 0);
    EXPECT_EQ(p.LimitRepeat, useAll ? 1 : 0);
    EXPECT_EQ(p.MinRepeatTimes, useAll ? 1 : 0);
    EXPECT_EQ(p.MaxRepeatTimes, useAll ? 999 : 400);
  }
}

// Both Beginner and Advanced clamp the border box into 0..20, and they return the same value they
// store: -3 becomes 0, 25 becomes 20, and 0 and 7 pass through unchanged.
TEST(PanelCollectAll, BorderBoxIsStoredWithinItsRange) {
  struct Case {
    int box, stored;
  } cases[] = {{-3, 0}, {0, 0}, {7, 7}, {25, 20}};
  for (const Case& k : cases) {
    TBeginnerControls b;
    b.BorderSize = k.box;
    TtsProject07 pb;
    EXPECT_EQ(CollectAllBeginner("/nonexistent", b, pb).BorderBox, k.stored);
    EXPECT_EQ(pb.BorderSize, k.stored);
    TAdvancedControls a;
    a.BorderSize = k.box;
    TtsProject07 pa;
    EXPECT_EQ(CollectAllAdvanced(a, pa).BorderBox, k.stored);
    EXPECT_EQ(pa.BorderSize, k.stored);
  }
}

// A preset index selects a file name in the curve folder. A file that is present replaces the
// project's curve; a missing file or an index of -1 leaves the default curve and reports the read
// as false.
TEST(BeginnerPresets, ReadTheChosenFileOrKeepTheDefaults) {
  testing_support::TempDir app;
  fs::create_directories(CurveFolder(app.path()));
  // Only the 75% enhance file (index 4) and the 25% alpha file (index 2) exist, so index 5 and
  // alpha index 3 both hit missing files.
  WriteCurveFile(CurveFolder(app.path()) / "75.ehc", kPresetPoints);
  WriteCurveFile(CurveFolder(app.path()) / "25.amc", kPresetPoints);
  struct Case {
    int enhance, alpha;
    bool enhanceRead, alphaRead;
  } cases[] = {
      {4, 2, true, true},     // "75% Enhance", "25%  "
      {5, 3, false, false},   // "Full Enhance": 100.ehc missing; 50.amc missing
      {-1, -1, false, false}, // nothing selected
  };
  for (const Case& k : cases) {
    TBeginnerControls c;
    c.EnhancePreset = k.enhance;
    c.AlphaPreset = k.alpha;
    TtsProject07 p;
    // Each case starts from a fresh project, so the defaults compared below come from
    // construction, not from an earlier case.
    const TCollectResult r = CollectAllBeginner(app.path(), c, p);
    SCOPED_TRACE(k.enhance);
    EXPECT_EQ(r.EnhancePresetRead, k.enhanceRead);
    EXPECT_EQ(r.AlphaPresetRead, k.alphaRead);
    const TCurvePoints enhance = p.EnhanceCurvePoints, alpha = p.AlphaCurvePoints;
    EXPECT_EQ(enhance, k.enhanceRead ? kPresetPoints : kDefaultEnhanceCurvePoints);
    EXPECT_EQ(alpha, k.alphaRead ? kPresetPoints : kDefaultAlphaCurvePoints);
  }
  // These lines pin the tables the indexes refer to: enhance index 5 names 100.ehc, and the
  // default presets carry the captions shown.
  EXPECT_STREQ(kEnhancePresetFiles[5], "100.ehc");
  EXPECT_STREQ(kEnhancePresetCaptions[kDefaultEnhancePreset], "75% Enhance");
  EXPECT_STREQ(kAlphaPresetCaptions[kDefaultAlphaPreset], "10%");
}

// A real 40 x 30 JPEG is written first, so the main image file exists and the project records that
// it has one.
TEST(BeginnerCollectAll, MainImageSizeAndPattern) {
  testing_support::TempDir dir;
  const std::string main = (dir.path() / "Sunset.jpg").string();
  TBitmap32 b(40, 30);
  b.Clear(0xFF808080u);
  SaveJpeg(b, main, 90, false);

  TBeginnerControls c;
  c.MainImageFile = main;
  c.MonochromeMain = true;
  // With the default Beginner paper and resolution rows, an entered 4488 x 3000 comes out as a
  // 2244 x 1500 mosaic at 96 DPI, with a page width of 2244 and cells of 48 x 36.
  c.Size.PaperIndex = DefaultPaperRow(TSizePanel::Beginner);
  c.Size.ResolutionIndex = DefaultResolutionRow(TSizePanel::Beginner);
  c.Size.MainImageWidth = 4488;
  c.Size.MainImageHeight = 3000;
  // The pattern pair 1, 2 is stored as group 2, index 3, each one higher than the control value.
  c.Pattern = {1, 2, true, true};
  c.BorderColor = 0x123456;
  // 150 is above what Beginner keeps, so it is stored as 100.
  c.RandomizeLevel = 150;
  c.TilePreviewOnly = true;
  TtsProject07 p;
  p.OrgMainimageFilename = "/earlier/choice.jpg";
  const TCollectResult r = CollectAllBeginner("/nonexistent", c, p);
  EXPECT_EQ(p.MainimageFilename, main);
  EXPECT_EQ(p.OrgMainimageFilename, "/earlier/choice.jpg");  // LoadMainImage's to set
  EXPECT_EQ(p.HasMainImage, 1);
  EXPECT_EQ(p.MonochromeMainImage, 1);
  EXPECT_EQ(p.MosaicWidth, 2244);
  EXPECT_EQ(p.MosaicHeight, 1500);
  EXPECT_EQ(p.PageWidth, 2244);
  EXPECT_EQ(p.OutputDPI, 96);
  EXPECT_EQ(p.CellWidth, 48);
  EXPECT_EQ(p.CellHeight, 36);
  EXPECT_EQ(p.PatternGroup, 2);
  EXPECT_EQ(p.PatternIndex, 3);
  EXPECT_EQ(p.BorderColor, 0x123456u);
  EXPECT_EQ(p.RandomizeLevel, 100);
  EXPECT_EQ(p.TilePreviewOnly, 1);
  EXPECT_EQ(r.Size.SizeLabel, "2244 x 1500 Pixels");

  // A main image file that is gone leaves the project without one: the size stays
  // the default one.
  c.MainImageFile = (dir.path() / "gone.jpg").string();
  // A fresh project is used so nothing from the first collect carries over; 1024 is the width the
  // project gets with no main image.
  TtsProject07 q;
  CollectAllBeginner("/nonexistent", c, q);
  EXPECT_EQ(q.HasMainImage, 0);
  EXPECT_EQ(q.MosaicWidth, 1024);
}

// Letters in a cell box are refused with the conversion message, and the working
// project keeps the cell size the panel showed before: never the defaults' 48 x 48.
TEST(PanelCollectAll, CellBoxesThatCannotBeReadKeepTheSizeShownBefore) {
  // The same cell box rules hold in both modes, so one lambda routes to either collector.
  for (const bool beginner : {true, false}) {
    SCOPED_TRACE(beginner);
    const TSizePanel panel = beginner ? TSizePanel::Beginner : TSizePanel::Advanced;
    TMosaicSizeInput size;
    size.PaperIndex = DefaultPaperRow(panel);
    size.ResolutionIndex = DefaultResolutionRow(panel);
    // Every call collects into the same project p, so each call sees the cell size the previous
    // call stored.
    const auto collect = [&](const char* w, const char* h, TtsProject07& p) {
      size.CellWidthText = w;
      size.CellHeightText = h;
      if (beginner) {
        TBeginnerControls c;
        c.Size = size;
        return CollectAllBeginner("/nonexistent", c, p);
      }
      TAdvancedControls c;
      c.Size = size;
      return CollectAllAdvanced(c, p);
    };
    TtsProject07 p;
    // ASSERT stops here if the first valid collect fails, since the later checks depend on 16 x 12
    // already being stored.
    ASSERT_EQ(collect("16", "12", p).Size.Cell.Status, TSizeStatus::Done);
    ASSERT_EQ(p.CellWidth, 16);
    // "ab" fails to convert: the message quotes both box texts as entered, and the earlier 16 x 12
    // stays in place.
    const TCollectResult r = collect("ab", "12", p);
    EXPECT_EQ(r.Size.Cell.Status, TSizeStatus::Failed);
    EXPECT_EQ(r.Size.Cell.Error, "The cell size \"ab\" x \"12\" is not a number of pixels");
    EXPECT_EQ(p.CellWidth, 16);
    EXPECT_EQ(p.CellHeight, 12);
    // A failure leaves nothing behind that blocks valid text from being accepted again.
    EXPECT_EQ(collect("20", "10", p).Size.Cell.Status, TSizeStatus::Done);
    EXPECT_EQ(p.CellWidth, 20);
  }
}

// Every Advanced control is copied, and the fields the panel has no control for are set to fixed
// values.
TEST(AdvancedCollectAll, WritesEveryControlAndTheFixedValues) {
  TAdvancedControls c;
  c.BorderColor = 0x00FF00;
  c.MainImageAsBackground = true;
  c.CropCell = false;
  c.MonochromeCell = true;
  c.AllowHorizontalFlip = true;
  c.RepeatRadius = 3;
  c.LimitRepeat = true;
  c.MaxRepeatTimes = 7;
  c.MinRepeatTimes = 2;
  c.ShapeDiff = 11;
  c.ColorDiffAverage = 12;
  c.ColorDiffSingle = 13;
  c.RandomizeLevel = 44;
  c.TilePreviewOnly = true;
  c.MonochromeMain = true;
  c.Pattern = {0, 0, true, false};  // no patterns listed: the choice stays
  c.EnhanceCurve = kPresetPoints;
  c.AlphaCurve = kDefaultEnhanceCurvePoints;
  c.UsePriorityMap = true;
  c.Size.PaperIndex = 13;
  c.Size.ResolutionIndex = 2;
  TtsProject07 p;
  // These earlier values are overwritten: ColorEnhance 99 becomes 50, AllowRotation 1 becomes 0,
  // and PatternGroup 5 ends at 1.
  p.ColorEnhance = 99;
  p.AllowRotation = 1;
  p.PatternGroup = 5;
  CollectAllAdvanced(c, p);
  EXPECT_EQ(p.BorderColor, 0x00FF00u);
  EXPECT_EQ(p.MainImageAsBackground, 1);
  EXPECT_EQ(p.CropCell, 0);
  EXPECT_EQ(p.MonochromeCell, 1);
  EXPECT_EQ(p.AllowHorizontalFlip, 1);
  EXPECT_EQ(p.AllowVerticalFlip, 0);
  EXPECT_EQ(p.RepeatRadius, 3);
  EXPECT_EQ(p.LimitRepeat, 1);
  EXPECT_EQ(p.MaxRepeatTimes, 7);
  EXPECT_EQ(p.MinRepeatTimes, 2);
  EXPECT_EQ(p.ShapeDiff, 11);
  EXPECT_EQ(p.ColorDiffAverage, 12);
  EXPECT_EQ(p.ColorDiffSingle, 13);
  EXPECT_EQ(p.RandomizeLevel, 44);
  EXPECT_EQ(p.TilePreviewOnly, 1);
  EXPECT_EQ(p.MonochromeMainImage, 1);
  EXPECT_EQ(p.PatternGroup, 1);  // SetDefaults, then no pattern choice
  EXPECT_EQ(p.ColorEnhance, 50);
  EXPECT_EQ(p.AlphaBlendMain, 50);
  EXPECT_EQ(p.AlphaBlendPen, 255);
  EXPECT_EQ(p.AdvancedRepeatControl, 0);
  EXPECT_EQ(p.AllowRotation, 0);
  // Of the 24 rotation flags, only indexes 0, 3, 6 and so on up to 21 are set, even though
  // AllowRotation itself ends at 0.
  const bool expected[24] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
  for (int k = 0; k < 24; ++k) EXPECT_EQ(p.RotationAngles[k], expected[k] ? 1 : 0) << k;
  const TCurvePoints enhance = p.EnhanceCurvePoints, alpha = p.AlphaCurvePoints;
  EXPECT_EQ(enhance, kPresetPoints);
  EXPECT_EQ(alpha, kDefaultEnhanceCurvePoints);
  EXPECT_EQ(p.UsePriorityMap, 1);
  EXPECT_EQ(p.UseDivisionMap, 0);
  // Paper row 13 with resolution row 2 still yields 96 DPI.
  EXPECT_EQ(p.OutputDPI, 96);
}

// The Master collector clamps each cell option into its range and leaves fields it has no control
// for, such as BorderSize, as they were: MinRepeat 0 becomes 1, MaxRepeat 5000 becomes 999,
// Randomize 90 becomes 80, ColorEnhance -4 becomes 0, and AlphaBlendMain 300 becomes 255.
TEST(MasterCollectAll, AccumulatesAndClampsCellOptions) {
  TMasterControls c;
  c.UseAllPhotos = true;
  c.MinRepeatTimes = 0;
  c.MaxRepeatTimes = 5000;
  c.RandomizeLevel = 90;
  c.ColorEnhance = -4;
  c.AlphaBlendMain = 300;
  c.AlphaBlendPen = 100;
  TtsProject07 p;
  p.BorderSize = 7;  // not a Master control: kept
  p.StretchFilter = 0;
  CollectAllMaster(c, p);
  EXPECT_EQ(p.BorderSize, 7);
  EXPECT_EQ(p.UseAllPhotos, 1);
  EXPECT_EQ(p.LimitRepeat, 1);
  EXPECT_EQ(p.MinRepeatTimes, 1);
  EXPECT_EQ(p.MaxRepeatTimes, 999);
  EXPECT_EQ(p.RandomizeLevel, 80);
  EXPECT_EQ(p.ColorEnhance, 0);
  EXPECT_EQ(p.AlphaBlendMain, 255);
  EXPECT_EQ(p.AlphaBlendPen, 100);
  // PaletteMatchOnly and StretchFilter are fixed by the Master collector; StretchFilter 0 ends at
  // 4.
  EXPECT_EQ(p.PaletteMatchOnly, 1);
  EXPECT_EQ(p.StretchFilter, 4);
  EXPECT_EQ(PercentLabel(20), "20%");
}

TEST(PanelLabels, ShapeAndPatternCounts) {
  // Beginner writes the count without a space and with a capital T; Advanced writes "total 3".
  EXPECT_EQ(PatternCountLabel(TWizardMode::Beginner, 3), "Total3");
  EXPECT_EQ(PatternCountLabel(TWizardMode::Advanced, 3), "total 3");
  EXPECT_EQ(ShapeCountLabel(12), "total 12");
}

// Builds one fixed input, with two ticked libraries and 12 own pictures, so the modes differ only
// in Mode.
TSummaryInput SummaryOf(TWizardMode mode) {
  TSummaryInput in;
  in.Mode = mode;
  in.MainImageName = "Sunset.jpg";
  in.MosaicSize = "2244 x 1500 Pixels   = 12MB";
  in.CellWidth = "48";
  in.CellHeight = "36";
  in.ShapeName = "Square";
  in.PatternName = "Grid";
  in.CellCount = 1953;
  in.SelectedPhotoTotal = 512;
  in.TickedLibraries = {"Flowers", "Faces"};
  in.OwnPictureCount = 12;
  return in;
}

TEST(ProjectSummary, AdvancedLines) {
  const Lines expected = {
      " New Mosaic Project",
      "================================",
      "  Main Image Source File: Sunset.jpg",
      "  Mosaic Size: 2244 x 1500 Pixels   = 12MB",
      "================================",
      "  Cell Size: 48 x 36 pixels",
      "  Cell Pattern: Square Grid",
      "  Cell Count: 1953",
      "================================",
      "Total Selected Image Count 512",
      "  Selected Image Libs",
      "    Flowers",
      "    Faces",
      "  User Customized Images 12",
      " ",
      " ",
      "================Render Mode================",
      " You are running Advanced Mode.",
      " Using custom options to render your mosaic.",
      "================================",
      " If all information is correct, you can click <create photo mosaic> button now",
  };
  EXPECT_EQ(ProjectSummaryLines(SummaryOf(TWizardMode::Advanced)), expected);
}

// Beginner keeps Advanced's 21 lines and changes only the two mode lines at indexes 17 and 18.
TEST(ProjectSummary, BeginnerAndMasterDifferences) {
  const Lines beginner = ProjectSummaryLines(SummaryOf(TWizardMode::Beginner));
  ASSERT_EQ(beginner.size(), 21u);
  EXPECT_EQ(beginner[17], " You are running Beginner Mode.");
  EXPECT_EQ(beginner[18], " All options using default value");

  // Master: no total line and no own-picture line.
  const Lines master = ProjectSummaryLines(SummaryOf(TWizardMode::Master));
  ASSERT_EQ(master.size(), 19u);
  EXPECT_EQ(master[9], "  Selected Image Libs");
  EXPECT_EQ(master[12], " ");
  EXPECT_EQ(master[15], " You are running Master Mode.");
  EXPECT_EQ(master.back(), beginner.back());

  // With no libraries ticked, only the two library-name lines go, so Beginner drops from 21 to 19
  // lines.
  TSummaryInput none = SummaryOf(TWizardMode::Beginner);
  none.TickedLibraries.clear();
  EXPECT_EQ(ProjectSummaryLines(none).size(), 19u);
}

// Beginner warns whenever the total is 0 or less, even for a tile preview. Advanced warns with
// "Caution!" only when not previewing. Master never warns. Any positive total gives no message.
TEST(PictureTest, MessagesPerMode) {
  struct Case {
    TWizardMode mode;
    std::int64_t total;
    bool tilePreview;
    const char* caption;  // null: no message
  } cases[] = {
      {TWizardMode::Beginner, 0, false, "Caution"},
      {TWizardMode::Beginner, -1, true, "Caution"},
      {TWizardMode::Beginner, 1, false, nullptr},
      {TWizardMode::Advanced, 0, false, "Caution!"},
      {TWizardMode::Advanced, 0, true, nullptr},
      {TWizardMode::Advanced, 5, false, nullptr},
      {TWizardMode::Master, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    const auto m = PictureTestMessage(c.mode, c.total, c.tilePreview);
    ASSERT_EQ(m.has_value(), c.caption != nullptr) << int(c.mode) << " " << c.total;
    if (!m) continue;
    EXPECT_EQ(m->Text, "You have not load any images for cells");
    EXPECT_EQ(m->Caption, c.caption);
  }
}

// Beginner and Advanced take the safe and fast flags from the panel boxes, name projects by date
// and time, and list the ticked libraries. Master names by the clock, passes the shown grid
// instead of libraries, and keeps the program's flags and the working project's repeat setting.
TEST(PanelCreateRequest, EachModeAsksForItsOwnCreation) {
  TAppState state;
  state.Library.SafeModeRendering = 1;
  state.Library.FastModeRendering = 0;
  TtsProject07 wizard;
  wizard.AutoRepeatLimit = 1;
  TFileListGrid grid;
  TCreateControls c;
  c.ProjectDirBox = "/Mosaics/";
  c.TickedLibraries = {"/libs/a"};
  c.OwnPictures = {"/own/x.jpg"};
  c.SafeMode = false;
  c.FastMode = true;
  c.SmartMaxRepeat = false;
  c.ShownLibraryGrid = &grid;

  const TNewProjectRequest b = PanelCreateRequest(TWizardMode::Beginner, c, state, wizard);
  // With the Smart MaxRepeat box off and the working project at 1, Beginner still reports true.
  EXPECT_TRUE(b.AutoRepeatLimit);
  EXPECT_FALSE(b.AcceptedTypesOnly);
  EXPECT_EQ(b.Libraries.size(), 1u);
  EXPECT_EQ(b.ShownLibraryGrid, nullptr);
  EXPECT_TRUE(b.FastModeRendering);
  EXPECT_FALSE(b.SafeModeRendering);
  EXPECT_EQ(b.Naming, TProjectNaming::DateAndTime);

  const TNewProjectRequest a = PanelCreateRequest(TWizardMode::Advanced, c, state, wizard);
  EXPECT_FALSE(a.AutoRepeatLimit);  // its "Smart MaxRepeat Control" box
  EXPECT_TRUE(a.AcceptedTypesOnly);
  EXPECT_EQ(a.OwnPictures, c.OwnPictures);

  wizard.AutoRepeatLimit = 0;
  const TNewProjectRequest m = PanelCreateRequest(TWizardMode::Master, c, state, wizard);
  EXPECT_EQ(m.Naming, TProjectNaming::ClockOnly);
  EXPECT_EQ(m.ShownLibraryGrid, &grid);
  EXPECT_FALSE(m.AutoRepeatLimit);  // the working project's, unchanged
  EXPECT_TRUE(m.SafeModeRendering);  // the program's flags, unchanged
  EXPECT_FALSE(m.FastModeRendering);
  EXPECT_TRUE(m.Libraries.empty());
  EXPECT_EQ(m.ProjectDirBox, "/Mosaics/");
}

// Builds a fixed local time; tm_mon counts from 0, so 2 is March, which appears as "3" in the
// names below.
std::tm At(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// DateAndTime joins the stem to year-month-day-hour-minute-second with dashes and no zero padding.
// ClockOnly appends "--" and then hour, minute and second unpadded, so 14:05:09 becomes "1459" and
// midnight becomes "000". Only the last extension is removed: "a.b.JPG" leaves "a.b".
TEST(ProjectBaseName, DateAndTimeOrClockOnly) {
  EXPECT_EQ(ProjectBaseName("/Pics/Sunset.jpg", TProjectNaming::DateAndTime, At(14, 5, 9)),
            "Sunset-2024-3-7-14-5-9");
  EXPECT_EQ(ProjectBaseName("/Pics/Sunset.jpg", TProjectNaming::ClockOnly, At(14, 5, 9)), "Sunset--1459");
  EXPECT_EQ(ProjectBaseName("/Pics/a.b.JPG", TProjectNaming::ClockOnly, At(0, 0, 0)), "a.b--000");
}

// The Master creation lists every entry of the shown grid's file list as a full path, "gone.jpg"
// included though it is not on disk, and ignores OwnPictures. The folder and project name follow
// the clock form, and the wizard's AutoRepeatLimit reaches the current project.
TEST(MasterCreation, ListsTheShownLibraryAndNamesByTheClock) {
  testing_support::TempDir dir;
  fs::create_directories(dir.path() / "Mosaics");
  fs::create_directories(dir.path() / "lib");
  TBitmap32 b(24, 16);
  b.Clear(0xFF336699u);
  const fs::path main = dir.path() / "Sunset.jpg";
  SaveJpeg(b, main, 90, false);
  SaveJpeg(b, dir.path() / "lib" / "rose.jpg", 90, false);
  libtest::WriteText(dir.path() / "lib" / kFileListFileName,
                     libtest::FileListText({"rose.jpg", "gone.jpg"}));
  libtest::WriteText(dir.path() / "lib" / kLibCfgFileName,
                     libtest::LibCfgText(0, 2, 1, ""));
  TFileListGrid grid;
  TPhotoLibState libs;
  libs.PhotoLibsDir = dir.path();
  // Loads the library's file list into the grid that the Master request later hands to
  // CreateProject.
  LoadLibraryFileList(libs, {(dir.path() / "lib").string()}, 0, grid);
  const Tlibcfg cfg = ReadLibCfg(dir.path() / "lib" / kLibCfgFileName);

  TAppState state;
  TtsProject07 wizard;
  wizard.OrgMainimageFilename = main.string();
  wizard.AutoRepeatLimit = 1;
  TCreateControls c;
  c.ProjectDirBox = (dir.path() / "Mosaics").string() + "/";
  c.OwnPictures = {main.string()};  // not the Master's: it lists the grid
  c.ShownLibraryGrid = &grid;
  c.ShownLibraryCfg = cfg;
  const TNewProjectResult r =
      CreateProject(state, wizard, PanelCreateRequest(TWizardMode::Master, c, state, wizard), At(14, 5, 9));
  ASSERT_TRUE(r.Created) << r.Error;
  EXPECT_EQ(r.Folder, dir.path() / "Mosaics" / "Sunset--1459");
  EXPECT_EQ(state.CurrentProject.Projectname, "Sunset--1459");
  EXPECT_EQ(state.CurrentProject.AutoRepeatLimit, 1);
  const std::vector<std::string> listed = LoadPictureList(r.Folder / kPictureListFileName);
  EXPECT_EQ(listed, (std::vector<std::string>{(dir.path() / "lib" / "rose.jpg").string(),
                                              (dir.path() / "lib" / "gone.jpg").string()}));
}

// A separator is appended only when the path does not already end in one, so it never doubles.
TEST(BrowseProjectDir, BoxGetsATrailingSeparator) {
  EXPECT_EQ(ProjectDirBoxText("/home/u/Mosaics"), "/home/u/Mosaics/");
  EXPECT_EQ(ProjectDirBoxText("/home/u/Mosaics/"), "/home/u/Mosaics/");
}

}  // namespace
}  // namespace tessaro
