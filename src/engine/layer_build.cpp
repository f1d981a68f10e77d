// Building a pattern layer's cells: grid geometry, division, signatures, priorities.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/job_progress.h"
#include "engine/layers.h"
#include "image/image_functions.h"
#include "image/parallel_for.h"
#include "library/app_state.h"

namespace tessaro {

namespace {

// Trunc(size x factor) as a pitch; false when it is below one pixel (a zero, negative
// or NaN factor included). Pitches beyond 32 bits are held at INT32_MAX, which gives
// the grid no more than one column.
bool PitchOf(int size, double factor, std::int32_t& pitch) {
  const double v = double(size) * factor;
  if (!(v >= 1.0)) return false;
  pitch = v >= double(INT32_MAX) ? INT32_MAX : std::int32_t(v);
  return true;
}

// Trunc(size x offset); false when it is NaN or beyond 32 bits.
bool ShiftOf(int size, double offset, std::int32_t& shift) {
  const double v = std::trunc(double(size) * offset);
  if (!(v >= double(INT32_MIN) && v <= double(INT32_MAX))) return false;
  shift = std::int32_t(v);
  return true;
}

// Every edge of a grid along one axis fits 32 bits: from offset to
// step x (count - 1) + offset + cell.
bool AxisFits(std::int64_t step, std::int64_t count, std::int64_t offset, std::int64_t cell) {
  if (count == 0) return true;
  const std::int64_t lo = offset, hi = step * (count - 1) + offset + cell;
  return lo >= INT32_MIN && hi <= INT32_MAX;
}

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// Division treats -1 (no level) like 9: a stray pixel must not split a cell in
// every pass, which would multiply the cells by up to 4^9.
std::int32_t SplitLevel(std::int32_t level) { return level < 1 ? kNoDivisionLevel : level; }

// The rectangle of grid cell i, row by row. In 64 bits: a negative shift may bring a
// product beyond 32 bits back into range.
TRect GridCellBounds(const TLayerGrid& g, int cellWidth, int cellHeight, std::int32_t i) {
  const std::int32_t row = i / g.Columns, column = i - row * g.Columns;
  const int left = int(std::int64_t(g.StepX) * column + g.OffsetX);
  const int top = int(std::int64_t(g.StepY) * row + g.OffsetY);
  return {left, top, left + cellWidth, top + cellHeight};
}

// Halves of a cell split by division; false when a half would be 0 pixels.
bool Quarters(const TRect& r, TRect (&q)[4]) {
  const int hw = r.Width() / 2, hh = r.Height() / 2;
  if (hw < 1 || hh < 1) return false;
  q[0] = {r.Left, r.Top, r.Left + hw, r.Top + hh};
  q[1] = {r.Left + hw, r.Top, r.Right, r.Top + hh};
  q[2] = {r.Left, r.Top + hh, r.Left + hw, r.Bottom};
  q[3] = {r.Left + hw, r.Top + hh, r.Right, r.Bottom};
  return true;
}

// The map a layer build reads its division levels from, with the mosaic's size.
struct TDivisionSource {
  const TBitmap32& Map;
  int MosaicWidth, MosaicHeight;
  std::int32_t LevelOf(const TRect& r) const {
    return MapLevelOfCell(Map, MosaicWidth, MosaicHeight, r);
  }
};

// The cells a cell of the given level becomes from pass `pass` down. A cell left
// whole in its first pass stays whole (its level is not below any later pass), and
// the quarters of a split are first examined in the next pass, as DivideCells does.
// Adds to `count` and stops once it passes `stop`.
void CountDivided(const TDivisionSource& src, const TRect& r, std::int32_t level, int pass,
                  std::int64_t stop, std::int64_t& count) {
  TRect q[4];
  if (pass < 1 || SplitLevel(level) >= pass || !Quarters(r, q)) {
    ++count;
    return;
  }
  for (const TRect& quarter : q) {
    if (count > stop) return;
    CountDivided(src, quarter, src.LevelOf(quarter), pass - 1, stop, count);
  }
}

// Final cells of a buildable layer's grid, divided when a division source is given.
// Counting the division stops once the count passes `stop`; exact is then false.
std::int64_t CountLayerBuild(const TLayerGrid& g, int cellWidth, int cellHeight,
                             const TDivisionSource* division, std::int64_t stop, bool& exact) {
  exact = true;
  if (!division) return g.CellCount();
  std::int64_t count = 0;
  for (std::int32_t i = 0; i < g.CellCount(); ++i) {
    if (count > stop) {
      exact = false;
      break;
    }
    const TRect r = GridCellBounds(g, cellWidth, cellHeight, i);
    CountDivided(*division, r, division->LevelOf(r), 9, stop, count);
  }
  if (count > stop) exact = false;
  return count;
}

TMosaicCell QuarterCell(const TDivisionSource& src, const TRect& r) {
  TMosaicCell c;
  c.Bounds = r;
  c.PriorityLevel = kDefaultPriorityLevel;
  c.DivisionLevel = src.LevelOf(r);
  return c;
}

// Splits the layer's cells by the division map, on rectangles and levels only; the
// signatures follow once the cells are final. The caller has reserved the final
// count, so the array is never reallocated here.
void DivideCells(const TDivisionSource& src, TTSLayer& layer) {
  std::vector<TMosaicCell>& cells = layer.Cells;
  for (std::int32_t pass = 9; pass >= 1; --pass) {
    // Cells appended in this pass are examined in the following passes only.
    const std::size_t present = cells.size();
    for (std::size_t i = 0; i < present; ++i) {
      if (SplitLevel(cells[i].DivisionLevel) >= pass) continue;
      TRect q[4];
      if (!Quarters(cells[i].Bounds, q)) continue;  // a half of 0 pixels is no cell
      cells[i].Bounds = q[0];
      cells[i].PriorityLevel = kDefaultPriorityLevel;
      cells[i].DivisionLevel = src.LevelOf(q[0]);
      for (int k = 1; k < 4; ++k) cells.push_back(QuarterCell(src, q[k]));
    }
  }
}


std::string MegaBytes(std::int64_t cells) {
  return std::to_string(cells * std::int64_t(sizeof(TMosaicCell)) >> 20) + " MB";
}

// Cells per batch between two rounds of progress reports: about a million scratch
// pixels, so the windows are served every few milliseconds whatever the cell size.
std::size_t BatchCells(int cellWidth, int cellHeight) {
  const std::int64_t area = std::max<std::int64_t>(1, std::int64_t(cellWidth) * cellHeight);
  return std::size_t(std::clamp<std::int64_t>((std::int64_t(1) << 20) / area, 2, 256));
}

// Signatures of cells [begin, end) on the pool's threads, a few cells at a time as
// each thread is free: each cell's signature depends on its own rectangle only.
void SignCells(TWorkerPool& pool, const TBitmap32& main, int mosaicWidth, int mosaicHeight,
               TMosaicCell* cells, std::size_t begin, std::size_t end) {
  pool.ForChunks(std::int64_t(end - begin), 2, [&](std::int64_t b, std::int64_t e) {
    for (std::int64_t i = b; i < e; ++i) {
      TMosaicCell& cell = cells[begin + std::size_t(i)];
      cell.Signature = ComputeCellSignature(main, mosaicWidth, mosaicHeight, cell.Bounds);
    }
  });
}

constexpr int kMaxBuildThreads = 8;

}  // namespace

TEdgeCover EdgeCoverOf(const TtsProject07& project) {
  return project.CoverEdges != 0 ? TEdgeCover::Covered : TEdgeCover::Uncovered;
}

std::int64_t GridCount(std::int64_t area, std::int64_t step, std::int64_t offset, TEdgeCover cover) {
  if (area <= 0 || step <= 0) return 0;
  const std::int64_t whole = area / step;
  if (cover == TEdgeCover::Uncovered || offset >= area) return whole;
  // Steps starting left of the area (a negative offset) count too: their cells
  // reach into it, or come before one that does.
  return std::max(whole, (area - offset + step - 1) / step);
}

TLayerGrid ComputeLayerGrid(const TLayerPattern& lp, int areaWidth, int areaHeight,
                            int cellWidth, int cellHeight, TEdgeCover cover) {
  if (!lp.Enabled) return {};
  if (cellWidth < 1 || cellHeight < 1 || cellWidth > kMaxCellEdge || cellHeight > kMaxCellEdge)
    return {};
  TLayerGrid g;
  if (!PitchOf(cellWidth, lp.HorzFactor, g.StepX) || !PitchOf(cellHeight, lp.VertFactor, g.StepY))
    return {};
  if (!ShiftOf(cellWidth, lp.HorzOffset, g.OffsetX) || !ShiftOf(cellHeight, lp.VertOffset, g.OffsetY))
    return {};
  const std::int64_t columns = GridCount(areaWidth, g.StepX, g.OffsetX, cover);
  const std::int64_t rows = GridCount(areaHeight, g.StepY, g.OffsetY, cover);
  if (columns * rows > kMaxLayerCells) {
    TLayerGrid over;
    over.OverCapCells = columns * rows;
    return over;
  }
  if (!AxisFits(g.StepX, columns, g.OffsetX, cellWidth) || !AxisFits(g.StepY, rows, g.OffsetY, cellHeight))
    return {};
  g.Columns = std::int32_t(columns);
  g.Rows = std::int32_t(rows);
  g.Buildable = true;
  return g;
}

TGridSize LayerGridSize(const TLayerPattern& lp, int areaWidth, int areaHeight, int cellWidth,
                        int cellHeight, TEdgeCover cover) {
  const TLayerGrid g = ComputeLayerGrid(lp, areaWidth, areaHeight, cellWidth, cellHeight, cover);
  return {g.Columns, g.Rows};
}

std::int32_t CountLayerCells(const TLayerPattern& lp, int areaWidth, int areaHeight,
                             int cellWidth, int cellHeight, TEdgeCover cover) {
  return ComputeLayerGrid(lp, areaWidth, areaHeight, cellWidth, cellHeight, cover).CellCount();
}

void ClearLayer(TTSLayer& layer) {
  layer.Cells.clear();
  layer.Cells.shrink_to_fit();
  layer.CellCount = 0;
  layer.BuiltCellCount = 0;
}

void SetCellBounds(const TAppState& state, TTSLayer& layer, int index, const TRect& r) {
  if (index < 0 || std::size_t(index) >= layer.Cells.size()) return;
  TMosaicCell& cell = layer.Cells[std::size_t(index)];
  cell.Bounds = r;
  cell.Signature = ComputeCellSignature(state, r);
  cell.PriorityLevel = kDefaultPriorityLevel;
}

void BuildLayerGeometry(TTSLayer& layer, const TLayerPattern& lp, int areaWidth, int areaHeight,
                        int cellWidth, int cellHeight, TEdgeCover cover) {
  const TLayerGrid g = ComputeLayerGrid(lp, areaWidth, areaHeight, cellWidth, cellHeight, cover);
  layer.Active = g.Buildable ? 1 : 0;
  if (!g.Buildable) {
    // Inactive layers keep no cells and no shape.
    ClearLayer(layer);
    layer.MaskBitmap = TBitmap32();
    return;
  }
  layer.Pattern = lp;
  // A pattern without a (readable) mask never keeps the shape of an earlier one.
  layer.MaskBitmap = TBitmap32();
  if (lp.HasMask == 1 && IsFile(lp.MaskImage)) LoadPicture(layer.MaskBitmap, lp.MaskImage);

  layer.AreaWidth = areaWidth;
  layer.AreaHeight = areaHeight;
  layer.CellWidth = cellWidth;
  layer.CellHeight = cellHeight;
  layer.StepX = g.StepX;
  layer.StepY = g.StepY;
  layer.OffsetX = g.OffsetX;
  layer.OffsetY = g.OffsetY;
  layer.Columns = g.Columns;
  layer.Rows = g.Rows;
  layer.Cells.assign(std::size_t(g.CellCount()), TMosaicCell{});
  layer.CellCount = g.CellCount();
  layer.BuiltCellCount = g.CellCount();
}

void LayOutCellBounds(TTSLayer& layer) {
  TLayerGrid g;
  g.StepX = layer.StepX;
  g.StepY = layer.StepY;
  g.OffsetX = layer.OffsetX;
  g.OffsetY = layer.OffsetY;
  g.Columns = layer.Columns;
  g.Rows = layer.Rows;
  if (g.Columns <= 0) return;
  const std::int32_t n = std::min<std::int32_t>(g.CellCount(), std::int32_t(layer.Cells.size()));
  for (std::int32_t i = 0; i < n; ++i)
    layer.Cells[std::size_t(i)].Bounds = GridCellBounds(g, layer.CellWidth, layer.CellHeight, i);
}

void BuildLayer(TAppState& state, TTSLayer& layer, const TLayerPattern& lp, int areaWidth,
                int areaHeight, int cellWidth, int cellHeight, IJobProgress* progress,
                int threadCount) {
  const TtsProject07& project = state.CurrentProject;
  const TDivisionSource division{state.DivisionMap, project.MosaicWidth, project.MosaicHeight};
  const TDivisionSource* divide = project.UseDivisionMap ? &division : nullptr;
  const TEdgeCover cover = EdgeCoverOf(project);
  const TLayerGrid g = ComputeLayerGrid(lp, areaWidth, areaHeight, cellWidth, cellHeight, cover);
  bool exact = true;
  const std::int64_t final =
      g.Buildable ? CountLayerBuild(g, cellWidth, cellHeight, divide, kMaxLayerCells, exact) : 0;
  if (final > kMaxLayerCells)
    throw TCellLimitError("Layer " + std::to_string(layer.LayerNo) + " would have more than " +
                          Thousands(kMaxLayerCells) + " cells, more than a layer can hold");
  if (std::size_t(final) > layer.Cells.capacity()) {
    layer.Cells.clear();
    layer.Cells.shrink_to_fit();
    layer.Cells.reserve(std::size_t(final));
  }
  BuildLayerGeometry(layer, lp, areaWidth, areaHeight, cellWidth, cellHeight, cover);
  if (!layer.Active) return;

  const std::int32_t built = layer.BuiltCellCount;
  for (std::int32_t i = 0; i < built; ++i) {
    TMosaicCell& cell = layer.Cells[std::size_t(i)];
    cell.Bounds = GridCellBounds(g, cellWidth, cellHeight, i);
    cell.PriorityLevel = kDefaultPriorityLevel;
    cell.DivisionLevel = divide ? division.LevelOf(cell.Bounds) : kNoDivisionLevel;
  }
  // Division first, on rectangles only, so each cell's signature is taken once, from
  // its final rectangle: the same signatures as splitting signed cells.
  if (divide) DivideCells(division, layer);
  layer.CellCount = std::int32_t(layer.Cells.size());

  // Signatures in batches on one pool (its threads started once, not per batch); the
  // progress of each batch then follows in the cells' order, with no worker running
  // while messages are processed.
  TWorkerPool pool(std::clamp(threadCount, 1, kMaxBuildThreads));
  const std::size_t total = layer.Cells.size();
  const std::size_t batch = progress ? BatchCells(cellWidth, cellHeight) : std::max<std::size_t>(total, 1);
  // Appended piecewise: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
  std::string prefix = "Layer ";
  prefix += std::to_string(layer.LayerNo);
  prefix += " Done:";
  std::string suffix = "/";
  suffix += std::to_string(built);
  TReportPacer pacer(progress);
  for (std::size_t begin = 0; begin < total; begin += batch) {
    const std::size_t end = std::min(total, begin + batch);
    SignCells(pool, state.MainImage, project.MosaicWidth, project.MosaicHeight, layer.Cells.data(),
              begin, end);
    if (!progress) continue;
    for (std::size_t i = begin; i < end && i < std::size_t(built); ++i) {
      if (!pacer.Due() && i + 1 != std::size_t(built)) continue;
      progress->ProcessMessages();
      progress->SetPercent(int(std::int64_t(i) * 100 / built));
      progress->SetDetail(prefix + std::to_string(i) + suffix);
    }
    // Quarters of divided cells: no counter of their own, but the windows stay alive.
    if (end > std::size_t(built)) progress->ProcessMessages();
  }

  if (project.UsePriorityMap)
    for (TMosaicCell& cell : layer.Cells)
      cell.PriorityLevel =
          MapLevelOfCell(state.PriorityMap, project.MosaicWidth, project.MosaicHeight, cell.Bounds);
}

TCellPlan PlanPatternCells(const TtsProject07& project, const TTSPattern& pattern,
                           const TBitmap32& divisionMap) {
  TCellPlan plan;
  const TDivisionSource division{divisionMap, project.MosaicWidth, project.MosaicHeight};
  const std::int64_t stop = 4 * kMaxProjectCells;
  for (int n = 1; n <= kMaxPatternLayers; ++n) {
    const TLayerGrid g = ComputeLayerGrid(pattern.Layers[std::size_t(n)], project.MosaicWidth,
                                          project.MosaicHeight, project.CellWidth,
                                          project.CellHeight, EdgeCoverOf(project));
    std::int64_t cells = g.OverCapCells;
    if (g.Buildable) {
      bool exact = true;
      cells = CountLayerBuild(g, project.CellWidth, project.CellHeight,
                              project.UseDivisionMap ? &division : nullptr,
                              std::max<std::int64_t>(stop - plan.Total, 0), exact);
      if (!exact) plan.Counted = false;
    }
    plan.LayerCells[std::size_t(n)] = cells;
    plan.Total += cells;
  }
  if (plan.Total <= kMaxProjectCells) return plan;
  const std::int64_t shown = plan.Counted ? plan.Total : stop;
  const char* over = plan.Counted ? "" : "more than ";
  plan.Error = std::string(project.UseDivisionMap ? "The pattern and the division map make "
                                                  : "The pattern makes ") +
               over + Thousands(shown) + " cells (" + over + MegaBytes(shown) +
               " of cell records); the limit is " + std::to_string(kMaxCellMemoryBytes >> 20) +
               " MB of cell records (" + Thousands(kMaxProjectCells) +
               " cells). Use larger cells, a coarser division or a smaller mosaic.";
  return plan;
}

std::string Thousands(std::int64_t v) {
  std::string digits = std::to_string(v), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace tessaro
