// Scale zooming: the new size and page count for a resolution and page size, the
// 300 PPI cap, the refusals, and Apply scaling the cells and the project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/project_record.h"
#include "core/layer_records.h"
#include "panels/scale_zoom.h"
#include "support/temp_dir.h"

namespace tessaro {
namespace {

TtsProject07 Project(int w, int h, int dpi) {
  TtsProject07 p;
  p.MosaicWidth = w;
  p.MosaicHeight = h;
  p.OutputDPI = dpi;
  p.PageWidth = w;
  p.PageHeight = h;
  return p;
}

TEST(ScaleZoom, NewSizeAndPageCount) {
  struct Case {
    int res, pw, ph;
    int used, w, h;
    bool capped;
    const char* pages;
  } cases[] = {
      {200, 1024, 1024, 200, 2000, 1600, false, "2 x 2"},
      {350, 1024, 1024, 300, 3000, 2400, true, "3 x 3"},
      {100, 1024, 1024, 100, 1000, 800, false, "1 x 1"},
      {100, 1000, 800, 100, 1000, 800, false, "1 x 1"},  // exact multiple: no extra page
      {100, 999, 800, 100, 1000, 800, false, "2 x 1"},
      {33, 1024, 1024, 33, 330, 264, false, "1 x 1"},    // truncation
  };
  const TtsProject07 p = Project(1000, 800, 100);
  for (const Case& c : cases) {
    const TScaleZoom z = RecalculateScaleZoom(p, {c.res, c.pw, c.ph});
    EXPECT_EQ(z.Resolution, c.used) << c.res;
    EXPECT_EQ(z.Capped, c.capped) << c.res;
    EXPECT_EQ(z.NewWidth, c.w) << c.res;
    EXPECT_EQ(z.NewHeight, c.h) << c.res;
    EXPECT_EQ(PageCountText(z.Pages), c.pages) << c.res << " " << c.pw;
  }
}

TEST(ScaleZoom, RefusesWhatCannotBeComputed) {
  const TtsProject07 p = Project(1000, 800, 100);
  EXPECT_THROW(RecalculateScaleZoom(p, {200, 0, 1024}), TRenderError);
  EXPECT_THROW(RecalculateScaleZoom(p, {200, 1024, 0}), TRenderError);
  EXPECT_THROW(RecalculateScaleZoom(p, {0, 1024, 1024}), TRenderError);
  EXPECT_THROW(RecalculateScaleZoom(Project(1000, 800, 0), {200, 1024, 1024}), TRenderError);
  // 2^30 pixels wide at 300 of 1 PPI does not fit an int.
  EXPECT_THROW(RecalculateScaleZoom(Project(1 << 30, 10, 1), {300, 1024, 1024}), TRenderError);
}

TEST(ScaleZoom, ApplyScalesAssignedCellsAndTheProject) {
  TtsProject07 p = Project(1000, 800, 100);
  TTSLayer& active = p.Layers[1];
  active.Active = 1;
  active.Cells.resize(2);
  active.Cells[0].Bounds = TRect{10, 20, 35, 47};
  active.Cells[0].Assigned = 1;
  active.Cells[1].Bounds = TRect{1, 1, 3, 3};  // not assigned: unchanged
  TTSLayer& inactive = p.Layers[4];             // inactive layers are scaled as well
  inactive.Cells.resize(1);
  inactive.Cells[0].Bounds = TRect{3, 5, 7, 9};
  inactive.Cells[0].Assigned = 1;

  const TScaleZoom z = ApplyScaleZoom(p, {150, 512, 600});
  EXPECT_EQ(z.Resolution, 150);
  EXPECT_EQ(p.MosaicWidth, 1500);
  EXPECT_EQ(p.MosaicHeight, 1200);
  EXPECT_EQ(p.OutputDPI, 150);
  EXPECT_EQ(p.PageWidth, 512);
  EXPECT_EQ(p.PageHeight, 600);
  // x 1.5, rounded to the nearest pixel with halves to even.
  EXPECT_EQ(active.Cells[0].Bounds, (TRect{15, 30, 52, 70}));
  EXPECT_EQ(active.Cells[1].Bounds, (TRect{1, 1, 3, 3}));
  EXPECT_EQ(inactive.Cells[0].Bounds, (TRect{4, 8, 10, 14}));
}

// Zooming there and back gives the size the mosaic had, and the cells meet its edges
// again: truncating lost a pixel each way (2244 x 1402 came back as 2243 x 1401).
TEST(ScaleZoom, RoundTripsComeBackToTheSameSize) {
  struct Case {
    int w, h, dpi;
    std::vector<int> via;  // resolutions in order, back to dpi last
    int midW, midH;        // the size at via[0]
  } const cases[] = {
      {2244, 1402, 96, {150, 96}, 3506, 2191},
      {2244, 1402, 96, {50, 96}, 1169, 730},
      {2244, 1402, 96, {300, 96}, 7012, 4381},  // 7012.5: halves to even
      {1000, 800, 100, {200, 100}, 2000, 1600},
      {561, 350, 72, {150, 72}, 1169, 729},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " at " + std::to_string(c.dpi));
    TtsProject07 p = Project(c.w, c.h, c.dpi);
    TTSLayer& layer = p.Layers[1];
    layer.Cells.resize(1);
    layer.Cells[0].Bounds = TRect{c.w - 48, c.h - 36, c.w, c.h};  // the last cell
    layer.Cells[0].Assigned = 1;
    for (std::size_t i = 0; i < c.via.size(); ++i) {
      const TScaleZoom z = ApplyScaleZoom(p, ZoomRequestFor(p, c.via[i]));
      if (i == 0) {
        EXPECT_EQ(z.NewWidth, c.midW);
        EXPECT_EQ(z.NewHeight, c.midH);
      }
      EXPECT_EQ(PageCountText(z.Pages), "1 x 1");  // a one-page mosaic stays one page
      EXPECT_EQ(layer.Cells[0].Bounds.Right, p.MosaicWidth);
      EXPECT_EQ(layer.Cells[0].Bounds.Bottom, p.MosaicHeight);
    }
    EXPECT_EQ(p.MosaicWidth, c.w);
    EXPECT_EQ(p.MosaicHeight, c.h);
    EXPECT_EQ(p.OutputDPI, c.dpi);
  }
}

// The window offers the project's page size: several pages keep theirs, one page grows
// with the mosaic, a project without a page size gets the old 1024 x 1024.
TEST(ScaleZoom, OfferedPageSizeIsTheProjects) {
  struct Case {
    const char* name;
    int pageW, pageH, resolution;
    int offerW, offerH;
  } const cases[] = {
      {"one page at its own resolution", 2244, 1402, 96, 2244, 1402},
      {"one page zoomed", 2244, 1402, 150, 3506, 2191},
      {"one page above the cap", 2244, 1402, 600, 7012, 4381},
      {"several pages keep theirs", 1024, 768, 150, 1024, 768},
      {"no page size", 0, 0, 150, 1024, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TtsProject07 p = Project(2244, 1402, 96);
    p.PageWidth = c.pageW;
    p.PageHeight = c.pageH;
    const TScaleZoomRequest r = ZoomRequestFor(p, c.resolution);
    EXPECT_EQ(r.Resolution, c.resolution);
    EXPECT_EQ(r.PageWidth, c.offerW);
    EXPECT_EQ(r.PageHeight, c.offerH);
  }
}

// After a zoom the project folder may hold pages of the earlier layout: those the new
// page grid has no place for are listed (and only those), and go when asked to.
TEST(ScaleZoom, PageFilesOutsideTheNewLayout) {
  testing_support::TempDir dir;
  for (const char* name : {"output.bmp", "output_x0y0.bmp", "output_x1y0.bmp", "output_x0y1.bmp",
                           "output_x2y0.bmp", "output_x01y0.bmp", "output_xay0.bmp", "stat.bmp"})
    std::ofstream(dir / name) << "x";
  std::filesystem::create_directory(dir / "output_x5y5.bmp");  // a folder is no page file
  auto names = [](const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.filename().string());
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(PageFilesOutsideLayout(dir.path(), TPageGrid{2, 1})),
            (Names{"output.bmp", "output_x0y1.bmp", "output_x2y0.bmp"}));
  const auto onePage = PageFilesOutsideLayout(dir.path(), TPageGrid{1, 1});
  EXPECT_EQ(names(onePage),
            (Names{"output_x0y0.bmp", "output_x0y1.bmp", "output_x1y0.bmp", "output_x2y0.bmp"}));
  EXPECT_EQ(StalePageFilesQuestion(onePage),
            "4 page files of the earlier page layout no longer belong to the mosaic: "
            "output_x0y0.bmp, output_x0y1.bmp, output_x1y0.bmp, output_x2y0.bmp. Remove them?");
  EXPECT_EQ(RemovePageFiles(onePage), 4);
  EXPECT_TRUE(PageFilesOutsideLayout(dir.path(), TPageGrid{1, 1}).empty());
  EXPECT_TRUE(std::filesystem::exists(dir / "output.bmp"));
  EXPECT_TRUE(std::filesystem::exists(dir / "stat.bmp"));
  EXPECT_TRUE(std::filesystem::exists(dir / "output_x01y0.bmp"));
  EXPECT_TRUE(PageFilesOutsideLayout(dir / "missing", TPageGrid{1, 1}).empty());
}

TEST(ScaleZoom, RefusedApplyChangesNothing) {
  TtsProject07 p = Project(1000, 800, 100);
  p.Layers[1].Cells.resize(1);
  p.Layers[1].Cells[0].Bounds = TRect{10, 10, 20, 20};
  p.Layers[1].Cells[0].Assigned = 1;
  EXPECT_THROW(ApplyScaleZoom(p, {200, 0, 1024}), TRenderError);
  // A page beyond the largest bitmap is refused by the geometry check.
  EXPECT_THROW(ApplyScaleZoom(p, {200, 1 << 16, 1 << 16}), TRenderError);
  EXPECT_EQ(p.MosaicWidth, 1000);
  EXPECT_EQ(p.OutputDPI, 100);
  EXPECT_EQ(p.PageWidth, 1000);
  EXPECT_EQ(p.Layers[1].Cells[0].Bounds, (TRect{10, 10, 20, 20}));
}

}  // namespace
}  // namespace tessaro
