// The curve point editor without its window: the five points being edited, the mouse
// rules that move them, the values its two charts show, and the preview chart of a
// curve table (DrawCurve) that the mode panels also draw. The 40-byte curve files,
// the default curves and BuildCurveTable live in core (curve_file.h,
// project_record.h).
//
// Points are indexed 0..4 here (point 1 of the window is index 0).
//
// Errors. Nothing here throws except on memory exhaustion: the file loaders answer
// whether the file was read and otherwise leave the points as they were, as
// ReadCurveFile does.
#pragma once

#include <array>
#include <string>

#include "core/curve_file.h"
#include "core/project_record.h"
#include "image/bitmap32.h"

namespace tessaro {

struct TAppState;

inline constexpr int kNoPoint = -1;
inline constexpr int kDragDistance = 20;   // Manhattan distance that picks a point up
inline constexpr int kHoverDistance = 10;  // ... that highlights it
inline constexpr int kEditChartWidth = 275, kEditChartHeight = 256;  // img1's bitmap
inline constexpr int kCurveChartSize = 256;                          // img2
inline constexpr int kPanelPreviewSize = 96;  // the mode panels' curve previews

struct TCurveEditor {
  TCurveKind EditKind = ckEnhance;
  TCurvePoints EditPoints{};
  int HoverPoint = kNoPoint;
  int DragPoint = kNoPoint;
};

// The program's current curve of a kind (CurrentEnhanceCurve / CurrentAlphaCurve).
TCurvePoints& CurrentCurve(TAppState& state, TCurveKind kind);

// "Color Enhance Points Setup" / "Alpha Mainimg Points Setup".
std::string CurveEditorTitle(TCurveKind kind);

// OpenCurveEditor: edits a copy of the current curve of kind, then redraws.
void OpenCurveEditor(TCurveEditor& editor, TCurveKind kind, TCurvePoints& current);

// The redraw's point steps: current := EditPoints as they stand, then EditPoints are
// sorted by x with BuildCurveTable's exchange sort and every coordinate clamped to
// 0..255. Run after every mouse event, load, default and open.
void RedrawPoints(TCurveEditor& editor, TCurvePoints& current);

// Mouse on either chart at (X, Y); a point's spot is (x, 256 - y). Each ends with
// RedrawPoints. Because the points are re-sorted while DragPoint keeps its index, a
// point dragged across its neighbour's x hands the drag over to that neighbour.
void CurveMouseDown(TCurveEditor& editor, int x, int y, TCurvePoints& current);
void CurveMouseMove(TCurveEditor& editor, int x, int y, TCurvePoints& current);
void CurveMouseUp(TCurveEditor& editor, TCurvePoints& current);

// The last point (in order) whose Manhattan distance to (X, Y) is below limit.
int PointNear(const TCurvePoints& points, int x, int y, int limit);

// "Default": the default file of the editor's kind into the current curve and the
// edited points (unchanged when the file is missing), then RedrawPoints. Returns
// whether the file was read.
bool LoadDefaultCurve(TCurveEditor& editor, const std::filesystem::path& appDir, TCurvePoints& current);
// "Load": a curve file into the edited points, then RedrawPoints.
bool LoadCurveIntoEditor(TCurveEditor& editor, const std::filesystem::path& file, TCurvePoints& current);

// "Apply": the project's point set of kind := current (the Advanced panel's project;
// the panel then draws DrawCurvePreview of it and the editor closes).
void ApplyEditedCurve(TCurveKind kind, const TCurvePoints& current, TtsProject07& project);

// The editing chart's polyline: (0, 255 - y1), (x1, 255 - y1), ..., (x5, 255 - y5),
// (255, 255 - y5), of points in their order (RedrawPoints sorts them), coordinates
// clamped to 0..255.
std::array<TPoint, 7> CurvePolyline(const TCurvePoints& points);

// The column heights of DrawCurve's chart: x * table[x] div 255 for enhancement (the
// correction a difference of x receives), table[x] for alpha.
int CurveChartValue(const TCurveTable& table, int x, TCurveKind kind);

// DrawCurve: the 256 x 256 chart of table (white, a grey column of each value up from
// the bottom) halftone-stretched onto target at target's size. An empty target is
// sized 256 x 256.
void DrawCurve(const TCurveTable& table, TBitmap32& target, TCurveKind kind);
// BuildCurveTable of points, then DrawCurve into a size x size target: the mode
// panels' previews (96) and the editor's img2 (256).
void DrawCurvePreview(const TCurvePoints& points, TCurveKind kind, int size, TBitmap32& target);

// The editing chart img1 (275 x 256): grid, axis labels, the numbered points in
// circles, the polyline and the hovered point's square. Needs the front end's
// QGuiApplication for the labels.
void DrawEditChart(const TCurveEditor& editor, TBitmap32& target);

}  // namespace tessaro
