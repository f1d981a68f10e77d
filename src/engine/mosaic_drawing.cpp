// Drawing the layers of one page: the cells that touch it, grouped by picture so that
// each file is decoded once, prepared on worker threads and drawn in the serial order.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/job_progress.h"
#include "engine/mosaic_drawing.h"
#include "engine/mosaic_drawing_internal.h"
#include "image/image_functions.h"
#include "image/parallel_for.h"
#include "library/app_state.h"

namespace tessaro {

using namespace drawing_internal;

namespace {

constexpr int kMaxDrawThreads = 8;

// One chunk of work between two rounds of drawing and progress: pictures are decoded
// and their cells prepared until about this many pixels are held (decoded pictures
// times their cells, plus each cell's resampled part of the page) or this many cells
// are waiting. That bounds the memory held at once and keeps the windows served
// every few tens of milliseconds.
constexpr std::int64_t kChunkPixels = std::int64_t(1) << 23;
constexpr std::int64_t kChunkCells = 256;

// A round of at least this many cells is combined onto the page on threads.
constexpr std::size_t kBandCombineCells = 8;
// Bands of page rows per thread: cells spread unevenly over the rows.
constexpr int kBandsPerThread = 4;

// Mask shapes a layer's drawing keeps for cell sizes met before, beyond the last
// one: two bytes per pixel, so room for many cell sizes (divided cells, zooms).
constexpr std::size_t kShapeCacheBytes = std::size_t(16) << 20;

// The touching cells of one picture index, in cell order; the groups are in the
// order of their first cell, which is the order the cells are drawn in.
struct TPictureGroup {
  std::int32_t PictureIndex = -1;
  std::vector<int> Cells;
  std::int64_t PagePixels = 0;  // the cells' visible area on the page
  TPictureNeed Need;            // for the largest of its cells
  bool Loaded = false;          // set while its chunk is decoded
  TBitmap32 Picture;            // cropped and greyed, for its chunk only
};

struct TCellJob {
  int Cell = 0;
  const TPictureGroup* Group = nullptr;
  std::shared_ptr<const TCellShape> Shape;  // the layer's cut for the cell's size
  bool KeepPicture = false;  // the chunk's last cell: its picture stays as PictureBitmap
  TCellMeasures Measures;
  TPlacement Placement;
  TBitmap32 Picture;
};

// The background a target is still to get (DrawAllLayersOnBackground): the target
// rectangles cells have replaced so far, for the target size it had when they did.
struct TPendingFill {
  TColor32 Colour = 0;
  bool Pending = false;
  int Width = 0, Height = 0;
  std::vector<TRect> Replaced;
};

// Fills the pixels of target that no rectangle of fill.Replaced covers, once. A target
// resized meanwhile (window code, between two rounds of drawing) was emptied by the
// resize, as a filled one would have been: it gets nothing.
void FillPending(TPendingFill& fill, TBitmap32& target) {
  if (!fill.Pending) return;
  fill.Pending = false;
  if (target.Width() != fill.Width || target.Height() != fill.Height) return;
  // Between two consecutive edges every rectangle spans the band whole or misses it.
  std::vector<int> edges = {0, target.Height()};
  for (const TRect& r : fill.Replaced) {
    edges.push_back(r.Top);
    edges.push_back(r.Bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<std::pair<int, int>> spans;
  for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
    const int top = edges[e], bottom = edges[e + 1];
    spans.clear();
    for (const TRect& r : fill.Replaced)
      if (r.Top <= top && r.Bottom >= bottom) spans.emplace_back(r.Left, r.Right);
    std::sort(spans.begin(), spans.end());
    int x = 0;
    for (const auto& [left, right] : spans) {
      if (left > x) target.FillRectS(TRect{x, top, left, bottom}, fill.Colour);
      x = std::max(x, right);
    }
    if (x < target.Width()) target.FillRectS(TRect{x, top, target.Width(), bottom}, fill.Colour);
  }
  fill.Replaced.clear();
}

// Runs work on up to `threads` threads, the calling thread one of them, and waits for
// all. work takes its items from a shared counter, so a thread the system refuses
// only leaves its share to the others. The first failure is raised again here.
void RunOnThreads(int threads, const std::function<void()>& work) {
  ParallelFor(threads, threads, 1, [&](std::int64_t b, std::int64_t e) {
    for (std::int64_t t = b; t < e; ++t) work();
  });
}

// A cell shows on a page when the two rectangles share pixels: a cell larger than the
// page or lying across it with no corner inside still covers part of it, while one
// that only meets the page's edge has nothing to show there.
bool OverlapsPage(const TRect& bounds, const TRect& page) {
  return !IntersectRect(bounds, page).IsEmpty();
}

std::int64_t VisiblePixels(const TRect& bounds, const TRect& page, int targetW, int targetH) {
  TRect dest;
  if (!MoveRect(bounds, page, dest)) return 0;
  const TRect v = IntersectRect(dest, TRect{0, 0, targetW, targetH});
  return std::int64_t(v.Width()) * v.Height();
}

// Decodes the groups from `first` on until the chunk is full; returns the end of the
// chunk. Threads take the groups in order, so the decoded ones are always a run.
std::size_t DecodeChunk(const TAppState& state, std::vector<TPictureGroup>& groups,
                        std::size_t first, int threads) {
  std::atomic<std::size_t> next{first};
  std::atomic<std::int64_t> pixels{0}, cells{0};
  std::atomic<bool> full{false};
  RunOnThreads(int(std::min<std::size_t>(std::size_t(threads), groups.size() - first)), [&] {
    while (!full.load()) {
      const std::size_t g = next.fetch_add(1);
      if (g >= groups.size()) return;
      TPictureGroup& group = groups[g];
      const std::string* file = CellPictureFile(state, group.PictureIndex);
      group.Loaded = file && LoadCellPicture(state.CurrentProject, *file, group.Need, group.Picture);
      const std::int64_t n = std::int64_t(group.Cells.size());
      const std::int64_t held =
          (group.Loaded ? std::int64_t(group.Picture.Width()) * group.Picture.Height() * n : 0) +
          group.PagePixels;
      if (pixels.fetch_add(held) + held >= kChunkPixels || cells.fetch_add(n) + n >= kChunkCells)
        full.store(true);
    }
  });
  return std::min(next.load(), groups.size());
}

void PrepareChunk(const TAppState& state, const TTSLayer& layer, const TRect& page, int targetW,
                  int targetH, std::vector<TCellJob>& jobs, int threads) {
  std::atomic<std::size_t> next{0};
  RunOnThreads(int(std::min<std::size_t>(std::size_t(threads), jobs.size())), [&] {
    for (;;) {
      const std::size_t j = next.fetch_add(1);
      if (j >= jobs.size()) return;
      TCellJob& job = jobs[j];
      const TMosaicCell& cell = layer.Cells[std::size_t(job.Cell)];
      TBitmap32 picture(job.Group->Picture);
      PrepareCellPicture(state, layer, cell, cell.Bounds, TCellSteps{}, picture, job.Measures,
                         job.Shape.get());
      if (job.KeepPicture) job.Picture = picture;
      TRect dest;
      if (MoveRect(cell.Bounds, page, dest))
        PlacePicture(std::move(picture), targetW, targetH, dest, job.Placement);
    }
  });
}

// The placements of jobs [from, to) combined onto target in their order, then freed.
// On threads each thread takes bands of target rows and combines every placement in
// order there: no two threads share a row, so the page is the serial one.
void CombinePlacements(std::vector<TCellJob>& jobs, std::size_t from, std::size_t to,
                       TBitmap32& target, int threads, TPendingFill* fill) {
  if (fill && fill->Pending) {
    if (target.Width() != fill->Width || target.Height() != fill->Height) FillPending(*fill, target);
    for (std::size_t j = from; j < to && fill->Pending; ++j) {
      const TPlacement& p = jobs[j].Placement;
      if (!p.Visible) continue;
      if (!p.Replaces) {
        // Filled before the round is combined: the cells before this one replace
        // their pixels whether filled or not.
        FillPending(*fill, target);
        break;
      }
      const TRect r = IntersectRect(TRect{p.X, p.Y, p.X + p.Pixels.Width(), p.Y + p.Pixels.Height()},
                                    target.BoundsRect());
      if (!r.IsEmpty()) fill->Replaced.push_back(r);
    }
  }
  if (threads < 2 || to - from < kBandCombineCells || target.Height() < 2) {
    for (std::size_t j = from; j < to; ++j) DrawPlacement(jobs[j].Placement, target);
  } else {
    const int bands = std::min(threads * kBandsPerThread, target.Height());
    const int rows = (target.Height() + bands - 1) / bands;
    ParallelFor(bands, threads, 1, [&](std::int64_t b, std::int64_t e) {
      for (std::int64_t band = b; band < e; ++band) {
        const int top = int(band) * rows, bottom = std::min(target.Height(), top + rows);
        for (std::size_t j = from; j < to; ++j) {
          const TPlacement& p = jobs[j].Placement;
          if (p.Visible) p.Pixels.DrawRowsTo(target, p.X, p.Y, top, bottom);
        }
      }
    });
  }
  for (std::size_t j = from; j < to; ++j) jobs[j].Placement = TPlacement();
}

// DrawLayer, onto a target whose background is still pending when fill is given.
void DrawLayerOnto(TAppState& state, int layerNo, const TRect& page, IJobProgress* progress,
                   int threadCount, TPendingFill* fill) {
  TTSLayer* layer = LayerOf(state, layerNo);
  if (!layer) return;
  std::vector<TMosaicCell>& cells = layer->Cells;
  TBitmap32& target = state.OutputBitmap;

  std::vector<int> touching;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    TMosaicCell& cell = cells[i];
    if (!cell.Assigned || !OverlapsPage(cell.Bounds, page)) continue;
    cell.Drawn = 0;
    touching.push_back(int(i));
  }
  const std::int64_t total = std::int64_t(touching.size());

  if (state.CurrentProject.TilePreviewOnly != 0) {
    if (fill) FillPending(*fill, target);
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (cells[i].Assigned) DrawCell(state, layerNo, int(i), target, nullptr, false, page);
    return;
  }

  // Cells whose index lies outside the picture list have no file: never drawn.
  const std::size_t listSize = state.RenderCellImgList.size();
  std::vector<std::int32_t> groupOf(listSize, -1);
  std::vector<TPictureGroup> groups;
  for (int i : touching) {
    const TMosaicCell& cell = cells[std::size_t(i)];
    if (cell.PictureIndex < 0 || std::size_t(cell.PictureIndex) >= listSize) continue;
    std::int32_t& g = groupOf[std::size_t(cell.PictureIndex)];
    if (g < 0) {
      g = std::int32_t(groups.size());
      groups.emplace_back().PictureIndex = cell.PictureIndex;
    }
    TPictureGroup& group = groups[std::size_t(g)];
    group.Cells.push_back(i);
    group.Need = LargerNeed(group.Need, CellPictureNeed(std::int64_t(cell.Bounds.Right) - cell.Bounds.Left,
                                                        std::int64_t(cell.Bounds.Bottom) - cell.Bounds.Top));
    group.PagePixels += VisiblePixels(cell.Bounds, page, target.Width(), target.Height());
  }

  const int threads = std::clamp(threadCount, 1, kMaxDrawThreads);
  // Appended piecewise: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
  std::string prefix = "Layer:";
  prefix += std::to_string(layer->LayerNo);
  prefix += ", Done:";
  std::string suffix = "/";
  suffix += std::to_string(total);
  std::int64_t done = 0;

  // Cells are cut at the size they are drawn at; a layer's cells mostly share one.
  std::optional<TCellShapeCache> shapes;
  if (HasShape(*layer))
    shapes.emplace(layer->MaskBitmap, state.CurrentProject.BorderColor,
                   state.CurrentProject.BorderSize, kShapeCacheBytes);

  std::vector<TCellJob> jobs;
  TReportPacer pacer(progress);
  for (std::size_t first = 0; first < groups.size();) {
    const std::size_t end = DecodeChunk(state, groups, first, threads);
    jobs.clear();
    for (std::size_t g = first; g < end; ++g) {
      if (!groups[g].Loaded) continue;
      for (int i : groups[g].Cells) {
        if (std::size_t(i) >= cells.size()) continue;  // window code changed the layer
        TCellJob& job = jobs.emplace_back();
        job.Cell = i;
        job.Group = &groups[g];
        const TRect& b = cells[std::size_t(i)].Bounds;
        if (shapes && ShapeSizeFits(b.Width(), b.Height())) job.Shape = shapes->Get(b.Width(), b.Height());
      }
    }
    if (!jobs.empty()) jobs.back().KeepPicture = true;
    // The page may have been resized by window code during the last round of
    // messages: each chunk is placed for the page as it is now.
    PrepareChunk(state, *layer, page, target.Width(), target.Height(), jobs, threads);
    for (std::size_t g = first; g < end; ++g) groups[g].Picture = TBitmap32();

    // The cells between two reports are combined together, before the report: what a
    // report shows, and what window code may then change, is as when each cell is drawn
    // in turn.
    std::size_t combined = 0;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      TCellJob& job = jobs[j];
      if (std::size_t(job.Cell) >= cells.size()) {
        job.Placement.Visible = false;
        continue;
      }
      TMosaicCell& cell = cells[std::size_t(job.Cell)];
      StoreMeasures(job.Measures, cell);
      cell.Drawn = 1;
      ++done;
      if (progress && (pacer.Due() || done == total)) {
        CombinePlacements(jobs, combined, j + 1, target, threads, fill);
        combined = j + 1;
        progress->SetPercent(int(done * 100 / total));
        progress->SetDetail(prefix + std::to_string(done) + suffix);
        progress->ProcessMessages();
      }
    }
    CombinePlacements(jobs, combined, jobs.size(), target, threads, fill);
    if (!jobs.empty()) state.PictureBitmap = std::move(jobs.back().Picture);
    first = end;
  }
}

}  // namespace

void DrawLayer(TAppState& state, int layerNo, const TRect& page, IJobProgress* progress,
               int threadCount) {
  DrawLayerOnto(state, layerNo, page, progress, threadCount, nullptr);
}

void DrawAllLayers(TAppState& state, const TRect& page, IJobProgress* progress, int threadCount) {
  for (int n = 1; n <= kLayerCount; ++n)
    if (state.CurrentProject.Layers[std::size_t(n)].Active)
      DrawLayer(state, n, page, progress, threadCount);
}

void DrawAllLayersOnBackground(TAppState& state, const TRect& page, TColor32 background,
                               IJobProgress* progress, int threadCount) {
  TBitmap32& target = state.OutputBitmap;
  TPendingFill fill{background, true, target.Width(), target.Height(), {}};
  for (int n = 1; n <= kLayerCount; ++n)
    if (state.CurrentProject.Layers[std::size_t(n)].Active)
      DrawLayerOnto(state, n, page, progress, threadCount, &fill);
  FillPending(fill, target);
}

}  // namespace tessaro
