// tessaro-cli end to end: the built program renders small projects made in a scratch
// folder, resumes, redraws, draws single pages, writes the tile plan, and refuses
// bad command lines and unusable input with the documented exit status.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/project_record.h"
#include "core/project_files.h"
#include "core/layer_records.h"
#include "image/bitmap32.h"
#include "image/jpeg_codec.h"
#include "image/picture_files.h"
#include "library/app_state.h"
#include "library/project_open.h"
#include "support/noise_picture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace tessaro {
namespace {

using testing_support::TempDir;

fs::path CliProgram() { return ExecutableDir().parent_path() / "tessaro" / "tessaro-cli"; }

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct TRun {
  int Status = -1;
  std::string Out, Err;
  std::string LastLine() const {
    const auto lines = Lines(Out);
    return lines.empty() ? std::string() : lines.back();
  }
};

// Pictures of a smooth two-colour gradient with a little noise, each of its own hues,
// so the matching has something to choose between.
TBitmap32 GradientPicture(int w, int h, std::uint64_t seed) {
  TRandom rng(seed);
  const int r0 = rng.Random(256), g0 = rng.Random(256), b0 = rng.Random(256);
  const int r1 = rng.Random(256), g1 = rng.Random(256), b1 = rng.Random(256);
  const TBitmap32 noise = testing_support::NoisePicture(w, h, seed + 1000);
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    TColor32* row = b.ScanLine(y);
    const TColor32* n = noise.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int t = (x + y) * 256 / (w + h);
      const int jitter = int(n[x] & 15) - 8;
      auto mix = [&](int a, int c) { return std::uint8_t(std::clamp((a * (256 - t) + c * t) / 256 + jitter, 0, 255)); };
      row[x] = Color32(mix(r0, r1), mix(g0, g1), mix(b0, b1));
    }
  }
  return b;
}

// A scratch folder with a small main image, twenty pictures (JPEG and BMP, one in a
// sub-folder) and a HOME of its own, and the means to run the program in it.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(CliProgram())) << CliProgram();
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "photos" / "more");
    GradientPicture(96, 64, 7).SaveToFileWithDPI(dir_ / "main.bmp", 72);
    for (int i = 0; i < 20; ++i) {
      const TBitmap32 picture = GradientPicture(24 + i % 3 * 4, 18, std::uint64_t(i + 1));
      const fs::path folder = i < 15 ? dir_ / "photos" : dir_ / "photos" / "more";
      if (i % 2 == 0) {
        SaveJpeg(picture, folder / ("p" + std::to_string(i) + ".jpg"), 90, false);
      } else {
        TBitmap32 copy = picture;
        copy.SaveToFileWithDPI(folder / ("p" + std::to_string(i) + ".bmp"), 72);
      }
    }
  }

  TRun Run(const std::vector<std::string>& args) const {
    // As under cron or ssh: no session runtime folder, which Qt would warn about.
    // Appended piecewise: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string command = "env -u XDG_RUNTIME_DIR HOME=";
    command += ShellQuote((dir_ / "home").string());
    command += " ";
    command += ShellQuote(CliProgram().string());
    for (const std::string& a : args) {
      command += " ";
      command += ShellQuote(a);
    }
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    command += " >";
    command += ShellQuote(out.string());
    command += " 2>";
    command += ShellQuote(err.string());
    command += " </dev/null";
    TRun run;
    const int raw = std::system(command.c_str());
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = ReadAll(out);
    run.Err = ReadAll(err);
    return run;
  }

  // `new` over the scratch pictures into outDir, with extra arguments.
  TRun New(const std::string& outDir, const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> args = {"new",      "--main", (dir_ / "main.bmp").string(),
                                     "--out-dir", (dir_ / outDir).string(),
                                     "--photos", (dir_ / "photos").string(),
                                     "--cell",   "16x16",  "--seed", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }

  // The project folder of a successful `new`, checked.
  fs::path NewProject(const std::string& outDir, const std::vector<std::string>& extra = {}) const {
    const TRun run = New(outDir, extra);
    EXPECT_EQ(run.Status, 0) << run.Err;
    const fs::path folder = run.LastLine();
    EXPECT_TRUE(fs::is_directory(folder)) << "last line: " << folder << "\n" << run.Err;
    return folder;
  }

  TempDir dir_;
};

const char* const kStatisticsFiles[] = {"PositionTable.txt", "FileUsageCounter.txt", "FinalDiff.txt",
                                        "stat.bmp"};

int PictureWidth(const fs::path& file) {
  TBitmap32 b;
  LoadPicture(b, file);
  return b.Width();
}
int PictureHeight(const fs::path& file) {
  TBitmap32 b;
  LoadPicture(b, file);
  return b.Height();
}

std::unique_ptr<TAppState> LoadedProject(const fs::path& folder) {
  auto state = std::make_unique<TAppState>();
  LoadProject(*state, folder / kProjectSettingsFileName);
  return state;
}

TEST_F(CliTest, NewRendersAProjectEndToEnd) {
  const TRun run = New("out", {"--set", "CanvasColor=$123456", "--ppi", "300"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const fs::path folder = run.LastLine();
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  EXPECT_EQ(folder.parent_path(), dir_ / "out");
  for (const char* name : {"output.bmp", "project.TS8", "project.ini", "LibInfo.cls",
                           "project.LYS", "imglist.lst", "mainimage.bmp"})
    EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
  for (const char* name : kStatisticsFiles) EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;

  // One page of the main image's size, every picture of the folder tree listed.
  EXPECT_EQ(DetectPictureType(folder / "output.bmp"), kPictureBmp);
  EXPECT_EQ(PictureWidth(folder / "output.bmp"), 96);
  EXPECT_EQ(PictureHeight(folder / "output.bmp"), 64);
  EXPECT_EQ(Lines(ReadAll(folder / "imglist.lst")).size(), 20u);
  // 6 x 4 cells of 16 x 16 in the plain grid, one final difference each.
  EXPECT_EQ(Lines(ReadAll(folder / "FinalDiff.txt")).size(), 24u);

  const auto state = LoadedProject(folder);
  const TtsProject07& p = state->CurrentProject;
  EXPECT_EQ(p.StageFlags, kStageDrawn);
  EXPECT_EQ(p.CellWidth, 16);
  EXPECT_EQ(p.CellHeight, 16);
  EXPECT_EQ(p.MosaicWidth, 96);
  EXPECT_EQ(p.PageHeight, 64);
  EXPECT_EQ(p.OutputDPI, 300);
  EXPECT_EQ(p.CanvasColor, 0x123456u);

  // The job's question is printed with its answer; the default answer is No.
  EXPECT_NE(run.Err.find("Open the output directory? -> No"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("Processing Project: "), std::string::npos) << run.Err;
}

TEST_F(CliTest, SizePageAndPatternOptionsShapeTheProject) {
  const fs::path folder =
      NewProject("out", {"--size", "128x64", "--page", "64x64", "--pattern", "1,1", "--yes"});
  ASSERT_FALSE(folder.empty());
  EXPECT_FALSE(fs::exists(folder / "output.bmp"));
  for (const char* name : {"output_x0y0.bmp", "output_x1y0.bmp"}) {
    ASSERT_TRUE(fs::is_regular_file(folder / name)) << name;
    EXPECT_EQ(PictureWidth(folder / name), 64) << name;
    EXPECT_EQ(PictureHeight(folder / name), 64) << name;
  }
  const auto state = LoadedProject(folder);
  EXPECT_EQ(state->CurrentProject.MosaicWidth, 128);
  EXPECT_EQ(state->CurrentProject.PageWidth, 64);
  EXPECT_EQ(state->CurrentProject.PatternGroup, 1);
}

// The cells of layer 1 as project.LYS stores them.
std::vector<TMosaicCell> LayerOneCells(const fs::path& folder) {
  const std::string f = ReadAll(folder / kProjectLayersFileName);
  std::vector<TMosaicCell> cells;
  if (f.size() < kLayerFileHeaderSize) return cells;
  std::int32_t bytes = 0;
  std::memcpy(&bytes, f.data(), 4);
  cells.resize(std::size_t(bytes) / sizeof(TMosaicCell));
  if (kLayerFileHeaderSize + std::size_t(bytes) > f.size()) return {};
  std::memcpy(static_cast<void*>(cells.data()), f.data() + kLayerFileHeaderSize, std::size_t(bytes));
  return cells;
}

// --cover-edges: a 96 x 64 mosaic in 20 x 20 cells gets its fifth column and fourth
// row of cells, cut by the edge, and keeps the choice in project.ini; without it, or
// when --no-cover-edges comes last, the strip stays canvas as before.
TEST_F(CliTest, CoverEdgesContinuesTheGridPastTheRightAndBottom) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::size_t cells;
    std::uint8_t stored;
  } const cases[] = {
      {"covered", {"--cover-edges"}, 5 * 4, 1},
      {"default", {}, 4 * 3, 0},
      {"the last one counts", {"--cover-edges", "--no-cover-edges"}, 4 * 3, 0},
      {"as a field", {"--set", "CoverEdges=1"}, 5 * 4, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> extra = {"--cell", "20x20", "--set", "CanvasColor=$FF00FF"};
    extra.insert(extra.end(), c.options.begin(), c.options.end());
    const fs::path folder = NewProject("cover" + std::to_string(n++), extra);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(LayerOneCells(folder).size(), c.cells);
    EXPECT_EQ(LoadedProject(folder)->CurrentProject.CoverEdges, c.stored);
    TBitmap32 page;
    LoadPicture(page, folder / "output.bmp");
    ASSERT_EQ(page.Width(), 96);
    int canvas = 0;  // magenta pixels in the strip right of x 80 and below y 60
    for (int y = 0; y < page.Height(); ++y)
      for (int x = 0; x < page.Width(); ++x)
        if ((x >= 80 || y >= 60) && page.Pixel(x, y) == 0xFFFF00FFu) ++canvas;
    if (c.stored)
      EXPECT_EQ(canvas, 0);
    else
      EXPECT_EQ(canvas, 96 * 64 - 80 * 60);
  }
}

// Map paintings in the editors' level colours: the left half of the mosaic is matched
// first (priority "1st Layer", blue) and divided to half the cell edge ("1/2 Edge",
// green); the right half is white (level 9, "Full size"). A grey pixel of a smoothed
// edge reads as no level.
void PaintMaps(const fs::path& dir) {
  TBitmap32 priority(48, 32);
  priority.Clear(clWhite32);
  priority.FillRectS(MakeRect(0, 0, 24, 32), Color32(0, 0, 255));
  priority.SetPixel(47, 0, Color32(128, 128, 128));
  priority.SaveToFileWithDPI(dir / "priority.bmp", 72);
  TBitmap32 division(96, 64);
  division.Clear(clWhite32);
  division.FillRectS(MakeRect(0, 0, 48, 64), Color32(0, 128, 0));
  division.SaveToFileWithDPI(dir / "division.bmp", 72);
}

TEST_F(CliTest, NewRendersWithPriorityAndDivisionMaps) {
  PaintMaps(dir_.path());
  const TRun run = New("out", {"--priority-map", (dir_ / "priority.bmp").string(),
                               "--division-map", (dir_ / "division.bmp").string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Err.find("priority-map: 48x32, 1 pixels of no level colour"), std::string::npos)
      << run.Err;
  const fs::path folder = run.LastLine();
  const auto state = LoadedProject(folder);
  EXPECT_EQ(state->CurrentProject.StageFlags, kStageDrawn);
  // project.TS8 has no byte for the two map flags: the map files record them.
  for (const char* name : {"prioritymap.bmp", "divisionmap.bmp"})
    EXPECT_EQ(DetectPictureType(folder / name), kPictureBmp) << name;

  // 6 x 4 cells of 16: the 12 on the left become 48 quarters of 8, each matched first.
  const std::vector<TMosaicCell> cells = LayerOneCells(folder);
  ASSERT_EQ(cells.size(), 12u + 48u);
  int quarters = 0;
  for (const TMosaicCell& c : cells) {
    const bool left = c.Bounds.Left < 48;
    EXPECT_EQ(c.Bounds.Width(), left ? 8 : 16) << c.Bounds.Left << "," << c.Bounds.Top;
    EXPECT_EQ(c.DivisionLevel, left ? 8 : 9);
    EXPECT_EQ(c.PriorityLevel, left ? 1 : 9);
    EXPECT_EQ(c.Assigned, 1);
    quarters += left;
  }
  EXPECT_EQ(quarters, 48);
  EXPECT_EQ(Lines(ReadAll(folder / "FinalDiff.txt")).size(), 60u);

  // A project resumed from its first stage in a new run builds the same cells from the
  // maps in its folder.
  TtsProject07 p = state->CurrentProject;
  p.StageFlags = kStageNew;
  SaveProject(p);
  fs::remove(folder / kProjectLayersFileName);
  const TRun resumed = Run({"render", (folder / "project.TS8").string(), "--seed", "1"});
  ASSERT_EQ(resumed.Status, 0) << resumed.Err;
  const std::vector<TMosaicCell> again = LayerOneCells(folder);
  ASSERT_EQ(again.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(again[i].Bounds, cells[i].Bounds) << i;
    EXPECT_EQ(again[i].PriorityLevel, cells[i].PriorityLevel) << i;
  }
}

TEST_F(CliTest, RenderOfAFinishedProjectLoadsItAndWritesOnlyMissingReports) {
  const fs::path folder = NewProject("out");
  ASSERT_FALSE(folder.empty());
  const std::string output = ReadAll(folder / "output.bmp");
  // Reports unlike what the job writes show whether any was rewritten.
  for (const char* name : kStatisticsFiles) std::ofstream(folder / name, std::ios::binary) << name;

  const TRun run = Run({"render", (folder / "project.TS8").string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(fs::path(run.LastLine()), folder);
  for (const char* name : kStatisticsFiles) EXPECT_EQ(ReadAll(folder / name), name) << name;
  EXPECT_EQ(ReadAll(folder / "output.bmp"), output);

  // A job stopped while writing its reports left them incomplete: they are written.
  fs::remove(folder / "stat.bmp");
  ASSERT_EQ(Run({"render", (folder / "project.TS8").string()}).Status, 0);
  EXPECT_TRUE(fs::exists(folder / "stat.bmp"));
  EXPECT_NE(ReadAll(folder / "FinalDiff.txt"), "FinalDiff.txt");
}

TEST_F(CliTest, RenderWithYesRedrawsAMissingOutput) {
  const fs::path folder = NewProject("out");
  ASSERT_FALSE(folder.empty());
  const std::string output = ReadAll(folder / "output.bmp");
  fs::remove(folder / "output.bmp");

  const TRun no = Run({"render", (folder / "project.TS8").string()});
  EXPECT_EQ(no.Status, 0) << no.Err;
  EXPECT_NE(no.Err.find("output.bmp is missing, render again? -> No"), std::string::npos) << no.Err;
  EXPECT_FALSE(fs::exists(folder / "output.bmp"));

  const TRun yes = Run({"render", (folder / "project.TS8").string(), "--yes"});
  EXPECT_EQ(yes.Status, 0) << yes.Err;
  EXPECT_EQ(ReadAll(folder / "output.bmp"), output);
}

// Pictures deleted after the mosaic was made: redraw used to overwrite output.bmp with
// empty cells and exit 0. It stops with status 1 and changes nothing, unless --yes.
TEST_F(CliTest, RedrawWithDeletedPicturesStopsUnlessYes) {
  const fs::path folder = NewProject("out");
  ASSERT_FALSE(folder.empty());
  const std::string ts8 = (folder / "project.TS8").string();
  const std::string output = ReadAll(folder / "output.bmp");
  const std::string cells = ReadAll(folder / "project.LYS");
  for (const char* name : {"p0.jpg", "p1.bmp", "p2.jpg", "p3.bmp"}) fs::remove(dir_ / "photos" / name);

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"redraw", ts8}, std::vector<std::string>{"page", ts8, "0", "0"},
        std::vector<std::string>{"movie", ts8, "--seconds", "1", "--fps", "4", "--cell-frames", "2"}}) {
    const TRun no = Run(args);
    EXPECT_EQ(no.Status, 1) << args[0] << ": " << no.Err;
    EXPECT_NE(no.Err.find("cells show pictures that can no longer be read"), std::string::npos) << no.Err;
    EXPECT_NE(no.Err.find("tessaro-cli: "), std::string::npos) << no.Err;
    EXPECT_NE(no.Err.find("(--yes draws anyway)"), std::string::npos) << no.Err;
    EXPECT_EQ(ReadAll(folder / "output.bmp"), output) << args[0];
    EXPECT_EQ(ReadAll(folder / "project.LYS"), cells) << args[0];
  }

  const TRun yes = Run({"redraw", ts8, "--yes"});
  ASSERT_EQ(yes.Status, 0) << yes.Err;
  EXPECT_NE(yes.Err.find("cells got the best picture that can still be read instead."), std::string::npos)
      << yes.Err;
  ASSERT_NE(ReadAll(folder / "output.bmp"), output);
  EXPECT_EQ(Run({"redraw", ts8}).Status, 0);  // nothing missing any more: no question
}

TEST_F(CliTest, AMainImageOverThePixelCapIsNamedTooLarge) {
  std::string jpeg = ReadAll(dir_ / "photos" / "p0.jpg");
  const std::size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (const std::size_t at : {sof + 5, sof + 7}) {
    jpeg[at] = char(20000 >> 8);
    jpeg[at + 1] = char(20000 & 0xFF);
  }
  std::ofstream(dir_ / "huge.jpg", std::ios::binary) << jpeg;
  const TRun run = Run({"new", "--main", (dir_ / "huge.jpg").string(), "--out-dir",
                        (dir_ / "out").string(), "--photos", (dir_ / "photos").string()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("cannot be used: it has more pixels than the program handles (at most "
                         "268,435,456, about 16384 x 16384)"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Err.find("damaged"), std::string::npos) << run.Err;
}

TEST_F(CliTest, RedrawAndPageDrawFromTheSavedCells) {
  const fs::path folder = NewProject("out", {"--size", "128x64", "--page", "64x64"});
  ASSERT_FALSE(folder.empty());
  const std::string left = ReadAll(folder / "output_x0y0.bmp");
  const std::string right = ReadAll(folder / "output_x1y0.bmp");
  const std::string ts8 = (folder / "project.TS8").string();

  // One page: only that file comes back, the other stays as it was.
  fs::remove(folder / "output_x1y0.bmp");
  fs::remove(folder / "output_x0y0.bmp");
  const TRun page = Run({"page", ts8, "1", "0"});
  ASSERT_EQ(page.Status, 0) << page.Err;
  EXPECT_EQ(fs::path(page.LastLine()), folder / "output_x1y0.bmp");
  EXPECT_TRUE(fs::is_regular_file(folder / "output_x1y0.bmp"));
  EXPECT_FALSE(fs::exists(folder / "output_x0y0.bmp"));
  EXPECT_EQ(PictureWidth(folder / "output_x1y0.bmp"), 64);

  // A page outside the grid is refused and writes nothing.
  const TRun outside = Run({"page", ts8, "2", "0"});
  EXPECT_EQ(outside.Status, 2);
  EXPECT_NE(outside.Err.find("outside"), std::string::npos) << outside.Err;
  EXPECT_FALSE(fs::exists(folder / "output_x2y0.bmp"));

  // Redraw: every page again, the same pictures in the same cells.
  const TRun redraw = Run({"redraw", ts8});
  ASSERT_EQ(redraw.Status, 0) << redraw.Err;
  EXPECT_EQ(ReadAll(folder / "output_x0y0.bmp"), left);
  EXPECT_EQ(ReadAll(folder / "output_x1y0.bmp"), right);
  EXPECT_EQ(LoadedProject(folder)->CurrentProject.StageFlags, kStageDrawn);
}

TEST_F(CliTest, SameSeedGivesTheSameMosaic) {
  const fs::path a = NewProject("a");
  const fs::path b = NewProject("b");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  const std::string first = ReadAll(a / "output.bmp");
  EXPECT_GT(first.size(), 96u * 64u * 4u);
  EXPECT_EQ(first, ReadAll(b / "output.bmp"));
  EXPECT_EQ(ReadAll(a / "project.LYS"), ReadAll(b / "project.LYS"));
  // Pictures smaller than twice their use are decoded at full size either way.
  const fs::path c = NewProject("c", {"--full-size-decode"});
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(first, ReadAll(c / "output.bmp"));
  // Pictures kept from their signatures draw the cells as a fresh decode would; the
  // log says how often a kept picture was used.
  const TRun cached = New("e");
  ASSERT_EQ(cached.Status, 0) << cached.Err;
  EXPECT_NE(cached.Err.find("Decoded pictures kept: "), std::string::npos) << cached.Err;
  const TRun uncached = New("d", {"--picture-cache", "0"});
  ASSERT_EQ(uncached.Status, 0) << uncached.Err;
  EXPECT_EQ(uncached.Err.find("Decoded pictures kept: "), std::string::npos) << uncached.Err;
  EXPECT_EQ(first, ReadAll(fs::path(uncached.LastLine()) / "output.bmp"));
}

TEST_F(CliTest, TilePlanWritesTheBookAndThePlan) {
  const fs::path folder = NewProject("out");
  ASSERT_FALSE(folder.empty());
  const std::string ts8 = (folder / "project.TS8").string();
  fs::create_directories(dir_ / "plan");

  const TRun run = Run({"tileplan", ts8, "--folder", (dir_ / "plan").string(), "--names", "2"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(fs::path(run.LastLine()), dir_ / "plan");
  for (const char* name : {"TileIDandCount.txt", "TileID_Count_Sample_0.bmp", "constructionplan.bmp"})
    EXPECT_TRUE(fs::is_regular_file(dir_ / "plan" / name)) << name;
  // Full paths with --names 2; the counts add up to the 24 cells.
  const std::string book = ReadAll(dir_ / "plan" / "TileIDandCount.txt");
  EXPECT_NE(book.find((dir_ / "photos").string()), std::string::npos) << book;
  EXPECT_NE(book.find("Total Tile Count: 24"), std::string::npos) << book;
  EXPECT_EQ(PictureWidth(dir_ / "plan" / "constructionplan.bmp"), 96);

  // A folder that does not exist sends everything to the project folder.
  const TRun fallback = Run({"tileplan", ts8, "--folder", (dir_ / "nowhere").string()});
  ASSERT_EQ(fallback.Status, 0) << fallback.Err;
  EXPECT_EQ(fs::path(fallback.LastLine()), folder);
  EXPECT_TRUE(fs::is_regular_file(folder / "TileIDandCount.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

struct TErrorCase {
  const char* Name;
  std::vector<std::string> Args;  // "@" stands for the scratch folder
  int Status;
  const char* ErrorPart;
};

TEST_F(CliTest, BadCommandLinesAndUnusableInputAreRefused) {
  fs::create_directories(dir_ / "empty");
  std::ofstream(dir_ / "notes.txt") << "not a picture\n";
  std::ofstream(dir_ / "fake.TS8") << "this is not a project file at all\n";
  PaintMaps(dir_.path());
  SaveJpeg(GradientPicture(32, 32, 3), dir_ / "map.jpg", 90, false);
  TBitmap32 level1(8, 8);  // "1st Layer" everywhere: 16-pixel cells split to one pixel
  level1.Clear(Color32(0, 0, 255));
  level1.SaveToFileWithDPI(dir_ / "level1.bmp", 72);
  const std::vector<std::string> base = {"new", "--main", "@/main.bmp", "--out-dir", "@/out"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = base;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  const TErrorCase cases[] = {
      // Usage errors: exit 2.
      {"no command", {}, 2, "missing command"},
      {"unknown command", {"mosaic"}, 2, "unknown command"},
      {"unknown option", with({"--photos", "@/photos", "--colour", "red"}), 2,
       "unknown option --colour"},
      {"unknown --set field", with({"--photos", "@/photos", "--set", "Colour=1"}), 2,
       "unknown field \"Colour\""},
      {"bad --set value", with({"--photos", "@/photos", "--set", "BorderSize=99"}), 2,
       "BorderSize: 99 is out of range 0..20"},
      {"bad --cell", with({"--photos", "@/photos", "--cell", "0x16"}), 2, "--cell"},
      {"bad --seed", with({"--photos", "@/photos", "--seed", "-1"}), 2, "--seed"},
      {"option without value", with({"--photos"}), 2, "--photos needs a value"},
      {"switch with a value", with({"--photos", "@/photos", "--full-size-decode=1"}), 2,
       "--full-size-decode takes no value"},
      {"bad --picture-cache", with({"--photos", "@/photos", "--picture-cache", "-5"}), 2,
       "--picture-cache: \"-5\" is not a whole number"},
      {"redraw --picture-cache without value", {"redraw", "@/fake.TS8", "--picture-cache"}, 2,
       "--picture-cache needs a value"},
      {"missing --main", {"new", "--out-dir", "@/out", "--photos", "@/photos"}, 2,
       "--main FILE is required"},
      {"no picture source", base, 2, "at least one picture source"},
      {"page without row", {"page", "@/fake.TS8", "0"}, 2, "missing FILE.TS8 COL ROW"},
      {"page with a negative column", {"page", "@/fake.TS8", "-1", "0"}, 2, "COL"},
      {"tileplan names", {"tileplan", "@/fake.TS8", "--names", "3"}, 2, "--names"},
      {"movie flight longer than the movie",
       {"movie", "@/fake.TS8", "--seconds", "1", "--fps", "4", "--cell-frames", "5"}, 2,
       "A cell cannot take 5 frames to complete in a movie of 4 frames"},
      {"movie length not a number", {"movie", "@/fake.TS8", "--seconds", "abc"}, 2,
       "'abc' is not a valid integer value"},
      {"movie hold below 0", {"movie", "@/fake.TS8", "--hold", "-1"}, 2,
       "The finished mosaic cannot be held for less than 0 seconds"},
      {"movie hold not whole", {"movie", "@/fake.TS8", "--hold", "1.5"}, 2,
       "'1.5' is not a valid integer value"},
      {"movie zoom not a number", {"movie", "@/fake.TS8", "--zoom", "2x"}, 2,
       "'2x' is not a valid floating point value"},
      {"movie quality of BMP frames", {"movie", "@/fake.TS8", "--bmp", "--quality", "50"}, 2,
       "--quality is for JPEG frames"},
      {"movie video with frame files", {"movie", "@/fake.TS8", "--video", "@/a.mp4", "--bmp"}, 2,
       "--video writes no frame files"},
      {"export without a target", {"export", "@/fake.TS8"}, 2, "give either --to FILE or --deepzoom DIR"},
      {"export to two targets", {"export", "@/fake.TS8", "--to", "@/a.png", "--deepzoom", "@/web"}, 2,
       "give either --to FILE or --deepzoom DIR"},
      {"export to an unknown format", {"export", "@/fake.TS8", "--to", "@/a.gif"}, 2,
       "names no picture format"},
      // Unusable input: exit 1.
      {"export of a non-project", {"export", "@/fake.TS8", "--to", "@/a.png"}, 1, "is not a project file"},
      {"missing main image", {"new", "--main", "@/nope.jpg", "--out-dir", "@/out", "--photos", "@/photos"},
       1, "does not exist"},
      {"main image not a picture",
       {"new", "--main", "@/notes.txt", "--out-dir", "@/out", "--photos", "@/photos"}, 1,
       "is not a JPEG, BMP, PNG, TIFF, WebP or HEIC picture"},
      {"missing photo folder", with({"--photos", "@/nope"}), 1, "photo folder"},
      {"no pictures", with({"--photos", "@/empty"}), 1, "no pictures"},
      {"unknown library", with({"--library", "No Such Library"}), 1, "no photo library"},
      {"render of a missing file", {"render", "@/nope.TS8"}, 1, "does not exist"},
      {"render of a non-project", {"render", "@/fake.TS8"}, 1, "is not a project file"},
      {"render of a picture", {"render", "@/main.bmp"}, 1, "is not a project file"},
      {"more pages than can be drawn", with({"--photos", "@/photos", "--size", "200x200", "--page", "1x1"}),
       1, "40000 pages"},
      {"demo without a folder", {"demo", "--out-dir", ""}, 2, "--out-dir needs a folder"},
      {"demo's earlier option name", {"demo", "--out", ""}, 2, "--out-dir needs a folder"},
      {"missing map", with({"--photos", "@/photos", "--priority-map", "@/nope.bmp"}), 1,
       "--priority-map: \""},
      {"map not a BMP", with({"--photos", "@/photos", "--division-map", "@/map.jpg"}), 1,
       "is not a BMP picture"},
      {"map without a value", with({"--photos", "@/photos", "--division-map"}), 2,
       "--division-map needs a value"},
      // 256 x 256 cells of 16, each split into 256: 16.8 million cells, refused at once.
      {"division over the cell budget",
       with({"--photos", "@/photos", "--size", "4096x4096", "--cell", "16x16", "--division-map",
             "@/level1.bmp"}),
       1, "the limit is 1024 MB of cell records"},
  };
  for (const TErrorCase& c : cases) {
    std::vector<std::string> args;
    for (std::string a : c.Args) {
      if (a.starts_with("@")) a = dir_.path().string() + a.substr(1);
      args.push_back(a);
    }
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, c.Status) << c.Name << "\n" << run.Err;
    EXPECT_NE(run.Err.find(c.ErrorPart), std::string::npos) << c.Name << ": " << run.Err;
    EXPECT_EQ(run.Out, "") << c.Name;
    EXPECT_TRUE(!fs::exists(dir_ / "out") || fs::is_empty(dir_ / "out")) << c.Name;
  }
}

TEST_F(CliTest, CommandsThatNeedAssignedCellsRefuseANewProject) {
  // A project saved before any step: nothing to redraw, page or plan yet.
  const fs::path folder = dir_ / "fresh";
  fs::create_directories(folder);
  fs::copy_file(dir_ / "main.bmp", folder / "mainimage.bmp");
  TtsProject07 p;
  p.Projectpath = folder.string();
  p.Projectname = "fresh";
  p.MainimageFilename = (folder / "mainimage.bmp").string();
  p.MosaicWidth = p.PageWidth = 96;
  p.MosaicHeight = p.PageHeight = 64;
  SaveProject(p);
  const std::string ts8 = (folder / "project.TS8").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"redraw", ts8}, {"page", ts8, "0", "0"}, {"tileplan", ts8}}) {
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 1) << args[0] << "\n" << run.Err;
    EXPECT_NE(run.Err.find("not assigned yet"), std::string::npos) << args[0] << ": " << run.Err;
    EXPECT_FALSE(fs::exists(folder / "output.bmp")) << args[0];
  }
}

// The drawing commands on a project whose folder was damaged or saved at a stage of
// its own: each either draws from the saved cells or refuses and leaves the folder
// as it was.
TEST_F(CliTest, DrawingCommandsOnDamagedAndUnusualProjects) {
  struct TDamage {
    const char* Name;
    std::vector<std::string> NewOptions;
    std::function<void(const fs::path&)> Apply;
    bool Refused;
    const char* ErrorPart;
  };
  auto setStage = [](const fs::path& folder, std::int32_t stage) {
    TAppState s;
    LoadProject(s, folder / kProjectSettingsFileName);
    s.CurrentProject.StageFlags = stage;
    SaveProject(s.CurrentProject);
  };
  const std::vector<TDamage> damages = {
      {"missing project.LYS", {}, [](const fs::path& d) { fs::remove(d / "project.LYS"); }, true,
       "is missing"},
      {"short project.LYS", {},
       [](const fs::path& d) {
         const std::string cells = ReadAll(d / "project.LYS");
         std::ofstream(d / "project.LYS", std::ios::binary) << cells.substr(0, cells.size() / 2);
       },
       true, "shorter than its header"},
      {"redraw requested", {}, [&](const fs::path& d) { setStage(d, kStageRedrawRequested); }, false,
       ""},
      {"tile preview", {"--set", "TilePreviewOnly=1"}, [](const fs::path&) {}, false, ""},
  };
  const std::vector<std::vector<std::string>> commands = {
      {"render"}, {"redraw"}, {"page", "0", "0"}, {"tileplan"}};
  for (const TDamage& damage : damages) {
    const fs::path made = NewProject(damage.Name, damage.NewOptions);
    ASSERT_FALSE(made.empty()) << damage.Name;
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(std::string(damage.Name) + ", " + command[0]);
      const fs::path folder = dir_ / "copies" / (std::string(damage.Name) + "-" + command[0]);
      fs::create_directories(folder.parent_path());
      fs::copy(made, folder, fs::copy_options::recursive);
      damage.Apply(folder);
      std::vector<std::pair<std::string, std::string>> before;
      for (const auto& e : fs::directory_iterator(folder))
        before.emplace_back(e.path().filename().string(), ReadAll(e.path()));
      std::sort(before.begin(), before.end());

      std::vector<std::string> args = {command[0], (folder / "project.TS8").string()};
      args.insert(args.end(), command.begin() + 1, command.end());
      const TRun run = Run(args);
      if (damage.Refused) {
        EXPECT_EQ(run.Status, 1) << run.Err;
        EXPECT_NE(run.Err.find(damage.ErrorPart), std::string::npos) << run.Err;
        std::vector<std::pair<std::string, std::string>> after;
        for (const auto& e : fs::directory_iterator(folder))
          after.emplace_back(e.path().filename().string(), ReadAll(e.path()));
        std::sort(after.begin(), after.end());
        EXPECT_TRUE(after == before) << "the folder changed";
        continue;
      }
      ASSERT_EQ(run.Status, 0) << run.Err;
      EXPECT_EQ(PictureWidth(folder / "output.bmp"), 96);
      EXPECT_EQ(ReadAll(folder / "output.bmp"), ReadAll(made / "output.bmp"));
      EXPECT_EQ(ReadAll(folder / "project.LYS"), ReadAll(made / "project.LYS"));
      if (command[0] == "tileplan") {
        EXPECT_TRUE(fs::is_regular_file(folder / "constructionplan.bmp"));
      }
      if (command[0] == "redraw" && std::string(damage.Name) == "redraw requested") {
        EXPECT_NE(ReadAll(folder / "FileUsageCounter.txt").find("total use time 24"),
                  std::string::npos);
      }
    }
  }
}

TEST_F(CliTest, RepeatLimitOfManyPicturesPerCellStillFillsTheCells) {
  // 20 pictures for 4 cells: the automatic limit 4 x 4 div 20 would be 0.
  const TRun run = New("few", {"--cell", "48x32"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const fs::path folder = run.LastLine();
  EXPECT_EQ(run.Err.find("have no picture"), std::string::npos) << run.Err;
  EXPECT_NE(ReadAll(folder / "PositionTable.txt").find("total cell count 4"), std::string::npos);

  // No picture allowed at all: a blank mosaic is a failure, and says why.
  const TRun none = New("none", {"--set", "AutoRepeatLimit=0", "--set", "LimitRepeat=1", "--set",
                                 "MaxRepeatTimes=0"});
  EXPECT_EQ(none.Status, 1) << none.Err;
  EXPECT_NE(none.Err.find("24 of 24 cells have no picture"), std::string::npos) << none.Err;
  EXPECT_NE(none.Err.find("no cell of the mosaic got a picture"), std::string::npos) << none.Err;
}

TEST_F(CliTest, MovieAndExportsOfARenderedProject) {
  // 96 x 64 in 2 x 2 pages: the exports join them.
  const fs::path folder = NewProject("out", {"--page", "48x32"});
  const fs::path project = folder / kProjectSettingsFileName;
  auto names = [](const fs::path& dir) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  };

  // 1 s at 4 fps, 2 frames a cell: frames 0..4 in the project's mosaicani folder, then
  // the finished mosaic held 2 s by default: frames 5..12.
  const TRun jpeg = Run({"movie", project.string(), "--seconds", "1", "--fps", "4", "--cell-frames", "2"});
  ASSERT_EQ(jpeg.Status, 0) << jpeg.Err;
  EXPECT_EQ(fs::path(jpeg.LastLine()), folder / "mosaicani");
  std::vector<std::string> thirteen;
  for (int i = 0; i <= 12; ++i) thirteen.push_back(std::to_string(i) + ".jpg");
  std::sort(thirteen.begin(), thirteen.end());
  EXPECT_EQ(names(folder / "mosaicani"), thirteen);
  EXPECT_NE(jpeg.Err.find("13 frames"), std::string::npos) << jpeg.Err;
  EXPECT_EQ(PictureWidth(folder / "mosaicani" / "4.jpg"), 96);
  EXPECT_EQ(ReadAll(folder / "mosaicani" / "12.jpg"), ReadAll(folder / "mosaicani" / "4.jpg"));

  fs::create_directories(dir_ / "bmp");
  const TRun bmp = Run({"movie", project.string(), "--seconds", "1", "--fps", "2", "--cell-frames",
                        "1", "--hold", "0", "--bmp", "--folder", (dir_ / "bmp").string()});
  ASSERT_EQ(bmp.Status, 0) << bmp.Err;
  EXPECT_EQ(names(dir_ / "bmp"), (std::vector<std::string>{"0.bmp", "1.bmp", "2.bmp"}));

  const TRun missing = Run({"movie", project.string(), "--folder", (dir_ / "nowhere").string()});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("Please set an output directory"), std::string::npos) << missing.Err;

  if (std::system("command -v ffmpeg >/dev/null 2>&1") == 0) {
    const TRun video = Run({"movie", project.string(), "--seconds", "1", "--fps", "4", "--cell-frames",
                            "2", "--video", (dir_ / "build-up.mp4").string(), "--video-size", "64x64"});
    ASSERT_EQ(video.Status, 0) << video.Err;
    EXPECT_EQ(fs::path(video.LastLine()), dir_ / "build-up.mp4");
    EXPECT_GT(fs::file_size(dir_ / "build-up.mp4"), 0u);
  }

  const TRun whole = Run({"export", project.string(), "--to", (dir_ / "whole.jpg").string(), "--quality", "95"});
  ASSERT_EQ(whole.Status, 0) << whole.Err;
  EXPECT_EQ(fs::path(whole.LastLine()), dir_ / "whole.jpg");
  EXPECT_EQ(PictureWidth(dir_ / "whole.jpg"), 96);
  EXPECT_EQ(PictureHeight(dir_ / "whole.jpg"), 64);
  EXPECT_NE(whole.Err.find("96 x 64 pixels"), std::string::npos) << whole.Err;

  const TRun web = Run({"export", project.string(), "--deepzoom", (dir_ / "web").string()});
  ASSERT_EQ(web.Status, 0) << web.Err;
  EXPECT_EQ(fs::path(web.LastLine()), dir_ / "web" / "index.html");
  for (const char* name : {"index.html", "mosaic.dzi", "mosaic_files", "openseadragon"})
    EXPECT_TRUE(fs::exists(dir_ / "web" / name)) << name;
}

// A full disk while the pages are drawn, made real without privileges: the page's
// temporary name leads to /dev/full.
TEST_F(CliTest, FullDiskWhileDrawingSaysWhyNamingThePage) {
  const fs::path folder = NewProject("out");
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  const fs::path project = folder / kProjectSettingsFileName;
  fs::create_symlink("/dev/full", folder / "output.bmp.part");
  const TRun run = Run({"redraw", project.string()});
  EXPECT_EQ(run.Status, 1);
  const std::string expected = "tessaro-cli: the render job stopped in step \"Draw Mosaic\": The disk is full: ";
  EXPECT_NE(run.Err.find(expected), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(" free in " + folder.string() + ". " + (folder / "output.bmp").string() +
                         " could not be written."),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Err.find(".part"), std::string::npos) << run.Err;
  // The mosaic drawn before stays.
  EXPECT_EQ(PictureWidth(folder / "output.bmp"), 96);
}

// A shorter movie into the folder of a longer one: the old frames it would not
// replace go, and the output says so.
TEST_F(CliTest, ShorterMovieRemovesTheEarlierMoviesLaterFrames) {
  const fs::path folder = NewProject("out");
  const fs::path project = folder / kProjectSettingsFileName;
  const TRun longer = Run({"movie", project.string(), "--seconds", "3", "--fps", "4", "--cell-frames", "2",
                            "--hold", "0"});
  ASSERT_EQ(longer.Status, 0) << longer.Err;
  EXPECT_TRUE(fs::exists(folder / "mosaicani" / "12.jpg"));
  const TRun shorter = Run({"movie", project.string(), "--seconds", "1", "--fps", "4", "--cell-frames", "2",
                            "--hold", "0"});
  ASSERT_EQ(shorter.Status, 0) << shorter.Err;
  EXPECT_NE(shorter.Err.find("Removed 8 frames of an earlier movie (5.jpg to 12.jpg) from " +
                             (folder / "mosaicani").string()),
            std::string::npos)
      << shorter.Err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder / "mosaicani")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg"}));

  // A video is MP4 whatever the name: a name promising another kind is refused.
  const TRun avi = Run({"movie", project.string(), "--video", (dir_ / "x.avi").string()});
  EXPECT_EQ(avi.Status, 1);
  EXPECT_NE(avi.Err.find("The video is written as MP4 (H.264): name the file x.mp4, not x.avi"),
            std::string::npos)
      << avi.Err;
  EXPECT_FALSE(fs::exists(dir_ / "x.avi"));
}

// --deepzoom as --to: a missing folder above the one named is refused, not made.
TEST_F(CliTest, DeepZoomIntoAMissingParentIsRefusedAsAPictureIs) {
  const fs::path folder = NewProject("out");
  const fs::path project = folder / kProjectSettingsFileName;
  const TRun picture = Run({"export", project.string(), "--to", (dir_ / "no" / "where" / "m.png").string()});
  const TRun web = Run({"export", project.string(), "--deepzoom", (dir_ / "no" / "where" / "web").string()});
  EXPECT_EQ(picture.Status, 1);
  EXPECT_EQ(web.Status, 1);
  EXPECT_NE(picture.Err.find("The folder " + (dir_ / "no" / "where").string() + " does not exist"),
            std::string::npos)
      << picture.Err;
  EXPECT_NE(web.Err.find("The folder " + (dir_ / "no" / "where").string() + " does not exist"),
            std::string::npos)
      << web.Err;
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

// kill (SIGTERM) or a closed terminal (SIGHUP) during an export stops it as Ctrl+C
// does, leaving no temporary behind. The temporary is a named pipe nobody reads yet,
// so the export is still writing when the signal comes.
TEST_F(CliTest, TerminatedExportLeavesNoTemporary) {
  const fs::path folder = NewProject("out");
  const fs::path project = folder / kProjectSettingsFileName;
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const fs::path file = dir_ / "whole.png", part = dir_ / "whole.png.part";
    ASSERT_EQ(::mkfifo(part.c_str(), 0600), 0);
    const fs::path errFile = dir_ / "export.err";
    std::vector<std::string> args = {"env", "-u", "XDG_RUNTIME_DIR", "HOME=" + (dir_ / "home").string(),
                                     CliProgram().string(), "export", project.string(), "--to",
                                     file.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "env", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The step line comes once the export runs, its signals taken over.
    for (int i = 0; i < 600 && ReadAll(errFile).find("Export PNG") == std::string::npos; ++i)
      ::usleep(50 * 1000);
    ASSERT_NE(ReadAll(errFile).find("Export PNG"), std::string::npos) << ReadAll(errFile);
    ::kill(pid, signal);
    ::usleep(200 * 1000);
    // Now the writer may go on (if it got as far as opening the pipe), sees the stop
    // and ends; whatever it wrote is drained until the program has ended.
    const int reader = ::open(part.c_str(), O_RDONLY | O_NONBLOCK);
    int status = 0;
    bool ended = false;
    char buffer[65536];
    for (int i = 0; i < 6000 && !ended; ++i) {
      if (reader >= 0) {
        while (::read(reader, buffer, sizeof buffer) > 0) {
        }
      }
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) ::usleep(10 * 1000);
    }
    if (reader >= 0) ::close(reader);
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "the export did not end";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadAll(errFile).find("stopped; nothing was written"), std::string::npos) << ReadAll(errFile);
    EXPECT_FALSE(fs::exists(fs::symlink_status(part)));
    EXPECT_FALSE(fs::exists(file));
    std::error_code ec;
    fs::remove(part, ec);
  }
}

TEST_F(CliTest, HelpAndVersion) {
  const TRun help = Run({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("tessaro-cli new --main FILE --out-dir DIR"), std::string::npos);
  EXPECT_NE(help.Out.find("tessaro-cli movie FILE.TS8"), std::string::npos);
  EXPECT_NE(help.Out.find("tessaro-cli export FILE.TS8 --deepzoom DIR"), std::string::npos);
  const TRun fields = Run({"--help", "fields"});
  EXPECT_EQ(fields.Status, 0);
  EXPECT_NE(fields.Out.find("RotationAngles"), std::string::npos);
  const TRun version = Run({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_TRUE(version.Out.starts_with("tessaro-cli ")) << version.Out;
  EXPECT_EQ(version.Err, "");  // no warning from Qt about a runtime folder either
}

// The installed man page documents every option the program's --help names, so a new
// option cannot ship undocumented.
TEST_F(CliTest, ManPageDocumentsEveryOptionOfTheHelp) {
  const TRun help = Run({"--help"});
  ASSERT_EQ(help.Status, 0);
  // troff writes a dash of an option as "\-".
  std::string page = ReadAll(TESSARO_CLI_MAN_PAGE);
  for (std::string::size_type at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");
  std::vector<std::string> undocumented;
  const std::string& text = help.Out;
  for (std::string::size_type at = 0; (at = text.find("--", at)) != std::string::npos;) {
    std::string::size_type end = at + 2;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
    const std::string option = text.substr(at, end - at);
    if (option.size() > 2 && page.find(option) == std::string::npos) undocumented.push_back(option);
    at = end;
  }
  EXPECT_TRUE(undocumented.empty()) << "not in tessaro-cli.1: " << ::testing::PrintToString(undocumented);
}

}  // namespace
}  // namespace tessaro
