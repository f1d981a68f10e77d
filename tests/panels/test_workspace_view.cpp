// The view's and the overview's arithmetic: clamping, drag-scroll, the visible part
// and its cache, the blink phase, the cell frames and the overview's picture.
#include <gtest/gtest.h>

#include "library/app_state.h"
#include "core/layer_records.h"
#include "panels/workspace_view.h"

namespace tessaro {
namespace {

TEST(ViewClamp, RightEdgeFirstThenZero) {
  struct Case {
    int origin, view, extent, expected;
  } cases[] = {
      {100, 400, 1000, 100},  // inside
      {700, 400, 1000, 600},  // past the right edge
      {-5, 400, 1000, 0},     // negative
      {50, 400, 300, 0},      // bitmap narrower than the view: always 0
      {0, 400, 300, 0},
      {600, 400, 1000, 600},  // exactly at the edge
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampViewOrigin(c.origin, c.view, c.extent), c.expected)
        << c.origin << " " << c.view << " " << c.extent;
}

TEST(DragScroll, MovesAgainstTheDragAndClamps) {
  const int cw = 300, ch = 200, w = 1000, h = 800;
  // Dragging from (100, 100) to (70, 80) is a delta of (-30, -20): the origin moves by +30, +20.
  EXPECT_EQ(DragScrollOrigin({100, 100}, {100, 100}, {70, 80}, cw, ch, w, h), (TPoint{130, 120}));
  // A drag by (+30, +20) from origin (100, 100) moves it to (70, 80).
  EXPECT_EQ(DragScrollOrigin({70, 80}, {100, 100}, {100, 100}, cw, ch, w, h), (TPoint{70, 80}));
  // Past the top-left corner stops at (0, 0); past the bottom-right at (w - cw, h - ch).
  EXPECT_EQ(DragScrollOrigin({0, 0}, {100, 100}, {500, 400}, cw, ch, w, h), (TPoint{0, 0}));
  EXPECT_EQ(DragScrollOrigin({500, 400}, {100, 100}, {-2000, -3000}, cw, ch, w, h),
            (TPoint{w - cw, h - ch}));
  // Far outside the int range of a difference: no wrap-around.
  EXPECT_EQ(DragScrollOrigin({2000000000, 0}, {0, 0}, {-2000000000, 0}, cw, ch, w, h),
            (TPoint{w - cw, 0}));
}

TEST(ViewCache, CopiesTheVisiblePartOneToOne) {
  TAppState state;
  state.OutputBitmap.SetSize(50, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) state.OutputBitmap.SetPixel(x, y, Color32(x, y, 7));
  state.ViewOriginX = 10;
  state.ViewOriginY = 5;
  ASSERT_TRUE(UpdateViewCache(state, 30, 100));  // taller than the bitmap: clipped
  EXPECT_EQ(state.VisibleRect, (TRect{10, 5, 40, 40}));
  ASSERT_EQ(state.ViewCache.Width(), 30);
  ASSERT_EQ(state.ViewCache.Height(), 35);
  EXPECT_EQ(state.ViewCache.Pixel(0, 0), Color32(10, 5, 7));
  EXPECT_EQ(state.ViewCache.Pixel(29, 34), Color32(39, 39, 7));

  // An empty bitmap changes nothing.
  TAppState empty;
  empty.VisibleRect = TRect{1, 2, 3, 4};
  EXPECT_FALSE(UpdateViewCache(empty, 30, 30));
  EXPECT_EQ(empty.VisibleRect, (TRect{1, 2, 3, 4}));
}

// Zoomed in, the cache holds the bitmap pixels the view reaches (one partly) 1:1; zoomed
// out, those pixels reduced by area averaging to their size on the view.
TEST(ViewCache, ZoomedTheCacheHoldsWhatTheViewReaches) {
  TAppState state;
  state.OutputBitmap.SetSize(100, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x)
      state.OutputBitmap.SetPixel(x, y, x < 50 ? Color32(200, 0, 0) : Color32(0, 0, 200));
  struct Case {
    double scale;
    int originX, viewWidth, viewHeight;
    TRect visible;
    int cacheWidth, cacheHeight;
  } cases[] = {
      {2, 10, 31, 20, {10, 0, 26, 10}, 16, 10},    // 15.5 pixels across: 16, the last in part
      {3, 90, 60, 60, {90, 0, 100, 20}, 10, 20},   // clipped at the right edge
      {0.5, 0, 30, 30, {0, 0, 60, 60}, 30, 30},
      {0.25, 20, 400, 400, {20, 0, 100, 80}, 20, 20},
      {1.0 / 3, 0, 10, 10, {0, 0, 30, 30}, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    state.ViewScale = c.scale;
    state.ViewOriginX = c.originX;
    state.ViewOriginY = 0;
    ASSERT_TRUE(UpdateViewCache(state, c.viewWidth, c.viewHeight));
    EXPECT_EQ(state.VisibleRect, c.visible);
    EXPECT_EQ(state.ViewCache.Width(), c.cacheWidth);
    EXPECT_EQ(state.ViewCache.Height(), c.cacheHeight);
  }
  // At 0.5 the halves keep their colours; the column over the edge mixes them.
  state.ViewScale = 0.5;
  state.ViewOriginX = 0;
  ASSERT_TRUE(UpdateViewCache(state, 50, 40));
  EXPECT_EQ(state.ViewCache.Pixel(0, 0), Color32(200, 0, 0));
  EXPECT_EQ(state.ViewCache.Pixel(49, 39), Color32(0, 0, 200));
  EXPECT_EQ(state.ViewCache.Pixel(24, 10), Color32(200, 0, 0));
  EXPECT_EQ(state.ViewCache.Pixel(25, 10), Color32(0, 0, 200));
}

TEST(Overview, AClickOnThePictureNamesTheBitmapPixelUnderIt) {
  const TOverviewLayout layout = OverviewLayoutOf(300, 300, 1200, 600, TRect{0, 0, 10, 10});
  ASSERT_DOUBLE_EQ(layout.Scale, 0.25);
  struct Case {
    TPoint click, expected;
  } cases[] = {
      {{0, 0}, {0, 0}},        {{10, 20}, {40, 80}},     {{299, 149}, {1196, 596}},
      {{299, 299}, {1196, 599}},  // below the picture: its last row
      {{-5, 500}, {0, 599}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BitmapPointOfOverview(layout, c.click, 1200, 600), c.expected) << c.click.X << "," << c.click.Y;
  EXPECT_EQ(BitmapPointOfOverview(TOverviewLayout{}, {10, 10}, 1200, 600), (TPoint{0, 0}));
}

TEST(Blink, SolidInTheFirstHalfOfEverySecond) {
  EXPECT_TRUE(BlinkFrameSolid(0));
  EXPECT_TRUE(BlinkFrameSolid(499));
  EXPECT_FALSE(BlinkFrameSolid(500));
  EXPECT_FALSE(BlinkFrameSolid(999));
  EXPECT_TRUE(BlinkFrameSolid(123456000));
  EXPECT_FALSE(BlinkFrameSolid(-1));  // 999 of the second before
}

class CellFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TTSLayer& layer = project_.Layers[1];
    layer.Active = 1;
    layer.Cells.resize(3);
    for (int i = 0; i < 3; ++i) {
      layer.Cells[std::size_t(i)].Bounds = TRect{i * 10, 0, i * 10 + 10, 10};
      layer.Cells[std::size_t(i)].Assigned = 1;
    }
    layer.Cells[0].Hovered = 1;
    layer.Cells[0].Selected = 1;
    layer.Cells[1].Selected = 1;
    layer.Cells[2].Hovered = 1;
    layer.Cells[2].Assigned = 0;  // not assigned: never framed
  }
  TtsProject07 project_;
};

TEST_F(CellFramesTest, LimeOverYellowAndTranslatedByTheOrigin) {
  const auto frames = CellFrames(project_, 5, 2, true);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].Kind, TCellFrameKind::Hovered);
  EXPECT_EQ(frames[1].Kind, TCellFrameKind::Selected);  // same cell, drawn after
  EXPECT_EQ(frames[0].Bounds, (TRect{-5, -2, 5, 8}));
  EXPECT_EQ(frames[1].Bounds, frames[0].Bounds);
  EXPECT_EQ(frames[2].Bounds, (TRect{5, -2, 15, 8}));
}

TEST_F(CellFramesTest, ZoomedFramesAreScaledAboutTheOrigin) {
  const auto frames = CellFrames(project_, 5, 2, true, 2);
  ASSERT_FALSE(frames.empty());
  const auto oneToOne = CellFrames(project_, 5, 2, true);
  ASSERT_EQ(frames.size(), oneToOne.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const TRect& r = oneToOne[i].Bounds;
    EXPECT_EQ(frames[i].Bounds, (TRect{2 * r.Left, 2 * r.Top, 2 * r.Right, 2 * r.Bottom}));
    EXPECT_EQ(frames[i].Kind, oneToOne[i].Kind);
  }
}

TEST_F(CellFramesTest, NoHoverFrameWhenAnotherWindowIsActive) {
  const auto frames = CellFrames(project_, 0, 0, false);
  ASSERT_EQ(frames.size(), 2u);
  for (const TCellFrame& f : frames) EXPECT_EQ(f.Kind, TCellFrameKind::Selected);
}

TEST_F(CellFramesTest, InactiveLayerDrawsNothing) {
  project_.Layers[1].Active = 0;
  EXPECT_TRUE(CellFrames(project_, 0, 0, true).empty());
}

TEST(Overview, ScaleSizeAndIndicator) {
  // 1000 x 500 into 315 x 291: the width decides, s = 0.315.
  const TOverviewLayout l = OverviewLayoutOf(315, 291, 1000, 500, TRect{100, 50, 400, 250});
  EXPECT_DOUBLE_EQ(l.Scale, 0.315);
  EXPECT_EQ(l.Width, 315);
  EXPECT_EQ(l.Height, 157);
  EXPECT_EQ(l.Indicator, (TRect{31, 15, 126, 78}));
  // A tall bitmap: the height decides.
  const TOverviewLayout t = OverviewLayoutOf(300, 300, 100, 600, TRect{0, 0, 100, 600});
  EXPECT_EQ(t.Width, 50);
  EXPECT_EQ(t.Height, 300);
  EXPECT_EQ(OverviewLayoutOf(300, 300, 0, 600, TRect{}).Width, 0);
}

TEST(Overview, PictureIsTheHalftoneReductionWithItsFrame) {
  TBitmap32 page(40, 20);
  page.Clear(Color32(200, 100, 50));
  TOverviewLayout layout = OverviewLayoutOf(20, 20, 40, 20, TRect{0, 0, 20, 10});
  TBitmap32 picture;
  DrawOverviewPicture(page, layout, true, Color32(0, 0, 0), picture);
  ASSERT_EQ(picture.Width(), 20);
  ASSERT_EQ(picture.Height(), 10);
  EXPECT_EQ(picture.Pixel(0, 0), Color32(0, 0, 0));    // frame corner
  EXPECT_EQ(picture.Pixel(9, 4), Color32(0, 0, 0));    // bottom-right of the frame
  EXPECT_EQ(picture.Pixel(5, 2), Color32(200, 100, 50));  // inside the frame
  EXPECT_EQ(picture.Pixel(15, 8), Color32(200, 100, 50)); // outside it

  DrawOverviewPicture(page, layout, false, Color32(0, 0, 0), picture);
  EXPECT_EQ(picture.Pixel(0, 0), Color32(200, 100, 50));
  DrawOverviewPicture(TBitmap32(), OverviewLayoutOf(20, 20, 0, 0, TRect{}), true, 0, picture);
  EXPECT_TRUE(picture.Empty());
}

}  // namespace
}  // namespace tessaro
