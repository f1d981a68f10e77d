// The curve point editor's logic: sort and clamp on redraw, the mouse rules, the
// default and loaded files, Apply, and the chart values.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/app_state.h"
#include "panels/curve_editor.h"
#include "support/temp_dir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

constexpr TCurvePoints kDiagonal = {{{0, 0}, {64, 64}, {128, 128}, {192, 192}, {255, 255}}};

TCurveEditor EditorWith(const TCurvePoints& points, TCurvePoints& current) {
  TCurveEditor e;
  current = points;
  OpenCurveEditor(e, ckEnhance, current);
  return e;
}

TEST(CurveEditorRedraw, CurrentTakesThePointsThenTheyAreSortedAndClamped) {
  const TCurvePoints wild = {{{300, -5}, {10, 20}, {-40, 400}, {128, 128}, {10, 99}}};
  TCurveEditor e;
  e.EditPoints = wild;
  TCurvePoints current{};
  RedrawPoints(e, current);
  EXPECT_EQ(current, wild);  // as they stood
  // Exchange sort: of the two points at x 10 the one listed first stays first here.
  const TCurvePoints sorted = {{{0, 255}, {10, 20}, {10, 99}, {128, 128}, {255, 0}}};
  EXPECT_EQ(e.EditPoints, sorted);
}

TEST(CurveEditorMouse, PicksTheLastPointWithinTheDistance) {
  const TCurvePoints close = {{{100, 100}, {105, 100}, {200, 50}, {220, 50}, {250, 50}}};
  struct Case {
    int x, y, limit, point;
  } cases[] = {
      {100, 156, kDragDistance, 1},   // both within 20: the last one
      {100, 156, kHoverDistance, 1},  // 5 away from point 1, 0 from point 0
      {90, 156, kHoverDistance, kNoPoint},  // 10 and 15 away: not below 10
      {81, 156, kDragDistance, 0},    // 19 from point 0, 24 from point 1
      {80, 156, kDragDistance, kNoPoint},
      {200, 206, kDragDistance, 2},   // spot of (200, 50) is (200, 206)
  };
  for (const Case& c : cases)
    EXPECT_EQ(PointNear(close, c.x, c.y, c.limit), c.point) << c.x << "," << c.y << " " << c.limit;
}

TEST(CurveEditorMouse, DragMovesThePointAndHoverOnlyWithoutDrag) {
  TCurvePoints current{};
  TCurveEditor e = EditorWith(kDiagonal, current);
  CurveMouseMove(e, 64, 256 - 64, current);
  EXPECT_EQ(e.HoverPoint, 1);
  CurveMouseDown(e, 66, 256 - 60, current);
  EXPECT_EQ(e.DragPoint, 1);
  CurveMouseMove(e, 70, 100, current);
  EXPECT_EQ(e.HoverPoint, kNoPoint);
  EXPECT_EQ(e.EditPoints[1], (TCurvePoint{70, 156}));
  EXPECT_EQ(current[1], (TCurvePoint{70, 156}));
  CurveMouseUp(e, current);
  EXPECT_EQ(e.DragPoint, kNoPoint);
  // Outside the chart the point is clamped on the redraw.
  CurveMouseDown(e, 70, 100, current);
  CurveMouseMove(e, -30, 300, current);
  EXPECT_EQ(e.EditPoints[0], (TCurvePoint{0, 0}));
}

TEST(CurveEditorMouse, DraggingAcrossANeighbourHandsTheDragOver) {
  TCurvePoints current{};
  TCurveEditor e = EditorWith(kDiagonal, current);
  CurveMouseDown(e, 64, 256 - 64, current);
  ASSERT_EQ(e.DragPoint, 1);
  // Point 1 goes past point 2's x: after the sort index 1 is the old point 2.
  CurveMouseMove(e, 150, 256 - 64, current);
  const TCurvePoints swapped = {{{0, 0}, {128, 128}, {150, 64}, {192, 192}, {255, 255}}};
  EXPECT_EQ(e.EditPoints, swapped);
  // From now on the neighbour follows the mouse.
  CurveMouseMove(e, 160, 256 - 64, current);
  const TCurvePoints followed = {{{0, 0}, {150, 64}, {160, 64}, {192, 192}, {255, 255}}};
  EXPECT_EQ(e.EditPoints, followed);
}

TEST(CurveEditorFiles, DefaultAndLoadAndApply) {
  testing_support::TempDir app;
  TCurvePoints current = kDiagonal;
  TCurveEditor e = EditorWith(kDiagonal, current);
  // A missing default file keeps the points.
  EXPECT_FALSE(LoadDefaultCurve(e, app.path(), current));
  EXPECT_EQ(e.EditPoints, kDiagonal);
  EXPECT_EQ(current, kDiagonal);

  const TCurvePoints preset = {{{200, 10}, {50, 200}, {100, 150}, {150, 100}, {250, 5}}};
  fs::create_directories(CurveFolder(app.path()));
  WriteCurveFile(DefaultCurveFile(app.path(), ckEnhance), preset);
  EXPECT_TRUE(LoadDefaultCurve(e, app.path(), current));
  EXPECT_EQ(current, preset);  // as read; the editor shows them sorted
  EXPECT_EQ(e.EditPoints[0], (TCurvePoint{50, 200}));

  // Save then Load reproduces the (sorted) points exactly.
  const fs::path saved = app.path() / "mine.ehc";
  WriteCurveFile(saved, e.EditPoints);
  const TCurvePoints before = e.EditPoints;
  e.EditPoints = kDiagonal;
  EXPECT_TRUE(LoadCurveIntoEditor(e, saved, current));
  EXPECT_EQ(e.EditPoints, before);

  TtsProject07 project;
  ApplyEditedCurve(ckAlpha, current, project);
  const TCurvePoints alpha = project.AlphaCurvePoints, enhance = project.EnhanceCurvePoints;
  EXPECT_EQ(alpha, before);
  EXPECT_EQ(enhance, kDefaultEnhanceCurvePoints);
}

TEST(CurveEditorState, KindPicksTheCurrentCurveAndTitle) {
  TAppState state;
  state.CurrentAlphaCurve = kDiagonal;
  EXPECT_EQ(&CurrentCurve(state, ckAlpha), &state.CurrentAlphaCurve);
  EXPECT_EQ(&CurrentCurve(state, ckEnhance), &state.CurrentEnhanceCurve);
  EXPECT_EQ(CurveEditorTitle(ckEnhance), "Color Enhance Points Setup");
  EXPECT_EQ(CurveEditorTitle(ckAlpha), "Alpha Mainimg Points Setup");
  TCurveEditor e;
  OpenCurveEditor(e, ckAlpha, CurrentCurve(state, ckAlpha));
  EXPECT_EQ(e.EditKind, ckAlpha);
  EXPECT_EQ(e.EditPoints, kDiagonal);
}

TEST(CurveCharts, PolylineAndColumnHeights) {
  const TCurvePoints p = {{{50, 200}, {100, 150}, {128, 60}, {192, 30}, {200, 10}}};
  const std::array<TPoint, 7> line = CurvePolyline(p);
  const std::array<TPoint, 7> expected = {
      {{0, 55}, {50, 55}, {100, 105}, {128, 195}, {192, 225}, {200, 245}, {255, 245}}};
  EXPECT_EQ(line, expected);

  TCurveTable identity{};
  BuildCurveTable(kDiagonal, identity);
  struct Case {
    int x;
    TCurveKind kind;
    int v;
  } cases[] = {{255, ckEnhance, 255}, {128, ckEnhance, 64}, {16, ckEnhance, 1},
               {15, ckEnhance, 0},    {128, ckAlpha, 128}};
  for (const Case& c : cases) EXPECT_EQ(CurveChartValue(identity, c.x, c.kind), c.v) << c.x;

  // The kind-1 chart of the diagonal is the parabola: column x is x * x div 255 high.
  TBitmap32 chart(kCurveChartSize, kCurveChartSize);
  DrawCurve(identity, chart, ckEnhance);
  const TColor32 grey = Color32(128, 128, 128);
  EXPECT_EQ(chart.Pixel(128, 255 - 64 + 1), grey);
  EXPECT_EQ(chart.Pixel(128, 255 - 64), clWhite32);
  EXPECT_EQ(chart.Pixel(15, 255), clWhite32);  // a height of 0 draws nothing
  EXPECT_EQ(chart.Pixel(255, 1), grey);
  EXPECT_EQ(chart.Pixel(255, 0), clWhite32);

  TBitmap32 preview;
  DrawCurvePreview(kDiagonal, ckAlpha, kPanelPreviewSize, preview);
  EXPECT_EQ(preview.Width(), kPanelPreviewSize);
  EXPECT_EQ(preview.Height(), kPanelPreviewSize);
}

TEST(CurveCharts, EditChartShowsPointsAndHover) {
  TCurvePoints current{};
  TCurveEditor e = EditorWith(kDiagonal, current);
  TBitmap32 chart;
  DrawEditChart(e, chart);
  ASSERT_EQ(chart.Width(), kEditChartWidth);
  ASSERT_EQ(chart.Height(), kEditChartHeight);
  EXPECT_EQ(chart.Pixel(10, 128) & 0xFFFFFFu, 0x808080u);  // a grid line
  EXPECT_EQ(chart.Pixel(260, 128), clWhite32);             // beyond the grid
  // Point 3's circle of radius 4 around (128, 128), in the box 124..131.
  EXPECT_EQ(chart.Pixel(124, 128), clBlack32);
  EXPECT_EQ(chart.Pixel(131, 128), clBlack32);
  EXPECT_EQ(chart.Pixel(133, 128), clWhite32);

  // The hovered point gets its 4 x 4 square, and nothing else changes.
  e.HoverPoint = 1;
  TBitmap32 hovered;
  DrawEditChart(e, hovered);
  int changed = 0;
  for (int y = 0; y < kEditChartHeight; ++y)
    for (int x = 0; x < kEditChartWidth; ++x) {
      if (hovered.Pixel(x, y) == chart.Pixel(x, y)) continue;
      ++changed;
      EXPECT_TRUE(x >= 62 && x <= 65 && y >= 190 && y <= 193) << x << "," << y;
    }
  EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace tessaro
