// The curve point editor's points and mouse rules.
#include <algorithm>
#include <cstdlib>

#include "library/app_state.h"
#include "panels/curve_editor.h"

namespace tessaro {

namespace {

// Coordinates held as int32 are limited to the chart's 0..255.
int Clamp255(std::int32_t v) { return std::clamp<std::int32_t>(v, 0, 255); }

}  // namespace

TCurvePoints& CurrentCurve(TAppState& state, TCurveKind kind) {
  // Any kind other than ckAlpha selects the enhancement curve.
  return kind == ckAlpha ? state.CurrentAlphaCurve : state.CurrentEnhanceCurve;
}

std::string CurveEditorTitle(TCurveKind kind) {
  return kind == ckAlpha ? "Alpha Mainimg Points Setup" : "Color Enhance Points Setup";
}

void OpenCurveEditor(TCurveEditor& editor, TCurveKind kind, TCurvePoints& current) {
  editor.EditKind = kind;
  // The editor works on a copy; current changes only through RedrawPoints.
  editor.EditPoints = current;
  editor.HoverPoint = kNoPoint;
  editor.DragPoint = kNoPoint;
  RedrawPoints(editor, current);
}

void RedrawPoints(TCurveEditor& editor, TCurvePoints& current) {
  // current gets the points before this call sorts and clamps them. A point just dragged to x =
  // 300 therefore reaches current as 300, while EditPoints holds 255.
  current = editor.EditPoints;
  TCurvePoints& p = editor.EditPoints;
  // The same exchange sort as BuildCurveTable, so the editor shows the order the
  // table is built in; it also decides which point a drag continues with.
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j)
      if (p[j].X < p[i].X) std::swap(p.P[i], p.P[j]);
  // Clamping follows the sort, so the order is decided on the unclamped values.
  for (int i = 0; i < 5; ++i) {
    p[i].X = Clamp255(p[i].X);
    p[i].Y = Clamp255(p[i].Y);
  }
}

int PointNear(const TCurvePoints& points, int x, int y, int limit) {
  int found = kNoPoint;
  for (int i = 0; i < 5; ++i) {
    // Differences are taken in int64 with llabs, so far-off mouse coordinates cannot overflow. The
    // mouse y is compared with 256 - point.Y.
    const std::int64_t d = std::llabs(std::int64_t(points[i].X) - x) +
                           std::llabs(256 - std::int64_t(points[i].Y) - y);
    // The comparison is strict, and later indices overwrite earlier ones. A distance equal to
    // limit never picks a point, and among close points the highest index wins.
    if (d < limit) found = i;
  }
  return found;
}

void CurveMouseDown(TCurveEditor& editor, int x, int y, TCurvePoints& current) {
  // A press away from every point sets DragPoint to kNoPoint, so later moves only hover.
  editor.DragPoint = PointNear(editor.EditPoints, x, y, kDragDistance);
  RedrawPoints(editor, current);
}

void CurveMouseMove(TCurveEditor& editor, int x, int y, TCurvePoints& current) {
  // Hover is cleared while dragging, so no square is drawn during a drag.
  editor.HoverPoint = kNoPoint;
  if (editor.DragPoint == kNoPoint) {
    editor.HoverPoint = PointNear(editor.EditPoints, x, y, kHoverDistance);
  } else {
    editor.EditPoints[editor.DragPoint].X = x;
    // The mouse y is turned into a curve value: y = 56 stores 200.
    editor.EditPoints[editor.DragPoint].Y = 256 - y;
  }
  RedrawPoints(editor, current);
}

void CurveMouseUp(TCurveEditor& editor, TCurvePoints& current) {
  editor.DragPoint = kNoPoint;
  RedrawPoints(editor, current);
}

bool LoadDefaultCurve(TCurveEditor& editor, const std::filesystem::path& appDir, TCurvePoints& current) {
  // The file is read into a copy, so a failed read leaves both current and the edited points as
  // they were.
  TCurvePoints points = editor.EditPoints;
  const bool read = ReadCurveFile(DefaultCurveFile(appDir, editor.EditKind), points);
  if (read) {
    current = points;
    editor.EditPoints = points;
  }
  RedrawPoints(editor, current);
  return read;
}

bool LoadCurveIntoEditor(TCurveEditor& editor, const std::filesystem::path& file, TCurvePoints& current) {
  // The file is read straight into EditPoints; current receives them in the RedrawPoints step.
  const bool read = ReadCurveFile(file, editor.EditPoints);
  RedrawPoints(editor, current);
  return read;
}

void ApplyEditedCurve(TCurveKind kind, const TCurvePoints& current, TtsProject07& project) {
  if (kind == ckAlpha)
    project.AlphaCurvePoints = current;
  else
    project.EnhanceCurvePoints = current;
}

std::array<TPoint, 7> CurvePolyline(const TCurvePoints& p) {
  std::array<TPoint, 7> line;
  // Clamped as the redraw leaves them, so a wild point cannot overflow.
  line[0] = TPoint{0, 255 - Clamp255(p[0].Y)};
  for (int i = 0; i < 5; ++i) line[std::size_t(i) + 1] = TPoint{Clamp255(p[i].X), 255 - Clamp255(p[i].Y)};
  line[6] = TPoint{255, 255 - Clamp255(p[4].Y)};
  return line;
}

}  // namespace tessaro
