// The render job: the steps each StageFlags value runs, the files each step leaves,
// the log, the questions, failures that end the job, and the page drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/project_files.h"
#include "library/library_signatures.h"
#include "render/render_job.h"
#include "render/render_job_internal.h"
#include "support_job_fixture.h"

namespace tessaro {
namespace {

using render_testing::ReadBytes;
using render_testing::ReadPicture;
using render_testing::TJobFixture;
using render_testing::TJobGeometry;
using render_testing::TJobRecorder;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The four reports the Statistics step writes; tests remove them to see whether a run writes them
// again.
const Names kStatisticsFiles = {"FileUsageCounter.txt", "FinalDiff.txt", "PositionTable.txt",
                                "stat.bmp"};
// The closing and missing-page questions as recorded after their kind and "|", such as "Done|" or
// "error|".
constexpr const char* kOpenQuestion = "Mosaic Created, Open the output directory?";
constexpr const char* kMissingQuestion = "output.bmp is missing, render again?";

bool HasAll(const TJobFixture& f, const Names& names) {
  return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return f.Has(n); });
}
bool HasNone(const TJobFixture& f, const Names& names) {
  return std::none_of(names.begin(), names.end(), [&](const std::string& n) { return f.Has(n); });
}
void RemoveStatistics(const TJobFixture& f) {
  for (const std::string& n : kStatisticsFiles) f.Remove(n);
}

// The log holds these lines in this order (other lines may come between).
::testing::AssertionResult InOrder(const Names& log, const Names& lines) {
  // Each search starts just past the previous match, so a line expected twice, such as
  // "=========== Saved ============", needs two separate occurrences; for expected lines A then B,
  // a log B, A, B passes and B, A fails.
  auto at = log.begin();
  for (const std::string& line : lines) {
    at = std::find(at, log.end(), line);
    if (at == log.end()) return ::testing::AssertionFailure() << "missing or out of order: " << line;
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// Records StageFlags in memory and on disk at every log line, each change once.
struct TStageTrail {
  std::vector<int> Memory, Disk;
  // Replaces OnLog outright, so a test that wants its own handler as well copies this one first
  // and calls it from the new one.
  void Attach(TJobRecorder& rec, const TAppState& state, const TJobFixture& f) {
    rec.OnLog = [this, &state, &f](const std::string&) {
      // Disk is the stage read from the saved project file at that moment, so memory and disk can
      // differ while a stage is set but not yet saved.
      const int m = state.CurrentProject.StageFlags, d = f.StageOnDisk();
      // Only changes are kept, so a stage held across many log lines appears once.
      if (Memory.empty() || Memory.back() != m) Memory.push_back(m);
      if (Disk.empty() || Disk.back() != d) Disk.push_back(d);
    };
  }
};

// ---- A new project ------------------------------------------------------------------

TEST(RenderJobNewProject, RunsEveryStepSavingAfterEachAndEndsWithOnePage) {
  TJobFixture f;
  auto state = f.NewProjectState();
  TJobRecorder rec;
  TStageTrail trail;
  trail.Attach(rec, *state, f);
  // What is on disk when each step logs that it saved.
  std::vector<Names> atSaved;
  // Copies the trail's handler so the wrapper below still feeds the trail before recording the
  // folder.
  auto stageLog = rec.OnLog;
  rec.OnLog = [&](const std::string& line) {
    stageLog(line);
    // A snapshot of the folder at each logged save.
    if (line == "=========== Saved ============") atSaved.push_back(f.FolderFiles());
  };

  const TRenderJobResult result = RunRenderJob(*state, rec);
  ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
  EXPECT_TRUE(result.FailedStep.empty());

  // A new project passes through 16, 256 and 4096 to 65536, and the saved file follows memory
  // through the same stages.
  EXPECT_EQ(trail.Memory, (std::vector<int>{0, 16, 256, 4096, 65536}));
  EXPECT_EQ(trail.Disk, (std::vector<int>{0, 16, 256, 4096, 65536}));
  const Names base = {"imglist.lst", "mainimage.jpg", "project.TS8", "project.ini"};
  // One save each after the library, pattern and rendering steps.
  ASSERT_EQ(atSaved.size(), 3u);
  Names afterLibrary = base;
  // The library step's two files are already on disk when its save is logged.
  afterLibrary.insert(afterLibrary.begin(), {"LibInfo.cls", "LibInfo_R.cls"});
  std::sort(afterLibrary.begin(), afterLibrary.end());
  EXPECT_EQ(atSaved[0], afterLibrary);
  Names withCells = afterLibrary;
  withCells.push_back("project.LYS");
  std::sort(withCells.begin(), withCells.end());
  EXPECT_EQ(atSaved[1], withCells);  // the library stage had set 16, so the cells are saved
  EXPECT_EQ(atSaved[2], withCells);

  // Drawing adds the page, and the statistics step its four reports.
  Names finalFiles = withCells;
  finalFiles.push_back("output.bmp");
  finalFiles.insert(finalFiles.end(), kStatisticsFiles.begin(), kStatisticsFiles.end());
  std::sort(finalFiles.begin(), finalFiles.end());
  EXPECT_EQ(f.FolderFiles(), finalFiles);

  // 4 bytes plus 356 for each of the fixture's five pictures; the cell file likewise is 28 bytes
  // plus 576 per cell.
  EXPECT_EQ(ReadBytes(f.File("LibInfo.cls")).size(), 4u + 5u * 356u);
  EXPECT_EQ(ReadBytes(f.File("project.LYS")).size(), 28u + 12u * 576u);  // 4 x 3 cells
  // The default fixture draws a single 64 x 48 page.
  const TBitmap32 page = ReadPicture(f.File("output.bmp"));
  EXPECT_EQ(page.Width(), 64);
  EXPECT_EQ(page.Height(), 48);
  // Layer 1 holds the mosaic cells; each must be assigned a picture.
  for (const TMosaicCell& cell : state->CurrentProject.Layers[1].Cells) {
    EXPECT_EQ(cell.Assigned, 1);
    EXPECT_GE(cell.PictureIndex, 0);
  }
}

TEST(RenderJobNewProject, LogStepsAndMonitorRequestsComeInTheJobsOrder) {
  TJobFixture f;
  auto state = f.NewProjectState();
  TJobRecorder rec;
  ASSERT_TRUE(RunRenderJob(*state, rec).Finished);

  // The first six log lines are exact, including "Step3 -- Rendering Mosaic " with its trailing
  // space; the later lines may have others between them.
  ASSERT_GE(rec.Logs.size(), 6u);
  EXPECT_EQ(Names(rec.Logs.begin(), rec.Logs.begin() + 6),
            (Names{"Processing Project: Test-2024-3-7-14-5-9", "Init render.............Done",
                   "Init MainImage.............Done", "Step1 -- Init Canvas.............Done",
                   "Step2 -- Background............Done", "Step3 -- Rendering Mosaic "}));
  // The save line names the page by its full path.
  const std::string lastPage = f.File("output.bmp").string();
  EXPECT_TRUE(InOrder(rec.Logs,
                      {"Initalize image lib.............Start", "Initalize image lib.............Done",
                       "============ Saving  image lib ============", "=========== Saved ============",
                       "apply pattern", "apply pattern..............DONE",
                       "============ Saving Applied Pattern ============",
                       "=========== Saved ============", "===========12 created ============",
                       "============rendering pattern ============",
                       "============Pattern Rendered============",
                       "============ Saving Rendered Pattern ============",
                       "=========== Saved ============", "Draw Mosaics", "Clearing Main Mosaic Canvas",
                       "drawing tiles", "Draw Mosaics.......................Done",
                       "PhotoMosaic Saved to " + lastPage, "Statistics",
                       "Final Step: Generate the Construction plan", "All Job Done"}));
  EXPECT_EQ(rec.Logs.back(), "All Job Done");
  // Steps reported to the monitor follow the same order as the log.
  EXPECT_TRUE(InOrder(rec.Steps, {"image Lib", "Pattern", "Rendering", "Draw Mosaic"}));

  // One job gives one pen refill, one begin, one done, the pauses 100 then 1000, and a scroll
  // range of the 64 x 48 page.
  EXPECT_EQ(rec.PenRefills, 1);
  EXPECT_EQ(rec.BeginJobs, 1);
  EXPECT_EQ(rec.DoneShown, 1);
  EXPECT_EQ(rec.Pauses, (std::vector<int>{100, 1000}));
  EXPECT_EQ(rec.ScrollRanges, std::make_pair(64, 48));
  // The only question is the closing one, asked with the "Done" kind.
  EXPECT_EQ(rec.Questions, Names{std::string("Done|") + kOpenQuestion});
  EXPECT_EQ(rec.Overviews, 1);
  EXPECT_GE(rec.RefreshViews, 1);
  EXPECT_TRUE(rec.OpenedFolders.empty());  // the question was answered No
}

TEST(RenderJobNewProject, OpensTheFolderOnlyOnYes) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    TJobFixture f;
    auto state = f.NewProjectState();
    TJobRecorder rec;
    // Answers maps a question's text to the reply; the folder opened on Yes is the project folder,
    // and the overview is shown either way.
    rec.Answers[kOpenQuestion] = yes;
    ASSERT_TRUE(RunRenderJob(*state, rec).Finished);
    EXPECT_EQ(rec.OpenedFolders, yes ? Names{f.Folder.string()} : Names{});
    EXPECT_EQ(rec.Overviews, 1);
  }
}

TEST(RenderJobNewProject, AutomaticRepeatLimitFollowsCellsPerPicture) {
  for (int automatic : {1, 0}) {
    SCOPED_TRACE(automatic);
    TJobFixture f;
    auto state = f.NewProjectState();
    TtsProject07& p = state->CurrentProject;
    // With AutoRepeatLimit set the job turns LimitRepeat on and sets MaxRepeatTimes to 4 * 12 / 5,
    // which integer division makes 48 / 5 = 9, from the fixture's 12 cells and 5 pictures; with it
    // off both fields keep the values set here.
    p.AutoRepeatLimit = std::uint8_t(automatic);
    p.LimitRepeat = 0;
    p.MaxRepeatTimes = 400;
    TJobRecorder rec;
    ASSERT_TRUE(RunRenderJob(*state, rec).Finished);
    EXPECT_EQ(p.LimitRepeat, automatic ? 1 : 0);
    EXPECT_EQ(p.MaxRepeatTimes, automatic ? 4 * 12 / 5 : 400);
  }
}

// A job that leaves cells empty says how many and why in its last log line and its
// closing question, instead of a plain "Mosaic Created".
TEST(RenderJobNewProject, EmptyCellsAreNamedWithTheirCauseAtTheEnd) {
  struct Case {
    const char* Name;
    int LimitRepeat, MaxRepeat, Radius;
    const char* Reason;
  };
  // The fixture: 12 cells of 16 x 16 in 4 x 3, five pictures.
  for (const Case& c :
       {Case{"repeat limit", 1, 1, 0,
             "7 of 12 cells have no picture: 5 pictures may each be used once ('Max repeat time' 1)."},
        Case{"repeat radius", 0, 400, 100,
             "7 of 12 cells have no picture: 5 pictures are too few for repeat radius 100, inside "
             "which a picture may not repeat."}}) {
    // With 5 pictures each usable once, 5 of the 12 cells are filled and 7 stay empty; the radius
    // case also leaves 7 empty.
    SCOPED_TRACE(c.Name);
    TJobFixture f;
    auto state = f.NewProjectState();
    TtsProject07& p = state->CurrentProject;
    // Automatic limits and UseAllPhotos are switched off so only the case's own limits decide.
    p.AutoRepeatLimit = 0;
    p.UseAllPhotos = 0;
    p.LimitRepeat = std::uint8_t(c.LimitRepeat);
    p.MaxRepeatTimes = c.MaxRepeat;
    p.RepeatRadius = c.Radius;
    TJobRecorder rec;
    const TRenderJobResult result = RunRenderJob(*state, rec);
    ASSERT_TRUE(result.Finished) << result.Error;
    EXPECT_EQ(result.CellsWithoutPicture, 7);
    ASSERT_GE(rec.Logs.size(), 2u);
    // The reason is the line just before "All Job Done", and the closing question carries the same
    // reason in place of "Mosaic Created".
    EXPECT_EQ(rec.Logs[rec.Logs.size() - 2], c.Reason);
    EXPECT_EQ(rec.Logs.back(), "All Job Done");
    EXPECT_EQ(rec.Questions,
              Names{std::string("Done|Mosaic created, but ") + c.Reason + " Open the output directory?"});
  }
}

TEST(RenderJobNewProject, TilePreviewSkipsLibraryAndAssignment) {
  TJobFixture f;
  auto state = f.NewProjectState();
  state->CurrentProject.TilePreviewOnly = 1;
  state->RenderCellImgList.clear();  // a preview needs no pictures
  TJobRecorder rec;
  TStageTrail trail;
  trail.Attach(rec, *state, f);
  // Starts true so a save that never happens would also fail the check below.
  bool cellsFileAtPatternSave = true;
  auto stageLog = rec.OnLog;
  rec.OnLog = [&](const std::string& line) {
    stageLog(line);
    if (line == "=========== Saved ============") cellsFileAtPatternSave = f.Has("project.LYS");
  };

  const TRenderJobResult result = RunRenderJob(*state, rec);
  ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
  // Only 256 and 65536: the library and rendering stages are skipped in a preview.
  EXPECT_EQ(trail.Memory, (std::vector<int>{0, 256, 65536}));
  EXPECT_EQ(trail.Disk, (std::vector<int>{0, 256, 65536}));
  EXPECT_FALSE(cellsFileAtPatternSave);  // saved at 0: no cell file yet
  EXPECT_TRUE(rec.Logged("Initalize image lib.............No operation"));
  EXPECT_TRUE(rec.Logged("Rendering pattern.............No operation"));
  EXPECT_FALSE(rec.Logged("Statistics"));
  EXPECT_TRUE(HasNone(f, {"LibInfo.cls", "LibInfo_R.cls"}));
  EXPECT_TRUE(HasNone(f, kStatisticsFiles));
  EXPECT_TRUE(HasAll(f, {"output.bmp", "project.LYS"}));
  // Preview cells count as assigned but carry no picture index (-1).
  for (const TMosaicCell& cell : state->CurrentProject.Layers[1].Cells) {
    EXPECT_EQ(cell.Assigned, 1);
    EXPECT_EQ(cell.PictureIndex, -1);
  }
}

// ---- Reopened projects ----------------------------------------------------------------

struct ResumeCase {
  // savedAt is the stage the project is reopened at; statistics says whether all four reports must
  // exist afterwards.
  const char* name;
  int savedAt;
  Names mustLog;
  Names mustNotLog;
  bool statistics;
};

TEST(RenderJobResume, RunsOnlyTheStepsTheSavedStageLacks) {
  const std::vector<ResumeCase> cases = {
      {"library ready", 16, {"apply pattern", "============rendering pattern ============", "Draw Mosaics"},
       {"Initalize image lib.............Start"}, true},
      {"pattern applied", 256, {"============rendering pattern ============", "Draw Mosaics"},
       {"Initalize image lib.............Start", "apply pattern"}, true},
      {"cells assigned", 4096, {"Draw Mosaics", "Statistics"},
       {"Initalize image lib.............Start", "apply pattern",
        "============rendering pattern ============"},
       true},
      // A drawn project without its reports (the job stopped while writing them)
      // gets them; with them, see DrawnProjectWithItsReportsWritesNone.
      {"drawn", 65536, {"Project Loaded", "Statistics"},
       {"Initalize image lib.............Start", "apply pattern",
        "============rendering pattern ============", "Draw Mosaics"},
       true},
  };
  for (const ResumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TJobFixture f;
    {
      // The inner scope ends the first state before Reopen builds a new one from disk.
      auto first = f.NewProjectState();
      // A drawn project needs the whole job; earlier stages come from running the steps up to
      // savedAt.
      if (c.savedAt == kStageDrawn) {
        TJobRecorder quiet;
        ASSERT_TRUE(RunRenderJob(*first, quiet).Finished);
      } else {
        TJobFixture::RunStepsUpTo(*first, c.savedAt);
      }
    }
    // Reports are removed so every case shows whether the reopened run writes them again.
    RemoveStatistics(f);
    // Kept to show that a drawn project's page is only shown, not redrawn.
    const std::string page = ReadBytes(f.File("output.bmp"));

    auto state = f.Reopen();
    // Reopening must restore the saved stage exactly.
    ASSERT_EQ(state->CurrentProject.StageFlags, c.savedAt);
    TJobRecorder rec;
    const TRenderJobResult result = RunRenderJob(*state, rec);
    ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
    for (const std::string& line : c.mustLog) EXPECT_TRUE(rec.Logged(line)) << line;
    for (const std::string& line : c.mustNotLog) EXPECT_FALSE(rec.Logged(line)) << line;
    // With statistics expected, all four reports exist; otherwise none may.
    EXPECT_EQ(HasAll(f, kStatisticsFiles), c.statistics);
    EXPECT_TRUE(c.statistics || HasNone(f, kStatisticsFiles));
    EXPECT_EQ(state->CurrentProject.StageFlags, kStageDrawn);
    EXPECT_EQ(f.StageOnDisk(), kStageDrawn);
    // The library and cells are back in memory whatever stage the job began at: 5 pictures and 12
    // cells.
    EXPECT_EQ(state->Library.LibImageCount, 5);
    EXPECT_EQ(state->CurrentProject.Layers[1].CellCount, 12);
    EXPECT_EQ(state->CurrentProject.Layers[1].Cells[0].Assigned, 1);
    if (c.savedAt == kStageDrawn) {
      EXPECT_EQ(ReadBytes(f.File("output.bmp")), page);  // shown, not redrawn
      const TBitmap32 shown = ReadPicture(f.File("output.bmp"));
      ASSERT_EQ(state->OutputBitmap.Width(), shown.Width());
      // The shown bitmap matches the file pixel for pixel, all 32 bits of each.
      EXPECT_TRUE(std::equal(shown.Bits(), shown.Bits() + shown.Width() * shown.Height(),
                             state->OutputBitmap.Bits()));
      // Only opened: nothing was made, so no "Mosaic Created" question.
      EXPECT_EQ(rec.Questions, Names{});
    } else {
      EXPECT_TRUE(f.Has("output.bmp"));
    }
  }
}

TEST(RenderJobResume, DrawnProjectWithItsReportsWritesNone) {
  TJobFixture f;
  {
    auto first = f.NewProjectState();
    TJobRecorder quiet;
    ASSERT_TRUE(RunRenderJob(*first, quiet).Finished);
  }
  ASSERT_TRUE(HasAll(f, kStatisticsFiles));
  // A report that differs from what the job would write shows whether it was rewritten.
  { std::ofstream(f.File("FinalDiff.txt"), std::ios::binary) << "kept\r\n"; }

  auto state = f.Reopen();
  TJobRecorder rec;
  const TRenderJobResult result = RunRenderJob(*state, rec);
  ASSERT_TRUE(result.Finished);
  EXPECT_TRUE(result.OnlyLoaded);
  EXPECT_FALSE(rec.Logged("Statistics"));
  EXPECT_EQ(ReadBytes(f.File("FinalDiff.txt")), "kept\r\n");
}

// Only a load that found everything in order and asked nothing ends quietly.
TEST(RenderJobResume, OnlyAQuietLoadEndsQuietly) {
  // The base result is finished and only loaded; each case changes one field or the question
  // count, and only the unchanged base with no question ends quietly.
  TRenderJobResult loaded;
  loaded.Finished = true;
  loaded.OnlyLoaded = true;
  struct Case {
    const char* name;
    std::function<void(TRenderJobResult&)> change;
    int questions;
    bool quiet;
  };
  const Case cases[] = {
      {"loaded", [](TRenderJobResult&) {}, 0, true},
      {"a question was asked", [](TRenderJobResult&) {}, 1, false},
      {"pages were drawn", [](TRenderJobResult& r) { r.OnlyLoaded = false; }, 0, false},
      {"not finished", [](TRenderJobResult& r) { r.Finished = false; }, 0, false},
      {"failed", [](TRenderJobResult& r) { r.FailedStep = "Load output"; }, 0, false},
      {"empty cells", [](TRenderJobResult& r) { r.CellsWithoutPicture = 2; }, 0, false},
      {"undecodable pictures", [](TRenderJobResult& r) { r.UndecodablePictures = 1; }, 0, false},
  };
  for (const Case& c : cases) {
    // A copy of the base, so one case's change does not carry into the next.
    TRenderJobResult r = loaded;
    c.change(r);
    EXPECT_EQ(JobEndsQuietly(r, c.questions), c.quiet) << c.name;
  }
  // A new project is made, not loaded.
  TJobFixture f;
  auto state = f.NewProjectState();
  TJobRecorder rec;
  const TRenderJobResult made = RunRenderJob(*state, rec);
  ASSERT_TRUE(made.Finished);
  EXPECT_FALSE(made.OnlyLoaded);
}

TEST(RenderJobResume, MissingOrBrokenOutputPageAsksAndRedrawsOnYes) {
  struct Case {
    const char* name;
    bool broken;  // a file that is there but no picture
    bool yes;
  };
  for (const Case& c : {Case{"missing, yes", false, true}, Case{"missing, no", false, false},
                        Case{"broken, yes", true, true}}) {
    SCOPED_TRACE(c.name);
    TJobFixture f;
    {
      auto first = f.NewProjectState();
      first->CurrentProject.CanvasColor = 0x00FF0000;  // blue, as 0x00BBGGRR
      // Saved before the run so the reopened project carries the blue canvas into InitCanvas.
      SaveProject(first->CurrentProject);
      TJobRecorder quiet;
      ASSERT_TRUE(RunRenderJob(*first, quiet).Finished);
    }
    RemoveStatistics(f);
    // The file starts with "BM", as any BMP does, but holds no picture, so it counts as broken
    // rather than missing.
    if (c.broken)
      render_testing::WriteBytes(f.File("output.bmp"), "BM not a bitmap");
    else
      f.Remove("output.bmp");

    auto state = f.Reopen();
    TJobRecorder rec;
    rec.Answers[kMissingQuestion] = c.yes;
    ASSERT_TRUE(RunRenderJob(*state, rec).Finished);
    ASSERT_FALSE(rec.Questions.empty());
    // The missing-page question comes first, with the "error" kind, before any closing question.
    EXPECT_EQ(rec.Questions.front(), std::string("error|") + kMissingQuestion);
    EXPECT_TRUE(rec.Logged("Project Loaded"));
    // Only Yes draws the page again.
    EXPECT_EQ(rec.Logged("Draw Mosaics"), c.yes);
    // The reports were removed, so the reopened project writes them again.
    EXPECT_TRUE(HasAll(f, kStatisticsFiles));
    if (c.yes) {
      EXPECT_EQ(ReadPicture(f.File("output.bmp")).Width(), 64);
    } else {
      EXPECT_FALSE(f.Has("output.bmp"));
      // The canvas as InitCanvas left it: the canvas colour, converted.
      EXPECT_EQ(state->OutputBitmap.Pixel(10, 10), 0xFF0000FFu);
    }
  }
}

// A mosaic of 2 x 2 pages has no "output.bmp": reopened, it shows page (0, 0) from
// disk and asks nothing while every page is there, and names the page that is not.
TEST(RenderJobResume, SeveralPagesShowTheFirstPageAndAskOnlyForAMissingOne) {
  // The empty name removes nothing; the other run removes the last page of the 2 x 2 grid.
  for (const char* removed : {"", "output_x1y1.bmp"}) {
    SCOPED_TRACE(removed);
    // Mosaic 64 x 48, cells 16 x 16 and pages 32 x 24: two columns and two rows of pages.
    TJobFixture f(TJobGeometry{64, 48, 16, 16, 32, 24});
    {
      auto first = f.NewProjectState();
      TJobRecorder quiet;
      ASSERT_TRUE(RunRenderJob(*first, quiet).Finished);
    }
    ASSERT_FALSE(f.Has("output.bmp"));
    if (*removed) f.Remove(removed);
    // Read before reopening for the pixel comparison below.
    const TBitmap32 page = ReadPicture(f.File("output_x0y0.bmp"));
    ASSERT_EQ(page.Width(), 32);

    auto state = f.Reopen();
    TJobRecorder rec;
    ASSERT_TRUE(RunRenderJob(*state, rec).Finished);
    const Names asked = *removed ? Names{std::string("error|") + removed + " is missing, render again?"}
                                 : Names{};
    // Nothing was drawn again, so no "Mosaic Created" question follows.
    EXPECT_EQ(rec.Questions, asked);
    EXPECT_FALSE(rec.Logged("Draw Mosaics"));
    // The checks on the shown page apply only when every page is there.
    if (*removed) continue;
    EXPECT_EQ(state->OutputPageCol, 0);
    EXPECT_EQ(state->OutputPageRow, 0);
    EXPECT_GE(rec.RefreshViews, 1);
    ASSERT_EQ(state->OutputBitmap.Width(), page.Width());
    ASSERT_EQ(state->OutputBitmap.Height(), page.Height());
    // Alpha is masked off, so only the colour must match.
    for (int y = 0; y < page.Height(); ++y)
      for (int x = 0; x < page.Width(); ++x)
        ASSERT_EQ(state->OutputBitmap.Pixel(x, y) & 0xFFFFFFu, page.Pixel(x, y) & 0xFFFFFFu)
            << x << "," << y;
  }
}

TEST(RenderJobResume, RedrawRequestDrawsFromTheCellsInMemory) {
  TJobFixture f;
  auto state = f.NewProjectState();
  TJobRecorder first;
  ASSERT_TRUE(RunRenderJob(*state, first).Finished);
  f.Remove("output.bmp");
  f.Remove("project.LYS");  // the redraw must not need the cell file
  RemoveStatistics(f);

  // Set in memory only, with the library and cells still loaded from the first run.
  state->CurrentProject.StageFlags = kStageRedrawRequested;
  TJobRecorder rec;
  const TRenderJobResult result = RunRenderJob(*state, rec);
  ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
  EXPECT_FALSE(rec.Logged("Initalize image lib.............Start"));
  EXPECT_TRUE(rec.Logged("Draw Mosaics"));
  // The redraw writes the cell file and the page again, and the reports as well.
  EXPECT_TRUE(HasAll(f, {"output.bmp", "project.LYS"}));
  EXPECT_TRUE(HasAll(f, kStatisticsFiles));
  EXPECT_EQ(state->CurrentProject.StageFlags, kStageDrawn);
  EXPECT_EQ(f.StageOnDisk(), kStageDrawn);
}

TEST(RenderJobResume, LoadedFinishedProjectShowsItsPageAndSaysSo) {
  for (bool withPage : {true, false}) {
    SCOPED_TRACE(withPage);
    TJobFixture f;
    {
      auto first = f.NewProjectState();
      TJobRecorder quiet;
      ASSERT_TRUE(RunRenderJob(*first, quiet).Finished);
      // The loaded-finished stage is saved, then reopened from disk.
      first->CurrentProject.StageFlags = kStageLoadedFinished;
      SaveProject(first->CurrentProject);
    }
    RemoveStatistics(f);
    if (!withPage) f.Remove("output.bmp");
    auto state = f.Reopen();
    TJobRecorder rec;
    const TRenderJobResult result = RunRenderJob(*state, rec);
    ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
    // Without the page it is drawn again; either way the page and the reports are there at the
    // end.
    EXPECT_EQ(rec.Logged("Draw Mosaics"), !withPage);
    EXPECT_TRUE(InOrder(rec.Logs, {"Project Loaded", "All Job Done", "All Job Done"}));
    EXPECT_EQ(rec.Messages, Names{"Done|Mosaic Loaded"});
    // This stage logs "All Job Done" twice, shows the done signal twice and adds a "Mosaic Loaded"
    // message.
    EXPECT_EQ(rec.DoneShown, 2);
    EXPECT_TRUE(f.Has("output.bmp"));
    EXPECT_TRUE(HasAll(f, kStatisticsFiles));
    EXPECT_EQ(rec.Questions.back(), std::string("Done|") + kOpenQuestion);
  }
}

TEST(RenderJobResume, UnknownStageDoesNothingAndLeavesTheReportsAlone) {
  TJobFixture f;
  auto state = f.NewProjectState();
  // A value no step matches: no file changes, no reports, and the stage stays 7, while the job
  // still finishes.
  state->CurrentProject.StageFlags = 7;
  const Names before = f.FolderFiles();
  TJobRecorder rec;
  ASSERT_TRUE(RunRenderJob(*state, rec).Finished);
  EXPECT_EQ(f.FolderFiles(), before);
  EXPECT_FALSE(rec.Logged("Statistics"));
  EXPECT_EQ(rec.Logs.back(), "All Job Done");
  EXPECT_EQ(state->CurrentProject.StageFlags, 7);
}

// ---- Failing steps --------------------------------------------------------------------

struct FailureCase {
  const char* name;
  int savedAt;                                       // stage the project is at (0: new)
  std::function<void(TJobFixture&, TAppState&)> damage;  // after opening
  const char* step;
  int stageAfter;   // in memory and on disk
  Names present;    // files the earlier steps left that must still be there
  Names absent;     // files no later step may have written
};

TEST(RenderJobFailure, EndsAtTheFailingStepAndKeepsWhatEarlierStepsSaved) {
  // Files only later steps write; none may exist after any failure here.
  const Names later = {"output.bmp", "PositionTable.txt", "stat.bmp"};
  // Each case damages one thing once the project is at savedAt; stageAfter is the last stage saved
  // before the failing step, 0 for a new project that failed before its first save, such as a
  // blocked project.TS8 making the library step's own save fail.
  const std::vector<FailureCase> cases = {
      {"main image missing", 0, [](TJobFixture& f, TAppState&) { f.Remove("mainimage.jpg"); },
       kStepInitCanvas, 0, {"project.TS8"}, {"LibInfo.cls", "project.LYS"}},
      {"main image undecodable", 0,
       [](TJobFixture& f, TAppState& s) {
         s.MainImage = TBitmap32(8, 8);  // an earlier project's picture must not stand in
         // A file that is there but does not decode, so the step fails instead of using the 8 x 8
         // picture set above.
         render_testing::WriteBytes(f.File("mainimage.jpg"), "\xFF\xD8 not really \xFF\xD9");
       },
       kStepInitCanvas, 0, {"project.TS8"}, {"LibInfo.cls"}},
      {"page of no pixels", 0, [](TJobFixture&, TAppState& s) { s.CurrentProject.PageWidth = 0; },
       kStepInitCanvas, 0, {}, {"LibInfo.cls"}},
      {"page too large", 0,
       [](TJobFixture&, TAppState& s) {
         // Both sides 1 << 15 = 32768 pixels; the canvas step refuses a page this large.
         s.CurrentProject.PageWidth = 1 << 15;
         s.CurrentProject.PageHeight = 1 << 15;
       },
       kStepInitCanvas, 0, {}, {"LibInfo.cls"}},
      {"pattern without cells", 0,
       [](TJobFixture&, TAppState& s) { s.CurrentProject.PatternIndex = 9; }, kStepLoadPattern, 0,
       {}, {"LibInfo.cls"}},
      {"no pictures listed", 0, [](TJobFixture&, TAppState& s) { s.RenderCellImgList.clear(); },
       kStepImageLib, 0, {}, {"LibInfo.cls", "project.LYS"}},
      {"no picture decodes", 0,
       [](TJobFixture& f, TAppState& s) {
         // One file that does not exist and one that is plain text, so no listed picture decodes.
         s.RenderCellImgList = {f.File("nothing.jpg").string(), f.File("imglist.lst").string()};
       },
       kStepImageLib, 0, {}, {"LibInfo.cls", "project.LYS"}},
      {"project file cannot be replaced", 0,
       [](TJobFixture& f, TAppState&) { f.Block("project.TS8"); }, kStepImageLib, 0,
       {"LibInfo.cls", "LibInfo_R.cls"}, {"project.LYS"}},
      {"cell file cannot be written", 0,
       [](TJobFixture& f, TAppState&) { f.Block("project.LYS"); }, kStepPattern, 16,
       {"LibInfo.cls", "LibInfo_R.cls"}, {}},
      {"page cannot be written", 0, [](TJobFixture& f, TAppState&) { f.Block("output.bmp"); },
       kStepDrawMosaic, 4096, {"LibInfo.cls", "project.LYS"}, {"output.bmp.part"}},
      {"library file missing", 16, [](TJobFixture& f, TAppState&) { f.Remove("LibInfo.cls"); },
       kStepLoadImageLib, 16, {"LibInfo_R.cls"}, {"project.LYS"}},
      {"cell file missing", 4096, [](TJobFixture& f, TAppState&) { f.Remove("project.LYS"); },
       kStepLoadLayers, 4096, {"LibInfo.cls"}, {}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TJobFixture f;
    std::unique_ptr<TAppState> state;
    // savedAt 0 uses the new project in memory; later stages are reached by running the steps and
    // reopening from disk.
    if (c.savedAt == 0) {
      state = f.NewProjectState();
    } else {
      TJobFixture::RunStepsUpTo(*f.NewProjectState(), c.savedAt);
      state = f.Reopen();
    }
    c.damage(f, *state);
    // Captured when the library file exists, to show afterwards that the resumed job left it
    // untouched.
    const std::string libInfo = f.Has("LibInfo.cls") ? ReadBytes(f.File("LibInfo.cls")) : "";

    TJobRecorder rec;
    const TRenderJobResult result = RunRenderJob(*state, rec);
    EXPECT_FALSE(result.Finished);
    EXPECT_EQ(result.FailedStep, c.step);
    EXPECT_FALSE(result.Error.empty());
    ASSERT_FALSE(rec.Logs.empty());
    // The last log line carries the failing step and the same error text as the result.
    EXPECT_EQ(rec.Logs.back(), "Step failed: " + std::string(c.step) + ": " + result.Error);
    EXPECT_EQ(state->CurrentProject.StageFlags, c.stageAfter);
    // The disk stage is checked only where project.TS8 is a file, not a folder in its place.
    if (f.Has("project.TS8") && !std::filesystem::is_directory(f.File("project.TS8"))) {
      EXPECT_EQ(f.StageOnDisk(), c.stageAfter);
    }
    for (const std::string& n : c.present) EXPECT_TRUE(f.Has(n)) << n;
    for (const std::string& n : c.absent) EXPECT_FALSE(f.Has(n)) << n;
    for (const std::string& n : later) {
      // In the blocked-page case output.bmp exists because it was blocked, so it is exempt from
      // this check.
      if (n != "output.bmp" || std::string(c.name) != "page cannot be written") {
        EXPECT_FALSE(f.Has(n)) << n;
      }
    }
    // Only resumed projects kept a library file from before the job.
    if (c.savedAt > 0 && !libInfo.empty()) {
      EXPECT_EQ(ReadBytes(f.File("LibInfo.cls")), libInfo);
    }
    // The job ends there: no statistics, no closing question, but "Done" to close with.
    EXPECT_FALSE(rec.Logged("Statistics"));
    EXPECT_FALSE(rec.Logged("All Job Done"));
    EXPECT_TRUE(rec.Questions.empty());
    // A failure shows no overview and exactly one done signal.
    EXPECT_EQ(rec.Overviews, 0);
    EXPECT_EQ(rec.DoneShown, 1);
  }
}

// A full disk, made real without privileges: the page's temporary name leads to
// /dev/full, where every write fails with ENOSPC.
TEST(RenderJobFailure, FullDiskWhileDrawingSaysSoNamingThePageNotItsTemporary) {
  TJobFixture f;
  auto state = f.NewProjectState();
  fs::create_symlink("/dev/full", f.File("output.bmp.part"));
  TJobRecorder rec;
  const TRenderJobResult result = RunRenderJob(*state, rec);
  EXPECT_FALSE(result.Finished);
  EXPECT_EQ(result.FailedStep, kStepDrawMosaic);
  const std::string page = f.File("output.bmp").string();
  // The message starts with the disk-full text, gives the free space in the project folder and
  // names output.bmp, never the ".part" name.
  EXPECT_EQ(result.Error.rfind("The disk is full: ", 0), 0u) << result.Error;
  EXPECT_NE(result.Error.find(" free in " + f.Folder.string() + ". " + page +
                              " could not be written."),
            std::string::npos)
      << result.Error;
  EXPECT_EQ(result.Error.find(".part"), std::string::npos) << result.Error;
  // The monitor is told it failed, where and why, instead of only "Done".
  EXPECT_EQ(rec.Failures, std::vector<std::string>{std::string(kStepDrawMosaic) + "|" + result.Error});
  // Neither the page nor the link is left, and the stage stays at 4096, the cells-assigned stage
  // saved before drawing.
  EXPECT_FALSE(f.Has("output.bmp"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(f.File("output.bmp.part"))));
  EXPECT_EQ(state->CurrentProject.StageFlags, 4096);
}

// Pages are written while the next one is drawn: a page that cannot be written still
// ends the job there, naming that page, with the pages before it complete and no page
// after it begun, whether it was written beside the drawing or last.
TEST(RenderJobFailure, FullDiskOnOnePageOfSeveralKeepsThePagesBefore) {
  // The order pages are drawn in: column by column, each column top to bottom.
  const std::vector<std::string> order = {"output_x0y0.bmp", "output_x0y1.bmp", "output_x1y0.bmp",
                                          "output_x1y1.bmp"};
  // Each run makes a different page's write fail.
  for (std::size_t failing = 0; failing < order.size(); ++failing) {
    SCOPED_TRACE(order[failing]);
    TJobFixture f(TJobGeometry{64, 48, 16, 16, 32, 24});
    auto state = f.NewProjectState();
    fs::create_symlink("/dev/full", f.File(order[failing] + ".part"));
    TJobRecorder rec;
    std::vector<std::string> saved;
    rec.OnDetail = [&](const std::string& text) {
      // "Saved " is six characters, so substr(6) leaves the page's name.
      if (text.rfind("Saved ", 0) == 0) saved.push_back(text.substr(6));
    };
    const TRenderJobResult result = RunRenderJob(*state, rec);
    EXPECT_FALSE(result.Finished);
    EXPECT_EQ(result.FailedStep, kStepDrawMosaic);
    EXPECT_EQ(result.Error.rfind("The disk is full: ", 0), 0u) << result.Error;
    EXPECT_NE(result.Error.find(f.File(order[failing]).string() + " could not be written."),
              std::string::npos)
        << result.Error;
    // The pages that come before the failing one in drawing order.
    const std::vector<std::string> before(order.begin(), order.begin() + std::ptrdiff_t(failing));
    EXPECT_EQ(saved, before);
    Names pages;
    for (const std::string& n : f.FolderFiles())
      if (n.rfind("output", 0) == 0) pages.push_back(n);
    // Only those pages are on disk: neither the failing page nor any later one, whether the
    // failure came beside drawing or at the last page.
    EXPECT_EQ(pages, Names(before.begin(), before.end()));
    EXPECT_EQ(state->CurrentProject.StageFlags, 4096);
  }
}

TEST(RenderJobFailure, MainImageErrorNamesTheFile) {
  TJobFixture f;
  auto state = f.NewProjectState();
  f.Remove("mainimage.jpg");
  TJobRecorder rec;
  const TRenderJobResult result = RunRenderJob(*state, rec);
  EXPECT_NE(result.Error.find(f.MainImageFile.string()), std::string::npos) << result.Error;
  EXPECT_EQ(rec.Logs.size(), 2u);  // "Processing Project: ..." and the failure
}

// ---- The canvas ----------------------------------------------------------------------

TEST(InitCanvas, PreparesMainImageAndCanvasAsTheProjectSays) {
  struct Case {
    const char* name;
    std::uint8_t stretch, mono, background;
  };
  for (const Case& c : {Case{"plain", 0, 0, 0}, Case{"stretched", 1, 0, 0}, Case{"grey", 0, 1, 0},
                        Case{"main image background", 0, 0, 1}}) {
    SCOPED_TRACE(c.name);
    // Mosaic 100 x 80, cells 20 x 20 and a 50 x 40 page.
    TJobFixture f(TJobGeometry{100, 80, 20, 20, 50, 40});
    auto state = f.NewProjectState();
    TtsProject07& p = state->CurrentProject;
    p.StretchMainImage = c.stretch;
    p.MonochromeMainImage = c.mono;
    p.MainImageAsBackground = c.background;
    p.CanvasColor = 0x0000FF;  // red, as 0x00BBGGRR
    TJobRecorder rec;
    InitCanvas(*state, rec);

    const TBitmap32& main = state->MainImage;
    // Stretched, the main image takes the mosaic's size; otherwise it keeps its own 64 x 48.
    EXPECT_EQ(main.Width(), c.stretch ? 100 : 64);
    EXPECT_EQ(main.Height(), c.stretch ? 80 : 48);
    EXPECT_EQ(main.DrawMode, dmBlend);
    EXPECT_EQ(main.CombineMode, cmBlend);
    EXPECT_EQ(main.StretchFilter, sfSpline);
    EXPECT_EQ(main.MasterAlpha, 255);
    // A pixel on the right edge, half-way down, must be grey exactly when monochrome is set.
    const TColor32 m = main.Pixel(main.Width() - 1, main.Height() / 2);
    EXPECT_EQ(RedOf(m) == GreenOf(m) && GreenOf(m) == BlueOf(m), c.mono != 0) << std::hex << m;

    ASSERT_EQ(state->OutputBitmap.Width(), 50);
    ASSERT_EQ(state->OutputBitmap.Height(), 40);
    // The far corner is the red canvas colour, 0x0000FF converted to 0xFFFF0000, unless the main
    // image is drawn as the background.
    const TColor32 corner = state->OutputBitmap.Pixel(49, 39);
    if (c.background)
      EXPECT_NE(corner, 0xFFFF0000u);
    else
      EXPECT_EQ(corner, 0xFFFF0000u);
    EXPECT_EQ(rec.ScrollRanges, std::make_pair(50, 40));
    // InitCanvas logs only these four lines.
    EXPECT_EQ(rec.Logs, (Names{"Init render.............Done", "Init MainImage.............Done",
                               "Step1 -- Init Canvas.............Done",
                               "Step2 -- Background............Done"}));
  }
}

// ---- Pages ----------------------------------------------------------------------------

TEST(PageGrid, CountsPartPagesAndNamesThem) {
  struct Case {
    int mw, mh, pw, ph, columns, rows;
  };
  // Counts round up: 2500 / 1000 gives 3 columns and 999 / 1000 gives 1; a page side of zero or
  // less gives no grid, a zero mosaic width gives 0 columns but still 1 row, and the largest int
  // over pages of 1 gives 2147483647 columns without overflow.
  for (const Case& c : {Case{1024, 1024, 1024, 1024, 1, 1}, Case{2500, 1000, 1000, 1000, 3, 1},
                        Case{2000, 1500, 1000, 1000, 2, 2}, Case{999, 1, 1000, 1000, 1, 1},
                        Case{1000, 1000, 0, 1000, 0, 0}, Case{1000, 1000, 1000, -5, 0, 0},
                        Case{0, 1000, 1000, 1000, 0, 1},
                        Case{2147483647, 1, 1, 1, 2147483647, 1}}) {
    SCOPED_TRACE(std::to_string(c.mw) + "/" + std::to_string(c.pw));
    const TPageGrid g = PageGridOf(c.mw, c.mh, c.pw, c.ph);
    EXPECT_EQ(g.Columns, c.columns);
    EXPECT_EQ(g.Rows, c.rows);
  }
  const TPageGrid one{1, 1}, many{3, 2};
  // A 1 x 1 grid writes output.bmp; any larger grid names pages by column x and row y.
  EXPECT_EQ(PageFileName(one, 0, 0), "output.bmp");
  EXPECT_EQ(PageFileName(many, 0, 0), "output_x0y0.bmp");
  EXPECT_EQ(PageFileName(many, 2, 1), "output_x2y1.bmp");
  EXPECT_EQ(PageFileName(many, 12, 10), "output_x12y10.bmp");
  // A page outside a one-page mosaic must not take the mosaic's own file.
  EXPECT_EQ(PageFileName(one, 1, 0), "output_x1y0.bmp");
}

TEST(PageGrid, LastPageRectangleStopsAtTheMosaicEdge) {
  TtsProject07 p;
  p.MosaicWidth = 2500;
  p.MosaicHeight = 1500;
  p.PageWidth = 1000;
  p.PageHeight = 1000;
  // Rectangles are page-sized except in the last column and row, which stop at the 2500 x 1500
  // mosaic edge.
  EXPECT_EQ(render_detail::PageRectOf(p, 0, 0), MakeRect(0, 0, 1000, 1000));
  EXPECT_EQ(render_detail::PageRectOf(p, 2, 0), MakeRect(2000, 0, 2500, 1000));
  EXPECT_EQ(render_detail::PageRectOf(p, 2, 1), MakeRect(2000, 1000, 2500, 1500));
  // Column 5 starts at 5000, past the mosaic, so its rectangle is empty.
  EXPECT_TRUE(render_detail::PageRectOf(p, 5, 0).IsEmpty());
  const TRect far = render_detail::PageRectOf(p, 2147483647, 0);  // no overflow
  EXPECT_TRUE(far.IsEmpty());
}

TEST(DrawAllPages, ThreeColumnsWithAPartLastPageOfFullPageSize) {
  // 250 wide in pages of 100: the third page covers 50 mosaic pixels.
  TJobFixture f(TJobGeometry{250, 40, 10, 10, 100, 40});
  auto state = f.NewProjectState();
  TJobRecorder rec;
  const TRenderJobResult result = RunRenderJob(*state, rec);
  ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
  EXPECT_FALSE(f.Has("output.bmp"));
  // Every page file has the full page size, including the third, which covers only 50 mosaic
  // pixels.
  for (const char* name : {"output_x0y0.bmp", "output_x1y0.bmp", "output_x2y0.bmp"}) {
    const TBitmap32 page = ReadPicture(f.File(name));
    EXPECT_EQ(page.Width(), 100) << name;
    EXPECT_EQ(page.Height(), 40) << name;
  }
  // Page x 25 is mosaic x 225, inside the 250-pixel mosaic; page x 75 is mosaic x 275, outside it.
  const TBitmap32 last = ReadPicture(f.File("output_x2y0.bmp"));
  const TColor32 canvas = CanvasToColor32(state->CurrentProject.CanvasColor);
  EXPECT_NE(last.Pixel(25, 20), canvas);  // a cell of mosaic column 22
  EXPECT_EQ(last.Pixel(75, 20), canvas);  // beyond the mosaic
  EXPECT_TRUE(rec.Logged("PhotoMosaic Saved to " + f.File("output_x2y0.bmp").string()));
}

TEST(DrawAllPages, DrawsColumnByColumn) {
  TJobFixture f(TJobGeometry{64, 48, 16, 16, 32, 24});
  auto state = f.NewProjectState();
  TJobRecorder rec;
  // Which page files exist each time a page is reported saved.
  std::vector<Names> seen;
  // At each reported save, lists the page files then on disk.
  rec.OnDetail = [&](const std::string& text) {
    if (text.rfind("Saved ", 0) != 0) return;
    Names pages;
    for (const std::string& n : f.FolderFiles())
      if (n.rfind("output", 0) == 0) pages.push_back(n);
    seen.push_back(pages);
  };
  ASSERT_TRUE(RunRenderJob(*state, rec).Finished);
  const Names order = {"output_x0y0.bmp", "output_x0y1.bmp", "output_x1y0.bmp", "output_x1y1.bmp"};
  ASSERT_EQ(seen.size(), 4u);
  // At the k-th save exactly the first k + 1 pages in column order exist, so no page is begun
  // before the one before it is saved.
  for (std::size_t k = 0; k < 4; ++k) {
    Names expected(order.begin(), order.begin() + std::ptrdiff_t(k) + 1);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen[k], expected) << k;
  }
  EXPECT_TRUE(rec.Logged("PhotoMosaic Saved to " + f.File("output_x1y1.bmp").string()));
}

TEST(DrawOnePage, WritesOnlyItsPageAndChangesNoStage) {
  struct Case {
    const char* name;
    TJobGeometry geometry;
    int col, row;
    const char* file;
    bool outside;
  };
  // Zero page sizes give the single page output.bmp; column 3, row 3 lies outside the 2 x 2 grid,
  // and column 1 lies beside a single page.
  const std::vector<Case> cases = {
      {"inner page", {64, 48, 16, 16, 32, 24}, 1, 0, "output_x1y0.bmp", false},
      {"page beyond the grid", {64, 48, 16, 16, 32, 24}, 3, 3, "output_x3y3.bmp", true},
      {"single page", {64, 48, 16, 16, 0, 0}, 0, 0, "output.bmp", false},
      {"beside a single page", {64, 48, 16, 16, 0, 0}, 1, 0, "output_x1y0.bmp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJobFixture f(c.geometry);
    auto state = f.NewProjectState();
    {
      TJobRecorder quiet;
      // A full run first, so the settings, cell and page files exist.
      ASSERT_TRUE(RunRenderJob(*state, quiet).Finished);
    }
    Names before;
    // Keeps every file except the output_ pages, with output.bmp kept as well.
    for (const std::string& n : f.FolderFiles())
      if (n.rfind("output", 0) != 0 || n == "output.bmp") before.push_back(n);
    // A single-page output.bmp must keep its bytes when another page is drawn.
    const bool keepsMosaic = f.Has("output.bmp") && std::string(c.file) != "output.bmp";
    const std::string mosaic = keepsMosaic ? ReadBytes(f.File("output.bmp")) : "";
    // All output_ pages are removed, so the listing afterwards shows which page DrawOnePage wrote.
    for (const std::string& n : f.FolderFiles())
      if (n.rfind("output_", 0) == 0) f.Remove(n);
    const std::string settings = ReadBytes(f.File("project.TS8"));
    const std::string cells = ReadBytes(f.File("project.LYS"));
    state->CurrentProject.BorderColor = 0x00FF00;  // green, as 0x00BBGGRR

    TJobRecorder rec;
    DrawOnePage(*state, rec, c.col, c.row);

    Names after = before;
    // output.bmp is already in the earlier listing.
    if (std::string(c.file) != "output.bmp") after.push_back(c.file);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(f.FolderFiles(), after);
    if (keepsMosaic) {
      EXPECT_EQ(ReadBytes(f.File("output.bmp")), mosaic);
    }
    // Drawing one page leaves the settings and cell files byte for byte as they were, and the
    // stage at drawn.
    EXPECT_EQ(ReadBytes(f.File("project.TS8")), settings);
    EXPECT_EQ(ReadBytes(f.File("project.LYS")), cells);
    EXPECT_EQ(state->CurrentProject.StageFlags, kStageDrawn);
    EXPECT_EQ(rec.Logs, (Names{"Draw Mosaics", "Clearing Main Mosaic Canvas", "drawing tiles",
                               "Draw Mosaics.......................Done",
                               "PhotoMosaic Saved to " + f.File(c.file).string()}));
    // One pause of 100 and one view refresh.
    EXPECT_EQ(rec.Pauses, std::vector<int>{100});
    EXPECT_EQ(rec.RefreshViews, 1);
    const TBitmap32 page = ReadPicture(f.File(c.file));
    ASSERT_EQ(page.Width(), state->CurrentProject.PageWidth);
    // Ignoring alpha, every pixel is the green border exactly when the page lies outside the
    // mosaic.
    const bool allBorder = std::all_of(page.Bits(), page.Bits() + page.Width() * page.Height(),
                                       [](TColor32 px) { return (px & 0xFFFFFFu) == 0x00FF00u; });
    EXPECT_EQ(allBorder, c.outside);
  }
}

TEST(DrawOnePage, UnusablePageSizeIsRefusedBeforeAnythingIsWritten) {
  TJobFixture f;
  auto state = f.NewProjectState();
  // A negative height is refused with TRenderError before any file is written.
  state->CurrentProject.PageHeight = -1;
  const Names before = f.FolderFiles();
  TJobRecorder rec;
  EXPECT_THROW(DrawOnePage(*state, rec, 0, 0), TRenderError);
  EXPECT_EQ(f.FolderFiles(), before);
}

}  // namespace
}  // namespace tessaro
