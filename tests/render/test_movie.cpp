// The build-up movie: the schedule's arithmetic on small layers, the settings the
// window converts and refuses, and whole runs on a rendered project (frame files,
// the first and last frame, stopping, the video through ffmpeg).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/cell_animation.h"
#include "core/project_files.h"
#include "engine/mosaic_drawing.h"
#include "image/bmp_codec.h"
#include "library/app_state.h"
#include "render/mosaic_export.h"
#include "render/movie_frames.h"
#include "render/movie_schedule.h"
#include "render/project_api.h"
#include "render/video_pipe.h"
#include "render/write_failure.h"
#include "support_job_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::ReadBytes;
using render_testing::ReadPicture;
using render_testing::TJobFixture;
using render_testing::TJobGeometry;
using render_testing::TJobRecorder;

// ---- Schedule ---------------------------------------------------------------------------

// Layers whose layer 1 holds the given cells (bounds only).
TProjectLayers LayersWith(const std::vector<TRect>& bounds) {
  // Only layer 1 receives the cells, and its CellCount is set to the number pushed so the count
  // and the vector agree.
  TProjectLayers layers = MakeProjectLayers();
  for (const TRect& b : bounds) {
    TMosaicCell c;
    c.Bounds = b;
    layers[1].Cells.push_back(c);
  }
  layers[1].CellCount = std::int32_t(bounds.size());
  return layers;
}

// Reads back the flight fields that ScheduleMovie and StepMovieFrame store in the cell.
TCellAnimation Anim(const TProjectLayers& layers, int index) {
  return ReadCellAnimation(layers[1].Cells[std::size_t(index)]);
}

// s seconds, r frames per second, l frames per cell flight, z start zoom, k line zoom; the last
// build frame F is s * r, e.g. 15 * 10 = 150.
TMovieSettings Settings(int s, int r, int l, double z = 2, double k = 3) {
  TMovieSettings m;
  m.Seconds = s;
  m.FramesPerSecond = r;
  m.CellFrames = l;
  m.StartZoom = z;
  m.LineZoom = k;
  return m;
}

// Steps every frame 0..F; for each cell the frame it landed in and every AnimRect it
// flew through.
struct TFlight {
  // -1 means the cell was never reported landed while stepping.
  int Landed = -1;
  std::vector<TRect> Rects;
  // AnimRect after each flying step, kept in the same order as Frames.
  std::vector<int> Frames;  // frames in which it was drawn flying
};
// Steps through frames 0..F exactly as the movie loop does, after ScheduleMovie has run, and
// records each cell's path.
std::vector<TFlight> Fly(TProjectLayers& layers, const TMovieSettings& s) {
  std::vector<TFlight> flights(layers[1].Cells.size());
  // One counter is carried through every StepMovieFrame call, starting from 0 for a fresh run.
  std::int64_t counter = 0;
  std::vector<TCellRef> landed, flying;
  // Inclusive bound: for 15 s at 10 fps this runs 151 steps, 0..150.
  for (int f = 0; f <= MovieLastBuildFrame(s); ++f) {
    StepMovieFrame(layers, f, counter, landed, flying);
    // Overwritten on each report, so Landed keeps the last frame in which the cell was listed as
    // landed.
    for (const TCellRef& c : landed) flights[std::size_t(c.Index)].Landed = f;
    for (const TCellRef& c : flying) {
      // AnimRect is read straight after the step, so it is the rectangle for frame f.
      flights[std::size_t(c.Index)].Rects.push_back(Anim(layers, c.Index).AnimRect);
      flights[std::size_t(c.Index)].Frames.push_back(f);
    }
  }
  return flights;
}

// Settings(15, 10, 10) gives F = 150 and L = 10, so starts spread over 0..F - L = 140 as trunc((k
// + 1) / N * 140); the last cell starts at 140 and lands at 140 + 10 = 150, the final build frame.
TEST(MovieSchedule, ThousandCellsStartEvenlyAndTheLastLandsInTheLastFrame) {
  std::vector<TRect> bounds;
  // 40 columns by 25 rows of 10 x 10 cells fill exactly the 400 x 250 canvas handed to
  // ScheduleMovie below.
  for (int k = 0; k < 1000; ++k) bounds.push_back({(k % 40) * 10, (k / 40) * 10, (k % 40) * 10 + 10, (k / 40) * 10 + 10});
  TProjectLayers layers = LayersWith(bounds);
  const TMovieSettings s = Settings(15, 10, 10);
  // ScheduleMovie returns how many cells it scheduled; all 1000 are expected.
  EXPECT_EQ(ScheduleMovie(layers, s, {0, 0, 400, 250}), 1000);
  EXPECT_EQ(Anim(layers, 0).AnimStartFrame, 0);      // trunc(1/1000 * 140)
  EXPECT_EQ(Anim(layers, 6).AnimStartFrame, 0);      // trunc(7/1000 * 140) = 0.98
  EXPECT_EQ(Anim(layers, 7).AnimStartFrame, 1);      // trunc(8/1000 * 140) = 1.12
  // k = 999: trunc(1000 / 1000 * 140) = 140, so the last starter leaves exactly L frames before
  // the end.
  EXPECT_EQ(Anim(layers, 999).AnimStartFrame, 140);
  EXPECT_EQ(Anim(layers, 999).AnimFrames, 10);
  const std::vector<TFlight> flights = Fly(layers, s);
  // Landing is start plus L: 140 + 10 = 150 for the last cell, and 0 + 10 = 10 for the first.
  EXPECT_EQ(flights[999].Landed, 150);
  EXPECT_EQ(flights[0].Landed, 10);
  // Drawn for the first time the frame after it started (t = 1), last at t = L - 1.
  EXPECT_EQ(flights[0].Frames.front(), 1);
  // t = 9 falls in frame 9; in frame 10 the cell is reported landed instead of flying.
  EXPECT_EQ(flights[0].Frames.back(), 9);
  for (const TFlight& f : flights) EXPECT_GE(f.Landed, 0);
  // After stepping through F, no cell may be left flying or waiting.
  for (const TMosaicCell& c : layers[1].Cells) EXPECT_EQ(ReadCellAnimation(c).AnimState, asLanded);
}

// Each case places one cell on a 100 x 80 canvas and checks where it starts, how its rectangle
// changes over the flight, and that its home and target match its bounds.
TEST(MovieSchedule, FlightsByPlaceAndZoom) {
  // Canvas 100 x 80: centre (50, 40).
  const TRect canvas{0, 0, 100, 80};
  struct Case {
    const char* name;
    TRect bounds;
    double z, k;
    TPoint start;         // expected start point
    bool centreFixed;     // the centre never moves
    bool keepsSize;       // every rectangle has the home size
  };
  // Starts traced: top-left centre (10, 10) with K 3 gives X = 50 + 3 * (10 - 50) = -70 and Y = 40
  // + 1.1 * 30 = 73; bottom-right centre (90, 70) with K 2 gives 50 + 2 * 40 = 130 and 40 - 1.1 *
  // 30 = 7.
  const Case cases[] = {
      {"page centre only shrinks", {40, 30, 60, 50}, 2, 3, {50, 40}, true, false},
      // Centre (10, 10): K x -40 left of the centre, 1.1 x 30 below it.
      {"top-left starts further left and below", {0, 0, 20, 20}, 2, 3, {-70, 73}, false, false},
      {"bottom-right starts further right and above", {80, 60, 100, 80}, 2, 2, {130, 7}, false, false},
      {"Z 1 keeps the size", {0, 0, 20, 20}, 1, 3, {-70, 73}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TProjectLayers layers = LayersWith({c.bounds});
    // Settings(2, 10, 10): F = 20 and L = 10, so the single cell starts at trunc(1 / 1 * 10) = 10
    // and is drawn flying at t = 1..9.
    const TMovieSettings s = Settings(2, 10, 10, c.z, c.k);
    ScheduleMovie(layers, s, canvas);
    const TCellAnimation a = Anim(layers, 0);
    EXPECT_EQ(a.AnimStartX, c.start.X);
    EXPECT_EQ(a.AnimStartY, c.start.Y);
    EXPECT_EQ(a.AnimHome, c.bounds);
    EXPECT_EQ(a.AnimTargetX, (c.bounds.Left + c.bounds.Right) / 2);
    // The start scale is the Start Cell Zooming value itself.
    EXPECT_DOUBLE_EQ(a.AnimStartScale, c.z);
    const std::vector<TFlight> flights = Fly(layers, s);
    ASSERT_EQ(flights[0].Rects.size(), 9u);  // t = 1..9
    // A very large start value lets the first rectangle pass the shrinking check.
    int lastWidth = 1 << 30;
    for (const TRect& r : flights[0].Rects) {
      if (c.centreFixed) {
        EXPECT_EQ((r.Left + r.Right) / 2, 50);
        EXPECT_EQ((r.Top + r.Bottom) / 2, 40);
      }
      if (c.keepsSize) {
        EXPECT_EQ(r.Width(), c.bounds.Width());
        EXPECT_EQ(r.Height(), c.bounds.Height());
      } else {
        EXPECT_GT(r.Width(), c.bounds.Width());
        // Strictly shrinking: each flying rectangle is smaller than the one before it, though
        // still larger than home.
        EXPECT_LT(r.Width(), lastWidth);
      }
      lastWidth = r.Width();
    }
    // t = 1 of Z 2, L 10: scale 1.9.
    if (!c.keepsSize) {
      // 20-pixel cell at scale 2 - (2 - 1) * 1 / 10 = 1.9 gives 38.
      EXPECT_EQ(flights[0].Rects[0].Width(), 38);
    }
  }
}

// Among cells in flight, the order StepMovieFrame lists them and their AnimOrder both follow start
// order, so a later starter is drawn over an earlier one.
TEST(MovieSchedule, LaterStartersAreDrawnOverEarlierOnes) {
  // Three cells, F - L = 3: starts at frames 1, 2, 3 (k / 3 * 3).
  TProjectLayers layers = LayersWith({{0, 0, 10, 10}, {10, 0, 20, 10}, {20, 0, 30, 10}});
  // F = 13 and L = 10, leaving 3 frames to spread starts over: trunc(1/3 * 3) = 1, 2 and 3.
  const TMovieSettings s = Settings(1, 13, 10);
  ScheduleMovie(layers, s, {0, 0, 30, 10});
  std::int64_t counter = 0;
  std::vector<TCellRef> landed, flying;
  // By frame 4 all three have started (at 1, 2, 3) and none has landed (at 11, 12, 13), so all
  // three are flying.
  for (int f = 0; f <= 4; ++f) StepMovieFrame(layers, f, counter, landed, flying);
  ASSERT_EQ(flying.size(), 3u);
  EXPECT_EQ(flying[0].Index, 0);
  EXPECT_EQ(flying[1].Index, 1);
  EXPECT_EQ(flying[2].Index, 2);
  EXPECT_LT(Anim(layers, 0).AnimOrder, Anim(layers, 1).AnimOrder);
  EXPECT_LT(Anim(layers, 1).AnimOrder, Anim(layers, 2).AnimOrder);
}

// ---- Settings ---------------------------------------------------------------------------

TEST(MovieSettings, ConversionAndRefusals) {
  struct Case {
    TMovieSettingsText text;
    const char* message;  // empty: accepted
  };
  // Zoom fields default to "2" and "3" so most cases change only the three integer fields.
  auto text = [](std::string s, std::string r, std::string l, std::string z = "2", std::string k = "3") {
    TMovieSettingsText t;
    t.Seconds = s;
    t.FramesPerSecond = r;
    t.CellFrames = l;
    t.StartZoom = z;
    t.LineZoom = k;
    return t;
  };
  // An empty message means the text is accepted; the " 15 " case shows surrounding spaces are
  // tolerated.
  const Case cases[] = {
      {text("15", "10", "10"), ""},
      {text(" 15 ", "10", "10", "1.5", "0.5"), ""},
      {text("1", "10", "10"), ""},  // L = F: every cell starts in frame 0
      {text("abc", "10", "10"), "'abc' is not a valid integer value"},
      {text("15", "", "10"), "'' is not a valid integer value"},
      {text("15", "10", "2.5"), "'2.5' is not a valid integer value"},
      {text("15", "10", "10", "x2"), "'x2' is not a valid floating point value"},
      {text("15", "10", "10", "2", "nan"), "'nan' is not a valid floating point value"},
      {text("0", "10", "10"), "The movie length must be at least 1 second"},
      {text("15", "-1", "10"), "The frame rate must be at least 1 frame per second"},
      {text("15", "10", "0"), "A cell needs at least 1 frame to complete"},
      {text("1", "5", "6"),
       "A cell cannot take 6 frames to complete in a movie of 5 frames: use at most 5 frames "
       "per cell or a longer movie"},
      {text("15", "10", "10", "0"), "Start Cell Zooming must be above 0"},
      {text("15", "10", "10", "2", "-3"), "Line Zooming must be above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.Seconds + " " + c.text.FramesPerSecond + " " + c.text.CellFrames + " " +
                 c.text.StartZoom + " " + c.text.LineZoom);
    TMovieSettings s;
    // MovieSettingsFromText returns the refusal text, or an empty string when every field converts
    // and passes the checks.
    EXPECT_EQ(MovieSettingsFromText(c.text, s), c.message);
  }
  TMovieSettings s;
  // A full conversion checks that each text field lands in its matching numeric field.
  ASSERT_EQ(MovieSettingsFromText(text("3", "25", "7", "1.5", "0.5"), s), "");
  EXPECT_EQ(s.Seconds, 3);
  EXPECT_EQ(s.FramesPerSecond, 25);
  EXPECT_EQ(s.CellFrames, 7);
  EXPECT_DOUBLE_EQ(s.StartZoom, 1.5);
  EXPECT_DOUBLE_EQ(s.LineZoom, 0.5);

  // The count shown is the count of frames written: 0..S*R and the held ones.
  const struct {
    const char *seconds, *fps, *hold, *label;
  } labels[] = {
      {"15", "10", "0", "Total Frame Count : 151"},
      {"15", "10", "2", "Total Frame Count : 171"},
      {"1", "1", "0", "Total Frame Count : 2"},
      {"2", "5", "3", "Total Frame Count : 26"},
      {"15", "x", "2", "'x' is not a valid integer value"},
      {"15", "10", "1.5", "'1.5' is not a valid integer value"},
  };
  for (const auto& c : labels) {
    EXPECT_EQ(FrameCountLabel(c.seconds, c.fps, c.hold), c.label)
        << c.seconds << " " << c.fps << " " << c.hold;
  }
  TMovieSettings held = Settings(15, 10, 10);
  held.HoldSeconds = 2;
  // F stays S * R = 150; the hold adds 2 * 10 = 20 frames, and the total is 150 + 1 + 20 = 171.
  EXPECT_EQ(MovieLastBuildFrame(held), 150);
  EXPECT_EQ(MovieHoldFrames(held), 20);
  EXPECT_EQ(MovieFrameCount(held), 171);
  // A default-constructed settings value holds the finished mosaic for 2 seconds.
  EXPECT_EQ(TMovieSettings().HoldSeconds, 2);
  TMovieSettingsText holdText;
  holdText.HoldSeconds = "-1";
  EXPECT_EQ(MovieSettingsFromText(holdText, held),
            "The finished mosaic cannot be held for less than 0 seconds");
  holdText.HoldSeconds = "1000";
  holdText.Seconds = "1000";
  holdText.FramesPerSecond = "500";
  // 1000 s at 500 fps is 500000 build frames plus frame 0, and 1000 s of hold adds 500000 more:
  // 1000001, one over the limit.
  EXPECT_EQ(MovieSettingsFromText(holdText, held),
            "The movie would have 1000001 frames; at most 1000000 are made");
  TMovieSettings jpeg;
  jpeg.JpegQuality = 9;
  // CheckMovieSettings checks already-converted values; a quality of 9 is just below the accepted
  // 10..100.
  EXPECT_EQ(CheckMovieSettings(jpeg), "The compress rate must be in 10..100");
  TMovieSettings video;
  video.Output = TMovieOutput::Video;
  video.VideoFile = "movie.mp4";
  video.VideoWidth = 1;
  // A width of 1 is below the 2 x 2 minimum named in the message.
  EXPECT_EQ(CheckMovieSettings(video), "The video size must be between 2 x 2 and 16384 x 16384 pixels");
}

// Reads the size texts from a project run up to assigned cells, then checks that the frame folder
// is made under the project folder only when that folder exists.
TEST(MovieSettings, SourceInfoAndFolder) {
  TJobFixture f;
  auto state = f.NewProjectState();
  TJobFixture::RunStepsUpTo(*state, kStageCellsAssigned);
  const TMovieSourceInfo info = MovieSourceInfo(state->CurrentProject);
  EXPECT_EQ(info.MosaicSize, "64x48");
  EXPECT_EQ(info.CellSize, "16x16");
  EXPECT_EQ(info.CellCount, "12");
  // The folder is created if needed and returned.
  EXPECT_EQ(PrepareMovieFolder(state->CurrentProject), f.Folder / "mosaicani");
  EXPECT_TRUE(fs::is_directory(f.Folder / "mosaicani"));
  // A project path under the temporary folder that does not exist yields an empty path, and
  // nothing is created there.
  state->CurrentProject.Projectpath = (f.Temp / "gone").string();
  EXPECT_EQ(PrepareMovieFolder(state->CurrentProject), fs::path());
  EXPECT_FALSE(fs::exists(f.Temp / "gone"));

  // No project open: no sizes of an empty project pretending to be the mosaic's.
  const TMovieSourceInfo none = MovieSourceInfo(TtsProject07());
  EXPECT_EQ(none.MosaicSize, "No project open");
  EXPECT_EQ(none.CellSize, "");
  EXPECT_EQ(none.CellCount, "");
}

TEST(MovieSettings, VideoFileIsNamedForTheProjectFolder) {
  struct Case {
    std::string Projectpath;
    std::string Expected;
  };
  // The last folder name gives the video name whether or not the path ends in a slash; an empty
  // path or the root falls back to movie.mp4.
  const std::vector<Case> cases = {
      {"/m/beach-2026-3-7-0-0-0/", "beach-2026-3-7-0-0-0.mp4"},  // as projects store it
      {"/m/beach-2026-3-7-0-0-0", "beach-2026-3-7-0-0-0.mp4"},
      {"", "movie.mp4"},
      {"/", "movie.mp4"},
  };
  for (const Case& c : cases) {
    TtsProject07 p;
    p.Projectpath = c.Projectpath;
    EXPECT_EQ(MovieVideoFile(p, "/out"), fs::path("/out") / c.Expected) << c.Projectpath;
  }
}

TEST(ExportFileProposal, NamedForTheProjectFolderInIt) {
  struct Case {
    std::string Projectpath;
    std::optional<TExportFormat> Picture;  // none: a deep-zoom page
    std::string Expected;
  };
  // A picture gets the folder name with its format's extension inside the project folder; with no
  // format the deep-zoom page gets a "-web" name; no folder name gives an empty path.
  const std::vector<Case> cases = {
      {"/m/beach-1/", TExportFormat::Jpeg, "/m/beach-1/beach-1.jpg"},
      {"/m/beach-1", TExportFormat::Png, "/m/beach-1/beach-1.png"},
      {"/m/beach-1/", TExportFormat::Tiff, "/m/beach-1/beach-1.tif"},
      {"/m/beach-1/", std::nullopt, "/m/beach-1/beach-1-web"},
      {"", TExportFormat::Jpeg, ""},
      {"/", TExportFormat::Jpeg, ""},
  };
  for (const Case& c : cases) {
    TtsProject07 p;
    p.Projectpath = c.Projectpath;
    // lexically_normal makes trailing separators and "." parts irrelevant to the comparison.
    EXPECT_EQ(ExportFileProposal(p, c.Picture).lexically_normal(), fs::path(c.Expected).lexically_normal())
        << c.Projectpath;
  }
}

TEST(VideoFrameSize, FitsTheBoxWithEvenSides) {
  struct Case {
    int w, h, bw, bh;
    TVideoSize expected;
  };
  // Fitting traced: 64 x 48 in 1920 x 1080 scales by min(30, 22.5) = 22.5 to 1440 x 1080; 333 x
  // 111 in 100 x 100 gives 100 x 33.3, rounded down to even 32; 3 x 1000 gives 3.24 wide, lifted
  // to the minimum 2.
  const Case cases[] = {
      {64, 48, 1920, 1080, {1440, 1080}},
      {4000, 1000, 1920, 1080, {1920, 480}},
      {1001, 1001, 1920, 1080, {1080, 1080}},
      {333, 111, 100, 100, {100, 32}},  // 33.33 rounds down to even
      {3, 1000, 1920, 1080, {2, 1080}},  // never below 2
  };
  for (const Case& c : cases) {
    const TVideoSize s = VideoFrameSize(c.w, c.h, c.bw, c.bh);
    EXPECT_EQ(s.Width, c.expected.Width) << c.w << "x" << c.h;
    EXPECT_EQ(s.Height, c.expected.Height) << c.w << "x" << c.h;
  }
}

TEST(MovieFrameSize, WholeMosaicUnlessNoFrameCanHoldIt) {
  struct TCase {
    const char* what;
    int width, height;
    TMovieOutput output;
    std::int64_t maxPixels;
    int frameWidth, frameHeight;
  };
  // maxPixels is the pixel budget passed in; video frames follow the video size, while file frames
  // shrink only as far as the budget forces, e.g. 1001 x 1000 under 1000 * 1000 becomes 1000 x
  // 999.
  const std::vector<TCase> cases = {
      {"within the limit, files", 2244, 1402, TMovieOutput::JpegSequence, 2244 * 1402, 2244, 1402},
      {"within the limit, video", 2244, 1402, TMovieOutput::Video, 1 << 28, 2244, 1402},
      {"video: the output size", 61440, 54880, TMovieOutput::Video, 1 << 28, 1208, 1080},
      {"files: the most pixels allowed", 61440, 54880, TMovieOutput::BmpSequence, 1 << 28, 17335,
       15484},
      {"one pixel over", 1001, 1000, TMovieOutput::JpegSequence, 1000 * 1000, 1000, 999},
      {"tall", 20000, 60000, TMovieOutput::JpegSequence, 1 << 28, 9459, 28377},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMovieSettings s;
    s.Output = c.output;
    const TMovieFrameSize f = MovieFrameSize(c.width, c.height, s, c.maxPixels);
    EXPECT_EQ(f.Width, c.frameWidth);
    EXPECT_EQ(f.Height, c.frameHeight);
    // Whatever the output kind, a frame never exceeds the pixel budget.
    EXPECT_LE(std::int64_t(f.Width) * f.Height, c.maxPixels);
    if (f.Width == c.width && f.Height == c.height) {
      EXPECT_EQ(f.Scale, 1);
      continue;
    }
    // The mosaic's far corner lands on or just past the frame's: covered, at most a
    // pixel cut.
    const TRect whole = ScaleRect(TRect{0, 0, c.width, c.height}, f.Scale);
    EXPECT_EQ(whole.Left, 0);
    EXPECT_GE(whole.Right, f.Width);
    EXPECT_GE(whole.Bottom, f.Height);
    EXPECT_LE(whole.Right, f.Width + 1);
    EXPECT_LE(whole.Bottom, f.Height + 1);
  }
}

TEST(VideoTool, AbsentGivesTheInstallHint) {
  // FindVideoTool takes a PATH-style list of folders; an entry that does not exist just finds
  // nothing.
  const TVideoTool none = FindVideoTool("/nonexistent-folder:");
  EXPECT_FALSE(none.Available);
  EXPECT_EQ(none.Hint, kVideoToolHint);
  testing_support::TempDir bin;
  const fs::path fake = bin / "ffmpeg";
  render_testing::WriteBytes(fake, "#!/bin/sh\nexit 0\n");
  // owner_all includes execute permission, so the shell script counts as a runnable ffmpeg.
  fs::permissions(fake, fs::perms::owner_all);
  // The missing folder comes first in the search list, so the tool is found by moving on to the
  // next entry.
  const TVideoTool found = FindVideoTool(("/nonexistent-folder:" + bin.Path().string()).c_str());
  EXPECT_TRUE(found.Available);
  EXPECT_EQ(found.Program, fake);
  EXPECT_EQ(found.Hint, "");
}

// ---- Whole runs ---------------------------------------------------------------------------

// A rendered 64 x 48 project of 12 cells, opened fresh, with its movie settings.
struct TMovieFixture {
  // RenderAndOpen renders the 64 x 48 project and opens it; the frame folder is created so
  // MakeMovie's missing-folder check passes.
  TMovieFixture() : state(f.RenderAndOpen()) {
    // 2 s at 5 fps with 3-frame flights: F = 10, so 11 frames 0..10.
    settings = Settings(2, 5, 3);  // F = 10
    settings.HoldSeconds = 0;      // frames 0..10 only; the hold has its own test
    settings.Folder = f.Folder / "mosaicani";
    fs::create_directories(settings.Folder);
  }
  // Sorted as strings, so it is compared with Numbered, which sorts the same way ("10.bmp" before
  // "2.bmp").
  std::vector<std::string> Frames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(settings.Folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  TJobFixture f;
  std::unique_ptr<TAppState> state;
  TMovieSettings settings;
};

// Names 0..count-1 with the extension, in string order to match Frames().
std::vector<std::string> Numbered(int count, const char* ext) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(std::to_string(i) + ext);
  std::sort(names.begin(), names.end());
  return names;
}

// Only the low 24 bits (RGB) are compared, so alpha is ignored; an empty bitmap counts as not
// white.
bool AllWhite(const TBitmap32& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if ((b.Pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) return false;
  return !b.Empty();
}

// Every byte the same, alpha too.
bool SameBitmap(const TBitmap32& a, const TBitmap32& b) {
  // Compares width * height * 4 bytes from Bits(), so it relies on rows being packed with no
  // padding.
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::memcmp(a.Bits(), b.Bits(), std::size_t(a.Width()) * std::size_t(a.Height()) * 4) == 0;
}

// RGB only: a frame read back from a file is compared with the mosaic whatever alpha each carries.
bool SameRgb(const TBitmap32& a, const TBitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((a.Pixel(x, y) & 0xFFFFFFu) != (b.Pixel(x, y) & 0xFFFFFFu)) return false;
  return true;
}

// A BMP run writes frames 0..10, from a white first frame to the finished mosaic, reporting
// progress per cell and per frame.
TEST(MakeMovie, BmpFramesFromWhiteToTheMosaic) {
  TMovieFixture m;
  m.settings.Output = TMovieOutput::BmpSequence;
  TJobRecorder progress;
  std::vector<TMovieProgress> reports;
  const TMovieResult r = MakeMovie(*m.state, m.settings, progress, nullptr,
                                   [&](const TMovieProgress& p) { reports.push_back(p); });
  EXPECT_FALSE(r.Stopped);
  // F = 10 gives frames 0..10 with the fixture's zero hold.
  EXPECT_EQ(r.FramesWritten, 11);
  EXPECT_EQ(m.Frames(), Numbered(11, ".bmp"));
  // The cell bar: within 0..N through a frame, full at the end of every frame.
  std::vector<int> fullAt;
  for (const TMovieProgress& p : reports) {
    EXPECT_EQ(p.FrameCount, 11);
    EXPECT_EQ(p.CellCount, 12);
    // Reports are made after at least one cell has been handled, so CellsDone runs 1..CellCount.
    EXPECT_GE(p.CellsDone, 1);
    EXPECT_LE(p.CellsDone, p.CellCount);
    if (p.CellsDone == p.CellCount) fullAt.push_back(p.Frame);
  }
  // Each frame 0..10 reaches CellsDone == CellCount once, including frame 0, where no cell has
  // started yet.
  EXPECT_EQ(fullAt, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(AllWhite(ReadPicture(m.settings.Folder / "0.bmp")));
  const TBitmap32 mosaic = ReadPicture(m.f.File("output.bmp"));
  const TBitmap32 last = ReadPicture(m.settings.Folder / "10.bmp");
  // The last build frame must match the rendered output picture in colour.
  EXPECT_TRUE(SameRgb(last, mosaic));
  // Frames in between show some cells, not all.
  const TBitmap32 middle = ReadPicture(m.settings.Folder / "5.bmp");
  EXPECT_FALSE(AllWhite(middle));
  EXPECT_FALSE(SameRgb(middle, mosaic));
  // The project's resolution in both fields of the header.
  const std::string bytes = ReadBytes(m.settings.Folder / "3.bmp");
  std::int32_t xppm = 0, yppm = 0;
  std::memcpy(&xppm, bytes.data() + 38, 4);
  std::memcpy(&yppm, bytes.data() + 42, 4);
  EXPECT_EQ(xppm, DpiToPixelsPerMetre(m.state->CurrentProject.OutputDPI));
  EXPECT_EQ(yppm, xppm);
  // The flight stays in the cells; the one-page view shows the last frame.
  for (const TMosaicCell& c : m.state->CurrentProject.Layers[1].Cells) {
    const TCellAnimation a = ReadCellAnimation(c);
    EXPECT_EQ(a.AnimState, asLanded);
    EXPECT_EQ(a.AnimFrames, 3);
  }
  // The app's output bitmap is left showing the last frame.
  EXPECT_TRUE(SameRgb(m.state->OutputBitmap, mosaic));
  EXPECT_EQ(progress.Details.back(), "Current Frame: 10");
  EXPECT_EQ(progress.Percents.back(), 100);
}

// Held frames repeat the finished mosaic after the build frames and count in every total and
// progress report.
TEST(MakeMovie, TheFinishedMosaicIsHeldAndCounted) {
  TMovieFixture m;
  m.settings.Output = TMovieOutput::BmpSequence;
  // 2 s at 5 fps add 10 frames, 11..20, after frame 10, so 21 in all.
  m.settings.HoldSeconds = 2;  // 10 frames at 5 fps after frame 10
  TJobRecorder progress;
  std::vector<TMovieProgress> reports;
  const TMovieResult r = MakeMovie(*m.state, m.settings, progress, nullptr,
                                   [&](const TMovieProgress& p) { reports.push_back(p); });
  EXPECT_EQ(r.FramesWritten, 21);
  EXPECT_EQ(r.FramesWritten, MovieFrameCount(m.settings));
  EXPECT_EQ(m.Frames(), Numbered(21, ".bmp"));
  const TBitmap32 mosaic = ReadPicture(m.f.File("output.bmp"));
  // Frame 10 is the finished mosaic and every held frame 11..20 repeats it; frame 9 is still
  // unfinished.
  for (int f = 10; f <= 20; ++f)
    EXPECT_TRUE(SameRgb(ReadPicture(m.settings.Folder / (std::to_string(f) + ".bmp")), mosaic)) << f;
  EXPECT_FALSE(SameRgb(ReadPicture(m.settings.Folder / "9.bmp"), mosaic));
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().FrameCount, 21);
  EXPECT_EQ(reports.back().Frame, 20);
  EXPECT_EQ(progress.Details.back(), "Current Frame: 20");
  EXPECT_EQ(progress.Percents.back(), 100);

  // A shorter hold next time: the frames of the longer one are not left behind.
  m.settings.HoldSeconds = 1;
  m.settings.RemoveEarlierFrames = true;
  EXPECT_EQ(MakeMovie(*m.state, m.settings, progress).FramesWritten, 16);
  EXPECT_EQ(m.Frames(), Numbered(16, ".bmp"));
}

// Frames kept in memory, as a test reads them.
class TFrameCollector final : public TMovieFrameWriter {
 public:
  void Write(const TBitmap32& frame, int) override { Frames.push_back(frame); }
  std::vector<TBitmap32> Frames;
};

// Mean red, green and blue of a rectangle.
std::array<double, 3> MeanRgb(const TBitmap32& b, const TRect& r) {
  std::array<double, 3> sum{};
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const TColor32 c = b.Pixel(x, y);
      sum[0] += (c >> 16) & 0xFF;
      sum[1] += (c >> 8) & 0xFF;
      sum[2] += c & 0xFF;
    }
  const double n = double(r.Width()) * r.Height();
  for (double& v : sum) v /= n;
  return sum;
}

// The frames as the drawing calls give them one cell at a time on one thread: what the
// loop's threads must reproduce byte for byte.
std::vector<TBitmap32> CellByCellFrames(TAppState& state, const TMovieSettings& s,
                                        const TRect& canvas, const TMovieFrameSize& size) {
  TProjectLayers& layers = state.CurrentProject.Layers;
  ScheduleMovie(layers, s, canvas);
  TBitmap32 stage(size.Width, size.Height);
  // Landed cells accumulate on this white stage and stay there for all later frames.
  stage.Clear(clWhite32);
  std::vector<TBitmap32> frames;
  std::int64_t counter = 0;
  std::vector<TCellRef> landed, flying;
  for (int f = 0; f <= MovieLastBuildFrame(s); ++f) {
    StepMovieFrame(layers, f, counter, landed, flying);
    TBitmap32 picture;
    for (const TCellRef& c : landed)
      if (LoadCellPictureOf(state, c.Layer, c.Index, picture))
        DrawCellScaled(state, c.Layer, c.Index, stage, &picture, size.Scale);
    // Flying cells are drawn on a copy, so they show in this frame only and do not smear into the
    // next.
    TBitmap32 frame = stage;
    // A flying cell is drawn at its AnimRect, placed against the canvas and scaled by size.Scale,
    // with the same picture-loading step as a landed cell.
    for (const TCellRef& c : flying)
      if (LoadCellPictureOf(state, c.Layer, c.Index, picture))
        DrawCellAt(state, c.Layer, c.Index, frame,
                   ReadCellAnimation(layers[c.Layer].Cells[std::size_t(c.Index)]).AnimRect,
                   canvas, &picture, size.Scale);
    frames.push_back(std::move(frame));
  }
  return frames;
}

// Frames kept with their numbers, each checked to stay unchanged while it is written:
// a slow writer gives the loop time to draw into a frame it still reads.
class TSlowFrameCollector final : public TMovieFrameWriter {
 public:
  // Copies the frame first, waits, then compares the copy with the frame, recording any frame
  // number whose pixels changed during the wait.
  void Write(const TBitmap32& frame, int frameNo) override {
    TBitmap32 copy = frame;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    if (!SameBitmap(copy, frame)) ChangedWhileWritten.push_back(frameNo);
    Frames.push_back(std::move(copy));
    Numbers.push_back(frameNo);
  }
  std::vector<TBitmap32> Frames;
  std::vector<int> Numbers, ChangedWhileWritten;
};

// RenderMovieFrames must give, at every thread count and at both full and half size, the same
// bytes as the single-threaded reference, with held frames repeating the last build frame.
TEST(MakeMovie, FramesAreTheCellByCellDrawingOnAnyThreadCount) {
  // 240 cells flying four frames each over eight frames: up to about 190 fly at once,
  // overlapping at twice their size, more than the loop prepares in one go.
  TJobGeometry g;
  // 160 x 96 in 8 x 8 cells gives 20 x 12 = 240 cells.
  g.MosaicWidth = 160;
  g.MosaicHeight = 96;
  g.CellWidth = g.CellHeight = 8;
  TJobFixture f(g);
  std::unique_ptr<TAppState> state = f.RenderAndOpen();
  // 2 s at 4 fps: F = 8, so the reference has 9 frames, 0..8.
  TMovieSettings s = Settings(2, 4, 4);  // F = 8
  // 1 s at 4 fps adds frames 9..12, so 13 are written.
  s.HoldSeconds = 1;                     // frames 9..12 repeat frame 8
  s.Folder = f.Folder;
  TJobRecorder progress;
  // A first full run leaves the cell pictures loaded, so both loops below draw from the same
  // state.
  MakeMovie(*state, s, progress);  // the cells in memory
  const TRect canvas{0, 0, 160, 96};
  // Whole frames, and the half-size ones of a mosaic too large to hold.
  for (const TMovieFrameSize size : {TMovieFrameSize{160, 96, 1}, TMovieFrameSize{80, 48, 0.5}}) {
    const std::vector<TBitmap32> expected = CellByCellFrames(*state, s, canvas, size);
    ASSERT_EQ(expected.size(), 9u);
    for (int threads : {1, 2, 3}) {
      SCOPED_TRACE(std::to_string(size.Width) + " wide, threads " + std::to_string(threads));
      TSlowFrameCollector frames;
      const TMovieLoopResult r =
          RenderMovieFrames(*state, s, canvas, size, frames, progress, nullptr, {}, threads);
      EXPECT_EQ(r.FramesWritten, 13);
      EXPECT_EQ(frames.Numbers, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
      EXPECT_TRUE(frames.ChangedWhileWritten.empty());
      ASSERT_EQ(frames.Frames.size(), 13u);
      for (std::size_t k = 0; k < frames.Frames.size(); ++k)
        EXPECT_TRUE(SameBitmap(frames.Frames[k], expected[std::min<std::size_t>(k, 8)])) << k;
      EXPECT_TRUE(SameBitmap(r.LastFrame, expected.back()));
    }
  }
}

// A writer that fails at one frame: the failure comes out of the loop as raised, and
// no frame after it is written.
class TFailingFrameWriter final : public TMovieFrameWriter {
 public:
  // failAt is the frame number whose Write throws; frames before it are recorded.
  explicit TFailingFrameWriter(int failAt) : failAt_(failAt) {}
  void Write(const TBitmap32&, int frameNo) override {
    if (frameNo == failAt_) throw TWriteFailureError("/movie/" + std::to_string(frameNo) + ".jpg",
                                                     std::make_error_code(std::errc::io_error));
    Numbers.push_back(frameNo);
  }
  std::vector<int> Numbers;

 private:
  int failAt_;
};

TEST(MakeMovie, AFailingWriteEndsTheLoopWithItsError) {
  TMovieFixture m;
  TJobRecorder progress;
  MakeMovie(*m.state, m.settings, progress);  // the cells in memory
  // The failure is raised at the first frame, a middle one and the last build frame.
  for (int failAt : {0, 4, 10}) {
    SCOPED_TRACE(failAt);
    TFailingFrameWriter writer(failAt);
    std::string message;
    try {
      RenderMovieFrames(*m.state, m.settings, TRect{0, 0, 64, 48}, TMovieFrameSize{64, 48, 1},
                        writer, progress, nullptr, {});
      ADD_FAILURE() << "no failure";
    } catch (const TWriteFailureError& e) {
      message = e.what();
    }
    // The path in the raised error reaches the caller's message unchanged.
    EXPECT_NE(message.find("/movie/" + std::to_string(failAt) + ".jpg"), std::string::npos)
        << message;
    std::vector<int> before;
    // Exactly the frames before failAt were written, in order, and none after it.
    for (int k = 0; k < failAt; ++k) before.push_back(k);
    EXPECT_EQ(writer.Numbers, before);
  }
}

// Half-size frames must keep every cell's colours in place and leave no white gaps.
TEST(MakeMovie, SmallerFramesShowTheSameMosaic) {
  // The loop a mosaic too large for whole frames goes through, on a small one: at half
  // size every cell sits in its place with its colours, no white left between cells.
  TMovieFixture m;
  m.settings.Output = TMovieOutput::BmpSequence;
  TJobRecorder progress;
  // This full run writes 10.bmp, the full-size reference the half-size frame is checked against.
  MakeMovie(*m.state, m.settings, progress);  // whole frames; the cells are now in memory
  TFrameCollector half;
  RenderMovieFrames(*m.state, m.settings, TRect{0, 0, 64, 48}, TMovieFrameSize{32, 24, 0.5}, half,
                    progress, nullptr, {});
  ASSERT_EQ(half.Frames.size(), 11u);
  EXPECT_TRUE(AllWhite(half.Frames.front()));
  const TBitmap32 big = ReadPicture(m.settings.Folder / "10.bmp");
  ASSERT_EQ(big.Width(), 64);
  const TBitmap32& small = half.Frames.back();
  ASSERT_EQ(small.Width(), 32);
  ASSERT_EQ(small.Height(), 24);
  int cells = 0;
  for (const TMosaicCell& c : m.state->CurrentProject.Layers[1].Cells) {
    // 16-pixel cells scale to 8 at half size, so each cell's place in the small frame is an exact
    // half.
    const TRect inFrame = ScaleRect(c.Bounds, 0.5);
    EXPECT_EQ(inFrame.Width() * 2, c.Bounds.Width());
    const std::array<double, 3> want = MeanRgb(big, c.Bounds), got = MeanRgb(small, inFrame);
    // Mean colours may drift a little in the scaled drawing, so each channel is allowed within 12
    // of the full-size mean.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[std::size_t(k)], want[std::size_t(k)], 12) << k;
    ++cells;
  }
  EXPECT_EQ(cells, 12);
  int white = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) white += (small.Pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
  // Cells tile the whole mosaic, so any white pixel in the last half-size frame is a gap.
  EXPECT_EQ(white, 0);
}

// Without an Output set, the fixture's run writes .jpg frames; a higher quality must give a larger
// file for the same frame.
TEST(MakeMovie, JpegFramesAtTheChosenQuality) {
  TMovieFixture m;
  m.settings.JpegQuality = 10;
  TJobRecorder progress;
  MakeMovie(*m.state, m.settings, progress);
  EXPECT_EQ(m.Frames(), Numbered(11, ".jpg"));
  const auto low = fs::file_size(m.settings.Folder / "10.jpg");
  m.settings.JpegQuality = 100;
  MakeMovie(*m.state, m.settings, progress);
  // The second run overwrites 10.jpg, and at quality 100 it is larger than at 10.
  EXPECT_GT(fs::file_size(m.settings.Folder / "10.jpg"), low);
  const TBitmap32 last = ReadPicture(m.settings.Folder / "10.jpg");
  EXPECT_EQ(last.Width(), 64);
  EXPECT_EQ(last.Height(), 48);
}

TEST(MakeMovie, RefusalsWriteNothing) {
  TMovieFixture m;
  struct Case {
    const char* name;
    // Captureless lambdas in the table convert to this function pointer.
    void (*tune)(TMovieSettings&, const fs::path& temp);
    const char* message;
  };
  // Each case changes one setting so that MakeMovie refuses with the exact message, and afterwards
  // no frame or video file may exist.
  const Case cases[] = {
      {"missing folder", [](TMovieSettings& s, const fs::path& t) { s.Folder = t / "nowhere"; },
       kMovieFolderMissingText},
      {"flight longer than the movie", [](TMovieSettings& s, const fs::path&) { s.CellFrames = 11; },
       "A cell cannot take 11 frames to complete in a movie of 10 frames: use at most 10 frames "
       "per cell or a longer movie"},
      {"video named for another container",
       [](TMovieSettings& s, const fs::path& t) {
         s.Output = TMovieOutput::Video;
         s.VideoFile = t / "movie.avi";
       },
       "The video is written as MP4 (H.264): name the file movie.mp4, not movie.avi"},
      {"video named for no container",
       [](TMovieSettings& s, const fs::path& t) {
         s.Output = TMovieOutput::Video;
         s.VideoFile = t / "movie";
       },
       "The video is written as MP4 (H.264): name the file movie.mp4"},
      {"video without ffmpeg",
       [](TMovieSettings& s, const fs::path& t) {
         s.Output = TMovieOutput::Video;
         s.VideoFile = t / "movie.mp4";
       },
       kVideoToolHint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMovieSettings s = m.settings;
    c.tune(s, m.f.Temp.Path());
    // PATH is saved so it can be restored after each case, whether or not the case threw.
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    // For video cases ffmpeg is hidden behind a folder that does not exist, so the no-tool refusal
    // is reachable.
    if (s.Output == TMovieOutput::Video) setenv("PATH", "/nonexistent-folder", 1);
    TJobRecorder progress;
    try {
      MakeMovie(*m.state, s, progress);
      ADD_FAILURE() << "not refused";
    } catch (const TRenderError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    setenv("PATH", path.c_str(), 1);
    // A refusal leaves the frame folder empty and creates neither video name.
    EXPECT_TRUE(m.Frames().empty());
    EXPECT_FALSE(fs::exists(m.f.Temp / "movie.mp4"));
    EXPECT_FALSE(fs::exists(m.f.Temp / "movie.avi"));
  }
}

// Setting the stop flag while frame 4 is reported ends the run with frames 0..4 kept.
TEST(MakeMovie, StopKeepsTheFramesWritten) {
  TMovieFixture m;
  TStopFlag stop{false};
  TJobRecorder progress;
  progress.OnDetail = [&](const std::string& d) {
    // The detail text for frame 4 arrives during the run, so stopping happens mid-movie.
    if (d == "Current Frame: 4") stop = true;
  };
  const TMovieResult r = MakeMovie(*m.state, m.settings, progress, &stop);
  EXPECT_TRUE(r.Stopped);
  // Frames 0..4: five written before the stop took effect.
  EXPECT_EQ(r.FramesWritten, 5);
  EXPECT_EQ(m.Frames(), Numbered(5, ".jpg"));
}

// A full disk, made real without privileges: frame 3's name leads to /dev/full.
TEST(MakeMovie, FullDiskSaysSoNamingTheFrameAndKeepsTheFramesBefore) {
  // Both file kinds must report a full disk the same way.
  for (const TMovieOutput kind : {TMovieOutput::JpegSequence, TMovieOutput::BmpSequence}) {
    const std::string ext = kind == TMovieOutput::BmpSequence ? ".bmp" : ".jpg";
    SCOPED_TRACE(ext);
    TMovieFixture m;
    m.settings.Output = kind;
    const fs::path third = m.settings.Folder / ("3" + ext);
    // Writing through this link to /dev/full fails with "no space left", as a full disk does,
    // while frames 0..2 write normally.
    fs::create_symlink("/dev/full", third);
    TJobRecorder progress;
    std::string message;
    try {
      MakeMovie(*m.state, m.settings, progress);
      ADD_FAILURE() << "no failure";
    } catch (const TWriteFailureError& e) {
      message = e.what();
    }
    // rfind with position 0 only matches at the start, so this checks the message begins with the
    // prefix.
    EXPECT_EQ(message.rfind("The disk is full: ", 0), 0u) << message;
    EXPECT_NE(message.find(" free in " + m.settings.Folder.string() + ". " + third.string() +
                           " could not be written."),
              std::string::npos)
        << message;
    // Frames 0..2 stay; frame 3's link is not reported as a frame because the failed write is not
    // kept.
    EXPECT_EQ(m.Frames(), Numbered(3, ext.c_str()));
  }
}

// Frames of an earlier, longer movie (or one stopped later) in the folder: a new run
// asks to remove those it would not replace, never mixes them with its own.
TEST(MakeMovie, EarlierLongerMovieFramesGoFirstOrTheRunIsRefused) {
  // Writes old frames 0..20 as .jpg, so a new 11-frame run would replace 0..10 and leave 11..20.
  auto fill = [](const TMovieFixture& m) {
    for (int i = 0; i <= 20; ++i) render_testing::WriteBytes(m.settings.Folder / (std::to_string(i) + ".jpg"), "old");
    // Not frames of a JPEG movie: another kind, another name, a folder.
    for (const char* other : {"21.bmp", "007.jpg", "12a.jpg", "notes.txt"})
      render_testing::WriteBytes(m.settings.Folder / other, "mine");
    // A directory with a frame-like name must be left alone, like the other non-frame entries.
    fs::create_directories(m.settings.Folder / "30.jpg");
  };
  // The non-frame entries, which survive in every case, listed in sorted order.
  const std::vector<std::string> others = {"007.jpg", "12a.jpg", "21.bmp", "30.jpg", "notes.txt"};
  // After a run with removal the folder should hold the new 0..10 frames plus the other entries,
  // sorted as Frames() sorts.
  std::vector<std::string> fresh = Numbered(11, ".jpg");
  fresh.insert(fresh.end(), others.begin(), others.end());
  std::sort(fresh.begin(), fresh.end());

  {
    SCOPED_TRACE("asked, No");
    TMovieFixture m;
    fill(m);
    const std::vector<std::string> before = m.Frames();
    TJobRecorder progress;
    std::string message;
    try {
      MakeMovie(*m.state, m.settings, progress);
      ADD_FAILURE() << "not refused";
    } catch (const TRenderError& e) {
      message = e.what();
    }
    const std::string folder = m.settings.Folder.string();
    // The question's text follows a "Caution|" prefix and names the 10 frames and their range.
    EXPECT_EQ(progress.Questions,
              std::vector<std::string>{"Caution|" + folder +
                                       " holds 10 frames of an earlier movie (11.jpg to 20.jpg) "
                                       "that this movie would not replace: left there, they would "
                                       "mix with its frames. Remove them and make the movie?"});
    EXPECT_EQ(message, "The movie was not made: " + folder +
                           " still holds 10 frames of an earlier movie (11.jpg to 20.jpg). Choose "
                           "another folder, or let them be removed.");
    EXPECT_EQ(m.Frames(), before);
    EXPECT_EQ(ReadBytes(m.settings.Folder / "0.jpg"), "old");
  }
  for (const bool askedYes : {true, false}) {
    SCOPED_TRACE(askedYes ? "asked, Yes" : "removal allowed beforehand");
    TMovieFixture m;
    fill(m);
    TJobRecorder progress;
    if (askedYes) {
      // Answers are keyed by the question text without the "Caution|" prefix.
      progress.Answers[m.settings.Folder.string() +
                       " holds 10 frames of an earlier movie (11.jpg to 20.jpg) that this movie "
                       "would not replace: left there, they would mix with its frames. Remove "
                       "them and make the movie?"] = true;
    } else {
      m.settings.RemoveEarlierFrames = true;
    }
    const TMovieResult r = MakeMovie(*m.state, m.settings, progress);
    EXPECT_EQ(r.FramesWritten, 11);
    // Frames 11..20 are the 10 removed; 0..10 are overwritten, not counted as removed.
    EXPECT_EQ(r.EarlierFramesRemoved, 10);
    EXPECT_EQ(progress.Questions.size(), askedYes ? 1u : 0u);
    EXPECT_TRUE(progress.Logged("Removed 10 frames of an earlier movie (11.jpg to 20.jpg) from " +
                                m.settings.Folder.string()));
    EXPECT_EQ(m.Frames(), fresh);
    EXPECT_NE(ReadBytes(m.settings.Folder / "10.jpg"), "old");
  }
  {
    SCOPED_TRACE("a shorter earlier movie");
    TMovieFixture m;
    // Old frames 0..4 are all replaced by the new 0..10, so nothing is asked.
    for (int i = 0; i <= 4; ++i) render_testing::WriteBytes(m.settings.Folder / (std::to_string(i) + ".jpg"), "old");
    TJobRecorder progress;
    MakeMovie(*m.state, m.settings, progress);
    EXPECT_TRUE(progress.Questions.empty());
    EXPECT_EQ(m.Frames(), Numbered(11, ".jpg"));
  }
}

// ---- Video ---------------------------------------------------------------------------------

// "key=value" lines of ffprobe for the first video stream.
std::string Probe(const fs::path& video) {
  // Counts decoded frames of the first video stream; 2>&1 puts ffprobe's errors into the output,
  // so a failure shows up in the comparison.
  const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                              "stream=width,height,nb_read_frames,codec_name -of default=nw=1 '" +
                              video.string() + "' 2>&1";
  std::string out;
  // If popen fails, the empty output makes the comparison fail.
  if (FILE* p = popen(command.c_str(), "r")) {
    std::array<char, 256> buf;
    while (fgets(buf.data(), int(buf.size()), p)) out += buf.data();
    pclose(p);
  }
  return out;
}

TEST(MakeMovie, VideoHasEveryFrameAtTheFittedSize) {
  // These checks need a real ffmpeg and ffprobe, so the test is skipped without it.
  if (!FindVideoTool().Available) GTEST_SKIP() << "ffmpeg is not installed";
  TMovieFixture m;
  m.settings.Output = TMovieOutput::Video;
  m.settings.VideoFile = m.f.Temp / "build-up.mp4";
  m.settings.VideoWidth = 100;
  m.settings.VideoHeight = 100;
  TJobRecorder progress;
  const TMovieResult r = MakeMovie(*m.state, m.settings, progress);
  EXPECT_EQ(r.FramesWritten, 11);
  EXPECT_EQ(r.Output, m.settings.VideoFile);
  EXPECT_TRUE(m.Frames().empty());  // no frame files
  // 64 x 48 in a 100 x 100 box scales to 100 x 75, then down to even 74.
  EXPECT_EQ(Probe(m.settings.VideoFile), "codec_name=h264\nwidth=100\nheight=74\nnb_read_frames=11\n");
  // The .part file the video is written to first is gone after a successful run.
  EXPECT_FALSE(fs::exists(m.f.Temp / "build-up.mp4.part"));
}

TEST(MakeMovie, MosaicAboveTheFrameLimitGetsAVideoAtTheOutputSize) {
  // 16400 x 16400 is past 2^28 pixels: no whole frame can be held, the video's frames
  // are drawn at its output size. Sixteen large cells keep the drawing cheap.
  if (!FindVideoTool().Available) GTEST_SKIP() << "ffmpeg is not installed";
  TJobGeometry g;
  g.MosaicWidth = g.MosaicHeight = 16400;
  g.CellWidth = g.CellHeight = 4100;
  g.PageWidth = g.PageHeight = 8200;
  TJobFixture f(g);
  std::unique_ptr<TAppState> state = f.NewProjectState();
  state->CurrentProject.StretchMainImage = 0;
  TJobFixture::RunStepsUpTo(*state, kStageCellsAssigned);
  // 1 s at 4 fps with 2-frame flights: F = 4, frames 0..4, five in all.
  TMovieSettings s = Settings(1, 4, 2);  // F = 4
  s.HoldSeconds = 0;
  s.Output = TMovieOutput::Video;
  s.VideoFile = f.Temp / "big.mp4";
  s.VideoWidth = 320;
  s.VideoHeight = 240;
  TJobRecorder progress;
  const TMovieResult r = MakeMovie(*state, s, progress);
  EXPECT_EQ(r.FramesWritten, 5);
  // A square mosaic fitted into 320 x 240 becomes 240 x 240.
  EXPECT_EQ(Probe(s.VideoFile), "codec_name=h264\nwidth=240\nheight=240\nnb_read_frames=5\n");
  EXPECT_TRUE(progress.Logged("The mosaic is 16400 x 16400 pixels, more than a frame can hold: "
                              "the frames are 240 x 240"));
}

TEST(MakeMovie, FailingFfmpegLeavesNoVideo) {
  // An ffmpeg that writes part of a file and dies, as a full disk or a kill would: a
  // full disk is said as every writer says it, naming the video; another failure keeps
  // ffmpeg's own words.
  struct Case {
    const char* said;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"No space left on device", {"The disk is full: ", "build-up.mp4 could not be written."}},
      {"Unknown encoder 'libx264'", {"The video could not be written", "Unknown encoder 'libx264'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    TMovieFixture m;
    testing_support::TempDir bin;
    // The fake ffmpeg takes its last argument as the output, writes part of a file there, prints
    // the given words to stderr and exits with status 1.
    render_testing::WriteBytes(bin / "ffmpeg",
                               "#!/bin/sh\nfor a; do out=$a; done\necho partial > \"$out\"\n"
                               "echo \"" + std::string(c.said) + "\" >&2\nexit 1\n");
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    // PATH holds only the fake's folder, so it is the ffmpeg found; the saved PATH is put back
    // after the run.
    setenv("PATH", bin.Path().c_str(), 1);
    m.settings.Output = TMovieOutput::Video;
    m.settings.VideoFile = m.f.Temp / "build-up.mp4";
    TJobRecorder progress;
    std::string message;
    try {
      MakeMovie(*m.state, m.settings, progress);
    } catch (const TRenderError& e) {
      message = e.what();
    }
    setenv("PATH", path.c_str(), 1);
    for (const std::string& part : c.expected) EXPECT_NE(message.find(part), std::string::npos) << message;
    // The temporary .part name never appears in the message shown to the user.
    EXPECT_EQ(message.find(".part"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(m.settings.VideoFile));
    EXPECT_FALSE(fs::exists(m.f.Temp / "build-up.mp4.part"));
  }
}

}  // namespace
}  // namespace tessaro
