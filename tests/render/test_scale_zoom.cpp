// Scale zooming: the new size and page count for a resolution and page size, the
// 300 PPI cap, the refusals, and Apply scaling the cells and the project.
#include <gtest/gtest.h>

#include "core/ootsfunction2007.h"
#include "core/layer_records.h"
#include "render/scale_zoom.h"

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
  EXPECT_EQ(active.Cells[0].Bounds, (TRect{15, 30, 52, 70}));  // x 1.5, truncated
  EXPECT_EQ(active.Cells[1].Bounds, (TRect{1, 1, 3, 3}));
  EXPECT_EQ(inactive.Cells[0].Bounds, (TRect{4, 7, 10, 13}));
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
