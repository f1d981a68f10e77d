// The curve charts: DrawCurve's preview of a table and the editor's editing chart.
#include <algorithm>
#include <vector>

#include "image/canvas.h"
#include "image/image_functions.h"
#include "panels/curve_editor.h"

namespace tessaro {

namespace {

// kChartGrey colours DrawCurve's columns; kGridGrey is the canvas colour of the edit chart's grid.
constexpr TColor32 kChartGrey = Color32(128, 128, 128);
constexpr TCanvasColor kGridGrey = 0x808080;
constexpr TCanvasColor kPointColor = 0x000000;

}  // namespace

int CurveChartValue(const TCurveTable& table, int x, TCurveKind kind) {
  // x indexes the table unchecked; the callers pass 0..255.
  const std::int64_t v = table[std::size_t(x)];
  // For enhancement the value is scaled by x: x = 128 with table value 50 gives 6400 / 255 = 25.
  if (kind == ckEnhance) return int(std::clamp<std::int64_t>(x * v / 255, INT32_MIN, INT32_MAX));
  return int(v);
}

void DrawCurve(const TCurveTable& table, TBitmap32& target, TCurveKind kind) {
  TBitmap32 chart;
  chart.SetSize(kCurveChartSize, kCurveChartSize);
  chart.Clear(clWhite32);
  for (int x = 0; x < kCurveChartSize; ++x) {
    // A line from (x, 255) towards (x, 255 - v), its end pixel not drawn: v pixels
    // upwards, or only the start pixel when the value is negative.
    const int v = CurveChartValue(table, x, kind);
    if (v == 0) continue;
    // v = 1 gives top 255, one pixel. Any v of 256 or more fills the column from row 0. A negative
    // v colours only row 255.
    const int top = v > 0 ? std::max(255 - v + 1, 0) : 255;
    for (int y = top; y <= 255; ++y) chart.ScanLine(y)[x] = kChartGrey;
  }
  // A target that already has a size keeps it, and the chart is stretched to that size.
  if (target.Empty()) target.SetSize(kCurveChartSize, kCurveChartSize);
  StretchBitmap(chart, target, target.Width(), target.Height());
}

void DrawCurvePreview(const TCurvePoints& points, TCurveKind kind, int size, TBitmap32& target) {
  TCurveTable table{};
  BuildCurveTable(points, table);
  target.SetSize(size, size);
  // When size leaves the target empty, nothing is drawn.
  if (target.Empty()) return;
  DrawCurve(table, target, kind);
}

void DrawEditChart(const TCurveEditor& editor, TBitmap32& target) {
  target.SetSize(kEditChartWidth, kEditChartHeight);
  target.Clear(clWhite32);
  TCanvas& c = target.Canvas();
  c.Pen = TPen{kGridGrey, 1, psSolid};
  // Grid lines every 10 px. The horizontal lines sit at 256 - v, so values grow upwards.
  for (int v = 10; v <= 250; v += 10) {
    c.MoveTo(v, 0);
    c.LineTo(v, kEditChartHeight);
    c.MoveTo(0, 256 - v);
    c.LineTo(kEditChartWidth, 256 - v);
  }
  c.Brush.Style = bsClear;
  c.Font.Color = kPointColor;
  // Labels every 50: the x axis along row 242, the y axis down column 0.
  for (int v = 0; v <= 250; v += 50) c.TextOut(v, 242, std::to_string(v));
  for (int v = 50; v <= 250; v += 50) c.TextOut(0, 256 - v, std::to_string(v));

  const TCurvePoints& p = editor.EditPoints;
  c.Pen = TPen{kPointColor, 1, psSolid};
  for (int i = 0; i < 5; ++i) {
    const int x = std::clamp<int>(p[i].X, 0, 255), y = 256 - std::clamp<int>(p[i].Y, 0, 255);
    c.TextOut(x, y, std::to_string(i + 1));
    c.Ellipse(MakeRect(x - 4, y - 4, x + 4, y + 4));
  }
  const std::array<TPoint, 7> line = CurvePolyline(p);
  c.Polyline(std::vector<TPoint>(line.begin(), line.end()));
  // HoverPoint is an index from PointNear, so it selects one of the five points.
  if (editor.HoverPoint != kNoPoint) {
    const int x = std::clamp<int>(p[editor.HoverPoint].X, 0, 255);
    const int y = 256 - std::clamp<int>(p[editor.HoverPoint].Y, 0, 255);
    c.Rectangle(MakeRect(x - 2, y - 2, x + 2, y + 2));
  }
  c.Brush.Style = bsSolid;
}

}  // namespace tessaro
