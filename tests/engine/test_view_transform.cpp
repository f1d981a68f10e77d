// The zoomed view's arithmetic: view position to bitmap pixel and back, the zoom
// ladder, fitting, and the origin that keeps the point under the mouse in place.
#include <gtest/gtest.h>

#include <limits>

#include "engine/view_transform.h"

namespace tessaro {
namespace {

TEST(ViewTransform, ViewPositionToBitmapPixel) {
  struct Case {
    TPoint view, origin;
    double scale;
    TPoint expected;
  } cases[] = {
      {{0, 0}, {0, 0}, 1, {0, 0}},
      {{17, 5}, {100, 200}, 1, {117, 205}},
      {{0, 0}, {100, 200}, 2, {100, 200}},
      {{1, 1}, {100, 200}, 2, {100, 200}},   // one bitmap pixel is 2 x 2 view pixels
      {{2, 3}, {100, 200}, 2, {101, 201}},
      {{31, 47}, {0, 0}, 2, {15, 23}},
      {{10, 11}, {0, 0}, 0.5, {20, 22}},      // one view pixel is 2 x 2 bitmap pixels
      {{5, 0}, {10, 0}, 1.5, {13, 0}},        // 5 / 1.5 = 3.33
      {{-1, -3}, {10, 10}, 2, {9, 8}},        // left of the view: floor, not truncation
      {{INT32_MAX, 0}, {INT32_MAX, 0}, 1, {INT32_MAX, 0}},  // clamped, not wrapped
  };
  for (const Case& c : cases)
    EXPECT_EQ(BitmapPointOfView(c.view, c.origin, c.scale), c.expected)
        << c.view.X << "," << c.view.Y << " at " << c.scale;
}

// A bitmap pixel's view square and the hit test agree: every view pixel of the square
// of bitmap pixel x maps back to x (zoomed out, many squares are empty), and view pixel
// v maps to the bitmap pixel whose extent on the view holds v.
TEST(ViewTransform, RectanglesAndPointsAgreeAtEveryScale) {
  const TPoint origin{7, 3};
  for (double scale : {1.0 / 32, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 1.0, 1.5, 2.0, 3.0, 8.0}) {
    SCOPED_TRACE(scale);
    int covered = 0;
    for (int x = 7; x < 40; ++x) {
      const TRect square = ViewRectOfBitmapRect(TRect{x, 3, x + 1, 4}, origin, scale);
      EXPECT_EQ(square.Left, covered);  // the squares tile the view without gap or overlap
      covered = square.Right;
      for (int v = square.Left; v < square.Right; ++v)
        ASSERT_EQ(BitmapPointOfView({v, 0}, origin, scale).X, x) << v;
    }
    for (int v = 0; v < 100; ++v) {
      const int x = BitmapPointOfView({v, 0}, origin, scale).X;
      ASSERT_LE((x - origin.X) * scale, v);
      ASSERT_GT((x + 1 - origin.X) * scale, v);
    }
  }
  // A cell of 16 x 16 at (32, 16) seen from origin (8, 8).
  EXPECT_EQ(ViewRectOfBitmapRect({32, 16, 48, 32}, {8, 8}, 2), (TRect{48, 16, 80, 48}));
  EXPECT_EQ(ViewRectOfBitmapRect({32, 16, 48, 32}, {8, 8}, 0.5), (TRect{12, 4, 20, 12}));
  EXPECT_EQ(ViewRectOfBitmapRect({32, 16, 48, 32}, {8, 8}, 1), (TRect{24, 8, 40, 24}));
  EXPECT_EQ(ViewRectOfBitmapRect({0, 0, 3, 3}, {8, 8}, 0.5), (TRect{-4, -4, -2, -2}));
}

TEST(ViewTransform, ZoomLadderAndLimits) {
  struct Case {
    double scale, in, out;
  } cases[] = {
      {1, 1.5, 2.0 / 3}, {2, 3, 1.5}, {0.5, 2.0 / 3, 1.0 / 3}, {0.7, 1, 2.0 / 3},  // between steps
      {32, 32, 16}, {1.0 / 32, 1.0 / 24, 1.0 / 32}, {100, 32, 16},                  // limits
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ZoomInStep(c.scale), c.in) << c.scale;
    EXPECT_DOUBLE_EQ(ZoomOutStep(c.scale), c.out) << c.scale;
  }
  // In then out comes back to a step.
  EXPECT_DOUBLE_EQ(ZoomOutStep(ZoomInStep(1)), 1);
  EXPECT_DOUBLE_EQ(ClampViewScale(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_DOUBLE_EQ(ClampViewScale(0), kMinViewScale);
}

TEST(ViewTransform, FitTakesTheTighterSide) {
  EXPECT_DOUBLE_EQ(FitViewScale(800, 600, 1600, 600), 0.5);
  EXPECT_DOUBLE_EQ(FitViewScale(800, 600, 400, 600), 1);
  EXPECT_DOUBLE_EQ(FitViewScale(800, 600, 100, 100), 6);   // small pictures grow
  EXPECT_DOUBLE_EQ(FitViewScale(800, 600, 1, 1), 32);      // up to the limit
  EXPECT_DOUBLE_EQ(FitViewScale(800, 600, 0, 100), 1);     // nothing to fit
  EXPECT_DOUBLE_EQ(FitViewScale(0, 600, 100, 100), 1);
  EXPECT_EQ(BitmapExtentOfView(801, 2), 400);
  EXPECT_EQ(BitmapExtentOfView(800, 0.5), 1600);
  EXPECT_EQ(BitmapExtentOfView(0, 2), 1);
}

// Zooming about a view point keeps the bitmap point under it; the view stays inside
// the bitmap, and a bitmap smaller than the view sits at origin 0.
TEST(ViewTransform, ZoomKeepsTheAnchoredPoint) {
  const int vw = 400, vh = 300, w = 4000, h = 3000;
  struct Case {
    TPoint anchor, origin;
    double from, to;
    TPoint expected;
  } cases[] = {
      {{200, 150}, {1000, 1000}, 1, 2, {1100, 1075}},  // the centre stays at (1200, 1150)
      {{200, 150}, {1100, 1075}, 2, 1, {1000, 1000}},  // and back
      {{0, 0}, {1000, 1000}, 1, 4, {1000, 1000}},      // the top-left corner stays
      {{100, 100}, {1000, 1000}, 1, 0.5, {900, 900}},
      {{200, 150}, {0, 0}, 1, 0.25, {0, 0}},            // the whole width fits: 0
      {{400, 300}, {3600, 2700}, 1, 0.5, {3200, 2400}}, // clamped at the far edge
  };
  for (const Case& c : cases) {
    const TPoint o = ZoomedOrigin(c.anchor, c.origin, c.from, c.to, vw, vh, w, h);
    EXPECT_EQ(o, c.expected) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(CentredOrigin({2000, 1500}, 1, vw, vh, w, h), (TPoint{1800, 1350}));
  EXPECT_EQ(CentredOrigin({2000, 1500}, 2, vw, vh, w, h), (TPoint{1900, 1425}));
  EXPECT_EQ(CentredOrigin({10, 10}, 1, vw, vh, w, h), (TPoint{0, 0}));
  EXPECT_EQ(CentredOrigin({3990, 2990}, 1, vw, vh, w, h), (TPoint{3600, 2700}));
}

}  // namespace
}  // namespace tessaro
