// The project API: what it refuses before writing anything, the reopened projects it
// draws from their saved cells (redraw requests, tile previews, resumed statistics),
// the page and plan layouts, and the refusal of a second call from a pending message.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/project_files.h"
#include "library/project_open.h"
#include "render/render_job.h"
#include "render/project_api.h"
#include "support_job_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::ReadBytes;
using render_testing::ReadPicture;
using render_testing::TJobFixture;
using render_testing::TJobGeometry;
using render_testing::TJobRecorder;
using render_testing::WriteBytes;
using Names = std::vector<std::string>;

// Each test builds a fixture folder holding a project and usually renders it to the end first,
// with a recorder that discards its messages. It then damages or edits the saved files and reopens
// the project through OpenProjectFile with a fixed random seed before calling one API entry point.
// Most checks compare Snapshot results, the name and bytes of every file in the folder, to prove a
// refusal wrote nothing. Other checks compare outputs byte for byte with an earlier render. The
// TJobRecorder is the shared channel: each call logs to it, asks questions through it and pumps
// messages through it, and its hooks let a test run code in the middle of a job.
const Names kStatisticsFiles = {"FileUsageCounter.txt", "FinalDiff.txt", "PositionTable.txt",
                                "stat.bmp"};

// A fresh program state with the project opened through the API.
std::unique_ptr<TAppState> Opened(const TJobFixture& f) {
  auto state = std::make_unique<TAppState>();
  InitializeAppState(*state, f.AppDir);
  // A fixed seed makes each reopened state start its random choices from the same point, so
  // repeated opens of one project behave alike.
  state->Rng.Seed(2);
  // Any TRenderError from opening is not caught here; it escapes into the calling test and fails
  // it.
  OpenProjectFile(*state, f.File(kProjectSettingsFileName));
  return state;
}

// Renders the fixture's project to the end; tune changes the project first.
void RenderToTheEnd(TJobFixture& f, const std::function<void(TtsProject07&)>& tune = {}) {
  auto state = f.NewProjectState();
  if (tune) tune(state->CurrentProject);
  // Nothing logged to this recorder is inspected, so only the result decides whether the render
  // worked.
  TJobRecorder quiet;
  const TRenderJobResult result = RunRenderJob(*state, quiet);
  // An ASSERT inside a void helper returns from the helper only; the calling test still goes on,
  // with the failure recorded.
  ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
}

void SetStageOnDisk(const TJobFixture& f, std::int32_t stage) {
  TAppState state;
  LoadProject(state, f.File(kProjectSettingsFileName));
  // Only the stage is changed; loading and saving the whole project keeps every other saved
  // setting as it was.
  state.CurrentProject.StageFlags = stage;
  SaveProject(state.CurrentProject);
}

// Every file of the folder with its bytes.
std::vector<std::pair<std::string, std::string>> Snapshot(const TJobFixture& f) {
  std::vector<std::pair<std::string, std::string>> files;
  // Pairs follow the order of FolderFiles, so equal snapshots mean no file was added, removed or
  // rewritten.
  for (const std::string& n : f.FolderFiles()) files.emplace_back(n, ReadBytes(f.File(n)));
  return files;
}

// "total use time N" of FileUsageCounter.txt.
std::string TotalUse(const TJobFixture& f) {
  const std::string text = ReadBytes(f.File("FileUsageCounter.txt"));
  const std::size_t at = text.find("total use time ");
  // The text runs from the phrase to the next carriage return: "total use time 12\r\n" gives
  // "total use time 12". Without a '\r' the length is npos minus at, and substr clips that to the
  // rest of the text. Without the phrase the result is "".
  return at == std::string::npos ? "" : text.substr(at, text.find('\r', at) - at);
}

// ---- Refusals ---------------------------------------------------------------------------

TEST(CheckProjectGeometry, RefusesSizesNoPageCanBeDrawnFrom) {
  struct Case {
    const char* name;
    int mw, mh, pw, ph;
    bool stretch;
    // Each non-empty text is a fragment that the error message must contain, not the whole
    // message.
    const char* error;  // empty: accepted
  };
  // "many pages" splits 2500 x 1000 into 1000 x 1000 pages and must pass. "too many pages" gives
  // 200 x 200 one-pixel pages, which is 40000, the count the error must name.
  const Case cases[] = {
      {"one page", 64, 48, 64, 48, false, ""},
      {"many pages", 2500, 1000, 1000, 1000, false, ""},
      {"page without pixels", 64, 48, 0, 48, false, "page size 0 x 48"},
      {"page over the pixel limit", 64, 48, 20000, 20000, false, "too large"},
      {"mosaic without pixels", 0, 48, 64, 48, false, "mosaic size 0 x 48"},
      {"too many pages", 200, 200, 1, 1, false, "40000 pages"},
      {"stretched main image over the limit", 20000, 20000, 1000, 1000, true, "stretch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TtsProject07 p;
    p.MosaicWidth = c.mw;
    p.MosaicHeight = c.mh;
    p.PageWidth = c.pw;
    p.PageHeight = c.ph;
    p.StretchMainImage = c.stretch ? 1 : 0;
    // An empty expected error marks a case that must pass without any exception.
    if (std::string(c.error).empty()) {
      EXPECT_NO_THROW(CheckProjectGeometry(p));
      continue;
    }
    // A refusal must arrive as a TRenderError; any other exception type escapes the try and fails
    // the whole test.
    try {
      CheckProjectGeometry(p);
      // Reached only if the check returned normally for a case that must be refused.
      ADD_FAILURE() << "accepted";
    } catch (const TRenderError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST(OpenProjectFile, RefusesWhatCannotBeDrawnAndKeepsThePreviousProject) {
  struct Case {
    const char* name;
    std::function<void(const TJobFixture&)> damage;
    const char* error;
  };
  // Each damage runs on a folder that was fully rendered, so exactly one thing is wrong when the
  // project is opened.
  const std::vector<Case> cases = {
      {"missing cell file", [](const TJobFixture& f) { f.Remove("project.LYS"); }, "is missing"},
      {"short cell file",
       [](const TJobFixture& f) {
         const std::string cells = ReadBytes(f.File("project.LYS"));
         WriteBytes(f.File("project.LYS"), cells.substr(0, cells.size() - 100));
       },
       "shorter than its header"},
      {"cell file without cells",
       [](const TJobFixture& f) { WriteBytes(f.File("project.LYS"), std::string(28, '\0')); },
       "holds no cell"},
      {"unknown stage", [](const TJobFixture& f) { SetStageOnDisk(f, 7); }, "StageFlags 7"},
      {"missing main image", [](const TJobFixture& f) { f.Remove("mainimage.jpg"); },
       "does not exist"},
      {"too many pages",
       [](const TJobFixture& f) {
         TAppState s;
         LoadProject(s, f.File(kProjectSettingsFileName));
         // A 400 x 400 mosaic on 2 x 2 pages makes 200 x 200 = 40000 pages, the same count refused
         // in the geometry test.
         s.CurrentProject.MosaicWidth = s.CurrentProject.MosaicHeight = 400;
         s.CurrentProject.PageWidth = s.CurrentProject.PageHeight = 2;
         SaveProject(s.CurrentProject);
       },
       "pages"},
      {"not a project file",
       [](const TJobFixture& f) { WriteBytes(f.File(kProjectSettingsFileName), "no project"); },
       "not a project file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case keeps the damage of one case from reaching the next.
    TJobFixture f;
    RenderToTheEnd(f);
    c.damage(f);
    // Taken after the damage, so the snapshot check proves that the failed open itself wrote
    // nothing.
    const auto before = Snapshot(f);

    TAppState state;
    InitializeAppState(state, f.AppDir);
    // Marks the state with values the failed open must leave in place, showing it loads into
    // scratch space before replacing anything.
    state.CurrentProject.Projectname = "the previous project";
    state.RenderCellImgList = {"a.jpg"};
    try {
      OpenProjectFile(state, f.File(kProjectSettingsFileName));
      ADD_FAILURE() << "opened";
    } catch (const TRenderError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    EXPECT_EQ(state.CurrentProject.Projectname, "the previous project");
    EXPECT_EQ(state.RenderCellImgList, Names{"a.jpg"});
    EXPECT_EQ(Snapshot(f), before);
  }
}

TEST(ProjectApi, DrawingCallsRefuseCellsThatAreNotAssignedOrAPageOutsideTheGrid) {
  // Pages of 32 x 24 over a 64 x 48 mosaic give a grid of two columns and two rows, indexed 0 and
  // 1.
  TJobFixture f(TJobGeometry{64, 48, 16, 16, 32, 24});
  auto fresh = f.NewProjectState();  // saved at stage 0
  const auto before = Snapshot(f);
  TJobRecorder rec;
  EXPECT_THROW(RedrawAllPages(*fresh, rec), TRenderError);
  EXPECT_THROW(DrawProjectPage(*fresh, rec, 0, 0), TRenderError);
  EXPECT_THROW(WriteTilePlan(*fresh, rec, "", 1), TRenderError);
  // 7 is no known stage, the same value OpenProjectFile refuses when it comes from disk.
  fresh->CurrentProject.StageFlags = 7;
  EXPECT_THROW(ResumeProject(*fresh, rec), TRenderError);
  // None of the four refusals may touch the folder.
  EXPECT_EQ(Snapshot(f), before);

  RenderToTheEnd(f);
  auto state = Opened(f);
  const auto drawn = Snapshot(f);
  // Column 2 and row 2 are one past the last index of the 2 x 2 grid; -1 lies before the first.
  for (const auto& [col, row] : {std::pair{2, 0}, {0, 2}, {-1, 0}})
    EXPECT_THROW(DrawProjectPage(*state, rec, col, row), TPageOutsideError) << col << " " << row;
  EXPECT_EQ(Snapshot(f), drawn);
}

// ---- Reopened projects draw from their saved cells --------------------------------------

TEST(ProjectApi, RedrawRequestSavedOnDiskDrawsTheSavedCells) {
  TJobFixture f;
  RenderToTheEnd(f);
  const std::string page = ReadBytes(f.File("output.bmp"));
  const std::string cells = ReadBytes(f.File("project.LYS"));
  // The redraw request goes only into the saved settings; the cell file stays as the render left
  // it.
  SetStageOnDisk(f, kStageRedrawRequested);

  // Resumed as the Load button does, and redrawn through the API.
  for (bool redraw : {false, true}) {
    SCOPED_TRACE(redraw ? "RedrawAllPages" : "ResumeProject");
    auto state = Opened(f);
    TJobRecorder rec;
    const TRenderJobResult result = redraw ? RedrawAllPages(*state, rec) : ResumeProject(*state, rec);
    ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
    EXPECT_EQ(ReadBytes(f.File("output.bmp")), page);
    EXPECT_EQ(ReadBytes(f.File("project.LYS")), cells);
    // 12 is the fixture's cell count, so reusing the saved cells must not add a second round of
    // usage on top of the first.
    EXPECT_EQ(TotalUse(f), "total use time 12");
    EXPECT_EQ(f.StageOnDisk(), kStageDrawn);
  }
}

TEST(ProjectApi, RedrawRequestWithoutReadableCellsIsRefusedBeforeAnyWrite) {
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "short");
    TJobFixture f;
    RenderToTheEnd(f);
    SetStageOnDisk(f, kStageRedrawRequested);
    auto state = f.Reopen();  // LoadProject alone: the job must check the cells itself
    if (missing) {
      f.Remove("project.LYS");
    } else {
      const std::string cells = ReadBytes(f.File("project.LYS"));
      // The cell file keeps only a fixed prefix, so the load step cannot read every cell.
      WriteBytes(f.File("project.LYS"), cells.substr(0, 28 + 576 * 3));
    }
    const auto before = Snapshot(f);
    TJobRecorder rec;
    const TRenderJobResult result = RunRenderJob(*state, rec);
    EXPECT_FALSE(result.Finished);
    // The job must stop at loading the layers, before any step that writes.
    EXPECT_EQ(result.FailedStep, kStepLoadLayers);
    EXPECT_EQ(Snapshot(f), before);
  }
}

TEST(ProjectApi, ResumedProjectsCountTheUsageOfTheirCells) {
  // Saved after the assignment (4096) and loaded finished (2): the statistics count
  // the pictures of the cells, not the zeros the library file was saved with.
  for (std::int32_t stage : {kStageCellsAssigned, kStageLoadedFinished}) {
    SCOPED_TRACE(stage);
    TJobFixture f;
    if (stage == kStageCellsAssigned) {
      auto first = f.NewProjectState();
      // The run stops after the assignment step, so the folder holds assigned cells but nothing
      // drawn from them.
      TJobFixture::RunStepsUpTo(*first, kStageCellsAssigned);
    } else {
      RenderToTheEnd(f);
      SetStageOnDisk(f, kStageLoadedFinished);
    }
    auto state = Opened(f);
    TJobRecorder rec;
    ASSERT_TRUE(ResumeProject(*state, rec).Finished);
    EXPECT_EQ(TotalUse(f), "total use time 12");
    // The per-picture counters must add up to the 12 cells, not to the zeros saved in the library
    // file.
    std::int32_t sum = 0;
    for (int k = 0; k < state->Library.LibImageCount; ++k)
      sum += state->Library.LibImageInfos[std::size_t(k)].UsageCount;
    EXPECT_EQ(sum, 12);
  }
}

TEST(ProjectApi, TilePreviewReopensRedrawsAndPlans) {
  TJobFixture f;
  // In preview mode the render writes no library info file, which the next line checks.
  RenderToTheEnd(f, [](TtsProject07& p) { p.TilePreviewOnly = 1; });
  ASSERT_FALSE(f.Has("LibInfo.cls"));
  const std::string page = ReadBytes(f.File("output.bmp"));

  {
    auto state = Opened(f);
    TJobRecorder rec;
    const TRenderJobResult result = ResumeProject(*state, rec);
    ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
    EXPECT_TRUE(rec.Logged("Project Loaded"));
    // Resuming must keep the preview flag read from disk, not clear it.
    EXPECT_EQ(state->CurrentProject.TilePreviewOnly, 1);
  }
  {
    auto state = Opened(f);
    TJobRecorder rec;
    const TRenderJobResult result = RedrawAllPages(*state, rec);
    ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
    EXPECT_EQ(ReadBytes(f.File("output.bmp")), page);
  }
  {
    auto state = Opened(f);
    TJobRecorder rec;
    // With an empty name the plan is written into the project folder, and that folder is returned.
    EXPECT_EQ(WriteTilePlan(*state, rec, "", 1), f.Folder);
    EXPECT_NE(ReadBytes(f.File("TileIDandCount.txt")).find("Total Tile Count: 0"),
              std::string::npos);
    // The plan width equals the mosaic width, since this fixture draws a single page.
    EXPECT_EQ(ReadPicture(f.File("constructionplan.bmp")).Width(), 64);
  }
  // A project that lost its library files is not taken for a preview.
  {
    TJobFixture g;
    RenderToTheEnd(g);
    g.Remove("LibInfo.cls");
    g.Remove("LibInfo_R.cls");
    auto state = Opened(g);
    TJobRecorder rec;
    const TRenderJobResult result = RedrawAllPages(*state, rec);
    EXPECT_FALSE(result.Finished);
    // The failure text must name the missing library file.
    EXPECT_NE(result.Error.find("LibInfo.cls"), std::string::npos) << result.Error;
  }
}

// ---- Repeat limit and empty cells --------------------------------------------------------

TEST(ProjectApi, AutomaticRepeatLimitAllowsEveryPictureAtLeastOnce) {
  // Five pictures for one cell: 4 x 1 div 5 is 0.
  TJobFixture f(TJobGeometry{16, 16, 16, 16, 0, 0});
  auto state = f.NewProjectState();
  state->CurrentProject.AutoRepeatLimit = 1;
  TJobRecorder rec;
  const TRenderJobResult result = ResumeProject(*state, rec);
  ASSERT_TRUE(result.Finished) << result.Error;
  // With the automatic limit, a computed limit of 0 is raised to 1 so the only cell can still take
  // a picture.
  EXPECT_EQ(state->CurrentProject.MaxRepeatTimes, 1);
  EXPECT_EQ(result.Cells, 1);
  EXPECT_EQ(result.CellsWithoutPicture, 0);
  // Cell 0 of layer 1 must be marked assigned, which the raised limit allows.
  EXPECT_EQ(state->CurrentProject.Layers[1].Cells[0].Assigned, 1);
}

TEST(ProjectApi, CellsLeftWithoutAPictureAreCountedAndLogged) {
  TJobFixture f;
  auto state = f.NewProjectState();
  TtsProject07& p = state->CurrentProject;
  p.AutoRepeatLimit = 0;
  p.LimitRepeat = 1;
  // With the limit applied and set to zero, no cell can be given any picture.
  p.MaxRepeatTimes = 0;  // no picture may be used at all
  TJobRecorder rec;
  const TRenderJobResult result = ResumeProject(*state, rec);
  ASSERT_TRUE(result.Finished) << result.Error;
  EXPECT_EQ(result.Cells, 12);
  EXPECT_EQ(result.CellsWithoutPicture, 12);
  // The log must give both the count of empty cells and the total.
  EXPECT_TRUE(rec.Logged("12 of 12 cells have no picture"));
}

// A main image is checked as it is loaded: a file the decoder cannot read gives a
// clear text naming it, never an empty "0 x 0" picture.
TEST(ProjectApi, MainImageCheckDecodesOrSaysWhy) {
  TJobFixture f;  // its main image is a JPEG
  const std::string jpeg = ReadBytes(f.MainImageFile);
  const fs::path dir = f.Temp.Path();
  WriteBytes(dir / "cut.jpg", jpeg.substr(0, jpeg.size() / 2));
  // The length argument 16 keeps the embedded NUL bytes, which a plain C string would cut off.
  WriteBytes(dir / "photo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(64, '\0'));
  WriteBytes(dir / "empty.jpg", "");
  const struct {
    fs::path File;
    bool Ok;
    const char* Says;
  } cases[] = {
      {f.MainImageFile, true, ""},
      {dir / "photo.png", false, "damaged or cut short"},  // a PNG header and nothing after
      {dir / "cut.jpg", false, "damaged or cut short"},
      {dir / "empty.jpg", false, "is not a JPEG, BMP, PNG, TIFF, WebP or HEIC picture"},
      {dir / "gone.jpg", false, "does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File.string());
    const TMainImageCheck check = CheckMainImage(c.File.string());
    EXPECT_EQ(check.Ok, c.Ok);
    // A picture is returned exactly when the check passes; a failure never hands back a 0 x 0
    // image.
    EXPECT_EQ(check.Image.Empty(), !c.Ok);
    if (c.Ok) {
      EXPECT_EQ(check.Image.Width(), 64);
      EXPECT_TRUE(check.Error.empty());
    } else {
      // Each error must name the file it was about as well as the reason.
      EXPECT_NE(check.Error.find(c.File.string()), std::string::npos) << check.Error;
      EXPECT_NE(check.Error.find(c.Says), std::string::npos) << check.Error;
    }
  }
}

// ---- Pages and plans ----------------------------------------------------------------------

TEST(ProjectApi, RedrawOntoSeveralPagesRetiresTheOnePageMosaic) {
  TJobFixture f;
  RenderToTheEnd(f);
  ASSERT_TRUE(f.Has("output.bmp"));
  {
    TAppState s;
    LoadProject(s, f.File(kProjectSettingsFileName));
    // A page width of 32 splits the 64-wide mosaic into two pages side by side.
    s.CurrentProject.PageWidth = 32;
    SaveProject(s.CurrentProject);
  }
  auto state = Opened(f);
  TJobRecorder rec;
  ASSERT_TRUE(RedrawAllPages(*state, rec).Finished);
  EXPECT_TRUE(f.Has("output_x0y0.bmp"));
  EXPECT_TRUE(f.Has("output_x1y0.bmp"));
  // The earlier single-page output.bmp must be removed once the pages replace it.
  EXPECT_FALSE(f.Has("output.bmp"));
}

TEST(ProjectApi, FinishedPageOfAnotherSizeIsNotShownAsTheMosaic) {
  TJobFixture f;
  RenderToTheEnd(f);
  // A 32 x 48 white picture is written over the real 64 x 48 output so that its size no longer
  // fits the project.
  TBitmap32 old(32, 48);
  old.Clear(clWhite32);
  old.SaveToFileWithDPI(f.File("output.bmp"), 72);
  auto state = Opened(f);
  TJobRecorder rec;
  ASSERT_TRUE(ResumeProject(*state, rec).Finished);
  // The first question asked through the recorder must report the page as missing and offer to
  // render again.
  EXPECT_EQ(rec.Questions.front(), "error|output.bmp is missing, render again?");
  // The wrong-sized file must not be loaded as the mosaic.
  EXPECT_NE(state->OutputBitmap.Width(), 32);
}

bool AllPlanGreen(const TBitmap32& b) {
  // Only the low 24 colour bits are compared, so the top byte of a pixel plays no part. The pixel
  // count is taken in size_t so that the product of width and height cannot overflow int.
  return std::all_of(b.Bits(), b.Bits() + std::size_t(b.Width()) * std::size_t(b.Height()),
                     [](TColor32 px) { return (px & 0xFFFFFFu) == 0x008000u; });
}

TEST(ProjectApi, TilePlanHasOnePlanPerPageNamedLikeThePages) {
  TJobFixture f(TJobGeometry{64, 48, 16, 16, 32, 24});
  RenderToTheEnd(f);
  auto state = Opened(f);
  TJobRecorder rec;
  WriteTilePlan(*state, rec, "", 1);
  // With several pages no single-page plan file is written; every plan carries its page's
  // coordinates.
  EXPECT_FALSE(f.Has("constructionplan.bmp"));
  for (const char* name : {"constructionplan_x0y0.bmp", "constructionplan_x0y1.bmp",
                           "constructionplan_x1y0.bmp", "constructionplan_x1y1.bmp"}) {
    SCOPED_TRACE(name);
    const TBitmap32 plan = ReadPicture(f.File(name));
    ASSERT_EQ(plan.Width(), 32);
    ASSERT_EQ(plan.Height(), 24);
    // A plan entirely in the background green would show that no cell was drawn on it.
    EXPECT_FALSE(AllPlanGreen(plan));
    // The page's first cell starts at the plan's corner: a white square there.
    EXPECT_EQ(plan.Pixel(1, 1) & 0xFFFFFFu, 0xFFFFFFu);
  }
}

TEST(ProjectApi, OnePageGetsTheProgressAndMessagePumpOfAllPages) {
  TJobFixture f(TJobGeometry{64, 48, 16, 16, 32, 24});
  RenderToTheEnd(f);
  auto state = Opened(f);
  TJobRecorder rec;
  // The return value is the path of the page file just written.
  EXPECT_EQ(DrawProjectPage(*state, rec, 1, 1), f.File("output_x1y1.bmp"));
  // Drawing a single page must still pump messages and report progress percentages.
  EXPECT_GT(rec.Pumps, 0);
  EXPECT_FALSE(rec.Percents.empty());
  EXPECT_EQ(ReadPicture(f.File("output_x1y1.bmp")).Width(), 32);
}

// ---- A second call from a pending message ----------------------------------------------

TEST(ProjectApi, CallsFromAPendingMessageAreRefusedAndTheJobGoesOn) {
  TJobFixture control;
  RenderToTheEnd(control);
  // A run that nobody disturbs gives the page that the disturbed run must match byte for byte.
  const std::string expected = ReadBytes(control.File("output.bmp"));

  TJobFixture f;
  auto state = f.NewProjectState();
  TJobRecorder rec;
  Names refused;
  bool inside = false;
  rec.OnProcessMessages = [&] {
    // The hook makes its calls only once, on the first pump. The inside flag also stops the nested
    // calls from re-entering it through their own pumps.
    if (inside || !refused.empty()) return;
    inside = true;
    // Only a TEngineBusyError counts as a refusal; any other exception escapes from the pump and
    // out of the job.
    auto expectBusy = [&](const char* name, const std::function<void()>& call) {
      try {
        call();
        refused.push_back(std::string(name) + ": not refused");
      } catch (const TEngineBusyError&) {
        refused.push_back(name);
      }
    };
    expectBusy("open", [&] { OpenProjectFile(*state, f.File(kProjectSettingsFileName)); });
    expectBusy("resume", [&] { ResumeProject(*state, rec); });
    expectBusy("redraw", [&] { RedrawAllPages(*state, rec); });
    expectBusy("page", [&] { DrawProjectPage(*state, rec, 0, 0); });
    expectBusy("tile plan", [&] { WriteTilePlan(*state, rec, "", 1); });
    // RunRenderJob reports failure in its result instead of throwing, so the refusal is read from
    // Finished.
    const TRenderJobResult nested = RunRenderJob(*state, rec);
    refused.push_back(nested.Finished ? "job: not refused" : "job");
    inside = false;
  };

  const TRenderJobResult result = ResumeProject(*state, rec);
  ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
  EXPECT_EQ(refused, (Names{"open", "resume", "redraw", "page", "tile plan", "job"}));
  // A single job began, so none of the refused calls got as far as starting its own.
  EXPECT_EQ(rec.BeginJobs, 1);
  EXPECT_EQ(ReadBytes(f.File("output.bmp")), expected);
  EXPECT_EQ(f.StageOnDisk(), kStageDrawn);
  // The busy flag is cleared when the job ends, so the next open is accepted.
  EXPECT_FALSE(state->EngineBusy);
  // Free again once the job has ended.
  EXPECT_NO_THROW(OpenProjectFile(*state, f.File(kProjectSettingsFileName)));
}

}  // namespace
}  // namespace tessaro
