// The tile plan one document at a time, as the Tile Plan window asks for it: usage
// recounted before each writer, the names option, the folder chosen, the construction
// plan's progress, and the view left showing the mosaic.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/project_files.h"
#include "library/project_open.h"
#include "render/render_job.h"
#include "render/project_api.h"
#include "render/reports.h"
#include "support_job_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::ReadBytes;
using render_testing::ReadPicture;
using render_testing::TJobFixture;
using render_testing::TJobGeometry;
using render_testing::TJobRecorder;

// The fixture's project drawn to the end; the state keeps the cells in memory.
std::unique_ptr<TAppState> Rendered(TJobFixture& f) {
  auto state = f.NewProjectState();
  TJobRecorder quiet;
  const TRenderJobResult result = RunRenderJob(*state, quiet);
  // A failed render is reported here, but the state is still returned so the test's own checks
  // also run and show what was left.
  EXPECT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
  return state;
}

std::string CountText(const TJobFixture& f) { return ReadBytes(f.File("TileIDandCount.txt")); }

bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  // The sizes are checked first, so std::equal never reads past the end of b; the pixels are then
  // compared as one run of Width×Height values starting at Bits().
  return std::equal(a.Bits(), a.Bits() + std::size_t(a.Width()) * std::size_t(a.Height()), b.Bits());
}

TEST(TilePlanDocuments, EachButtonWritesItsOwnDocument) {
  struct Case {
    TTilePlanDocument document;
    const char* written;
    std::vector<const char*> notWritten;
  } cases[] = {
      {TTilePlanDocument::TextBook, "TileIDandCount.txt", {"TileID_Count_Sample_0.bmp", "constructionplan.bmp"}},
      {TTilePlanDocument::GraphicBook, "TileID_Count_Sample_0.bmp", {"TileIDandCount.txt", "constructionplan.bmp"}},
      {TTilePlanDocument::ConstructionPlan, "constructionplan.bmp", {"TileIDandCount.txt", "TileID_Count_Sample_0.bmp"}},
  };
  for (const Case& k : cases) {
    // Each case gets a new fixture and render, so a file written by an earlier case cannot make a
    // Has check pass or fail.
    TJobFixture f;
    auto state = Rendered(f);
    TJobRecorder rec;
    SCOPED_TRACE(k.written);
    // An empty folder argument sends the document to the project folder, and the call returns the
    // folder it wrote to.
    EXPECT_EQ(WriteTilePlanDocument(*state, rec, k.document, "", kTileNamesFileOnly), f.Folder);
    EXPECT_TRUE(f.Has(k.written));
    for (const char* other : k.notWritten) EXPECT_FALSE(f.Has(other)) << other;
  }
}

TEST(TilePlanDocuments, NamesOptionGivesFullPathsFileNamesOrNone) {
  TJobFixture f;
  auto state = Rendered(f);
  struct Case {
    int mode;
    bool fullPaths, fileNames, anyName;
  } cases[] = {
      {kTileNamesFullPath, true, true, true},    // rb3
      {kTileNamesFileOnly, false, true, true},   // rb2
      {kTileNamesNone, false, false, false},     // rb1
  };
  for (const Case& k : cases) {
    TJobRecorder rec;
    // All three cases reuse one rendered state, and each call rewrites TileIDandCount.txt, so
    // CountText reads only this call's output.
    WriteTilePlanDocument(*state, rec, TTilePlanDocument::TextBook, "", k.mode);
    const std::string text = CountText(f);
    SCOPED_TRACE(k.mode);
    bool full = false, name = false;
    for (const std::string& picture : f.Pictures) {
      // A full path also contains its file name, so a full-path match sets name too: the full-path
      // case expects both true, the file-only case only fileNames.
      full = full || text.find(picture) != std::string::npos;
      name = name || text.find(fs::path(picture).filename().string()) != std::string::npos;
    }
    EXPECT_EQ(full, k.fullPaths) << text;
    EXPECT_EQ(name, k.fileNames) << text;
    // The "file:" label appears only when some kind of name is written, so the no-names case must
    // leave it out entirely.
    EXPECT_EQ(text.find("file:") != std::string::npos, k.anyName) << text;
    // The total comes from the cells, not from the names option, so every mode must report the
    // same 12.
    EXPECT_NE(text.find("Total Tile Count: 12"), std::string::npos) << text;
  }
}

TEST(TilePlanDocuments, CountsComeFromTheActiveLayersEachTime) {
  TJobFixture f;
  auto state = Rendered(f);
  // Stale counts, as the workspace's edits could leave them, are recounted first.
  for (int k = 0; k < state->Library.LibImageCount; ++k) state->Library.LibImageInfos[std::size_t(k)].UsageCount = 50;
  TJobRecorder rec;
  WriteTilePlanDocument(*state, rec, TTilePlanDocument::TextBook, "", kTileNamesNone);
  EXPECT_NE(CountText(f).find("Total Tile Count: 12"), std::string::npos) << CountText(f);

  // A second layer holding assigned cells counts only while it is active.
  TtsProject07& p = state->CurrentProject;
  // Copying layer 1 into layer 2 doubles every assignment: with layer 2 active the total goes from
  // 12 to 24.
  p.Layers[2] = p.Layers[1];
  struct Case {
    std::uint8_t active;
    const char* total;
  } cases[] = {{0, "Total Tile Count: 12"}, {1, "Total Tile Count: 24"}, {0, "Total Tile Count: 12"}};
  for (const Case& k : cases) {
    p.Layers[2].Active = k.active;
    WriteTilePlanDocument(*state, rec, TTilePlanDocument::TextBook, "", kTileNamesNone);
    EXPECT_NE(CountText(f).find(k.total), std::string::npos) << CountText(f);
  }
}

TEST(TilePlanDocuments, GraphicPlanTwiceGivesTheSameFileAndKeepsTheMosaicInView) {
  struct Case {
    TJobGeometry geometry;
    std::vector<const char*> plans;
  } cases[] = {
      {TJobGeometry{}, {"constructionplan.bmp"}},
      {TJobGeometry{64, 48, 16, 16, 32, 24},
       {"constructionplan_x0y0.bmp", "constructionplan_x0y1.bmp", "constructionplan_x1y0.bmp",
        "constructionplan_x1y1.bmp"}},
  };
  for (const Case& k : cases) {
    TJobFixture f(k.geometry);
    auto state = Rendered(f);
    ASSERT_FALSE(state->OutputBitmap.Empty());
    // The mosaic on view is copied before any plan is drawn, so each run can check that the plan
    // drawing did not replace it.
    const TBitmap32 view = state->OutputBitmap;
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
      TJobRecorder rec;
      WriteTilePlanDocument(*state, rec, TTilePlanDocument::ConstructionPlan, "", kTileNamesFileOnly);
      EXPECT_FALSE(rec.Percents.empty());
      EXPECT_EQ(rec.Percents.back(), 0) << "the bar is emptied at the end";
      for (std::size_t i = 0; i < k.plans.size(); ++i) {
        const std::string bytes = ReadBytes(f.File(k.plans[i]));
        ASSERT_FALSE(bytes.empty()) << k.plans[i];
        // The first run stores each page's bytes, and the second run must match them byte for
        // byte.
        if (run == 0) first.push_back(bytes);
        else EXPECT_EQ(bytes, first[i]) << k.plans[i];
      }
      EXPECT_TRUE(SamePixels(state->OutputBitmap, view)) << "the view must keep the mosaic";
    }
    if (k.plans.size() > 1) {
      // When the plan is split into pages, only the per-page files exist and no single
      // constructionplan.bmp is written.
      EXPECT_FALSE(f.Has("constructionplan.bmp"));
    }
    // The first page is as wide as the page width the fixture's geometry sets.
    EXPECT_EQ(ReadPicture(f.File(k.plans[0])).Width(), f.Geometry.PageWidth);
  }
}

TEST(TilePlanDocuments, FolderProjectFolderAndRefusal) {
  TJobFixture f;
  {
    auto state = Rendered(f);
    const fs::path other = f.Temp / "plans";
    fs::create_directories(other);
    TJobRecorder rec;
    EXPECT_EQ(WriteTilePlanDocument(*state, rec, TTilePlanDocument::TextBook, other.string(), 1), other);
    EXPECT_TRUE(fs::exists(other / "TileIDandCount.txt"));
    // The document went only to the chosen folder, not also to the project folder.
    EXPECT_FALSE(f.Has("TileIDandCount.txt"));
    // A folder that does not exist sends the document to the project folder.
    EXPECT_EQ(WriteTilePlanDocument(*state, rec, TTilePlanDocument::TextBook,
                                    (f.Temp / "gone").string(), 1),
              f.Folder);
    // The fallback write put the text book in the project folder, as the returned path said.
    EXPECT_TRUE(f.Has("TileIDandCount.txt"));
  }
  {
    // Reopened from disk: the cells are read first.
    auto state = std::make_unique<TAppState>();
    InitializeAppState(*state, f.AppDir);
    OpenProjectFile(*state, f.File(kProjectSettingsFileName));
    // The text book from the first block is deleted, so the check below can only see what this
    // reopened state writes.
    fs::remove(f.File("TileIDandCount.txt"));
    TJobRecorder rec;
    // The reopened state was never rendered, so the count of 12 must come from cells the call
    // reads back from disk.
    WriteTilePlanDocument(*state, rec, TTilePlanDocument::TextBook, "", 1);
    EXPECT_NE(CountText(f).find("Total Tile Count: 12"), std::string::npos) << CountText(f);
  }
  {
    TJobFixture fresh;
    auto state = fresh.NewProjectState();
    TJobRecorder rec;
    // A project that was never drawn has no plan to write, so the call throws and leaves no file
    // behind.
    EXPECT_THROW(WriteTilePlanDocument(*state, rec, TTilePlanDocument::ConstructionPlan, "", 1),
                 TRenderError);
    EXPECT_FALSE(fresh.Has("constructionplan.bmp"));
  }
}

}  // namespace
}  // namespace tessaro
