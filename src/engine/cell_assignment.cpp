// The two assignment procedures and the single-cell operations they are made of.
#include "engine/cell_assignment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/job_progress.h"
#include "engine/assignment_internal.h"
#include "engine/cell_compare.h"
#include "engine/layers.h"
#include "library/app_state.h"

namespace tessaro {

namespace assign_detail {

// ---- Context -------------------------------------------------------------------------------

TAssignContext::TAssignContext(TAppState& state, int threadCount)
    : State(state), Pool(std::clamp(threadCount, 1, kMaxAssignThreads)) {
  // Global numbering puts the layers end to end in layer order: LayerStart[l] is the number of
  // layer l's first cell and LayerCells[l] is the count ActiveCellCount gives for layer l alone.
  // For example, layers 1 and 2 with 3 and 5 cells start at 0 and 3, so cell 2 of layer 2 is
  // global number 5.
  TtsProject07& project = state.CurrentProject;
  std::int64_t total = 0;
  for (int l = 1; l <= kLayerCount; ++l) {
    LayerStart[std::size_t(l)] = std::int32_t(total);
    LayerCells[std::size_t(l)] = ActiveCellCount(project, l, l);
    total += LayerCells[std::size_t(l)];
  }
  // Cells holds pointers into each layer's cell storage, and Free has one flag per global number
  // (1 free, 0 taken). Both are indexed by global number, so they must stay parallel.
  Cells.reserve(std::size_t(total));
  Free.reserve(std::size_t(total));
  // The box of cell centres starts from the opposite extremes, so the first cell sets both
  // corners.
  TPoint lo{INT32_MAX, INT32_MAX}, hi{INT32_MIN, INT32_MIN};
  std::int64_t maxLimit = 0;
  for (int l = 1; l <= kLayerCount; ++l) {
    TMosaicCell* cells = project.Layers[std::size_t(l)].Cells.data();
    for (std::int32_t i = 0; i < LayerCells[std::size_t(l)]; ++i) {
      TMosaicCell& c = cells[i];
      Cells.push_back(TCellRef{&c, l, i});
      Free.push_back(c.Assigned == 0 ? 1 : 0);
      const TPoint p = CellCentre(c.Bounds);
      lo = TPoint{std::min(lo.X, p.X), std::min(lo.Y, p.Y)};
      hi = TPoint{std::max(hi.X, p.X), std::max(hi.Y, p.Y)};
      // RepeatLimit is taken for every cell, and the grid's reach is built from the largest one.
      maxLimit = std::max(maxLimit, RepeatLimit(c, project.RepeatRadius));
    }
  }
  // With no cells the box would still run from INT32_MAX down to INT32_MIN, so it collapses to the
  // origin.
  if (Cells.empty()) lo = hi = TPoint{0, 0};
  // The reach is the integer square root of the largest limit plus one: a limit of 100 gives 11. A
  // limit at or above INT32_MAX gives 2^33, wider than any span of 32-bit coordinates.
  const std::int64_t reach =
      maxLimit >= INT32_MAX ? std::int64_t(1) << 33 : std::int64_t(std::sqrt(double(maxLimit))) + 1;
  Grid.Reset(lo, hi, reach, total);
  // The grid is seeded with the cells that were already assigned a picture when the procedure
  // began, so the radius test sees them too. Cells with a negative PictureIndex are left out.
  for (const TCellRef& r : Cells)
    if (r.Cell->Assigned == 1 && r.Cell->PictureIndex >= 0)
      Grid.Insert(CellCentre(r.Cell->Bounds), r.Cell->PictureIndex);
}

// Returns -1 for a layer outside 1..kLayerCount or an index past that layer's active cells, so
// callers can test the result before indexing Free or Cells.
std::int32_t TAssignContext::GlobalNumber(int layer, int index) const {
  if (layer < 1 || layer > kLayerCount) return -1;
  if (index < 0 || index >= LayerCells[std::size_t(layer)]) return -1;
  return LayerStart[std::size_t(layer)] + index;
}

// Builds the shared matching data once; every later call returns at once. MatchLayers is indexed
// directly by layer number (slot 0 included), and MatchCells parallels Cells by global number.
// Each TMatchWeights points at the project's EnhanceCurve, so the project must outlive the
// context.
void TAssignContext::PrepareMatching() {
  if (!MatchLayers.empty()) return;
  const TMatchOptions options = MatchOptionsOf(State);
  MatchLayers.reserve(kLayerCount + 1);
  for (int l = 0; l <= kLayerCount; ++l)
    MatchLayers.emplace_back(State.CurrentProject.EnhanceCurve, LayerWeights(State, l), options);
  MatchCells.reserve(Cells.size());
  for (const TCellRef& r : Cells) MatchCells.emplace_back(r.Cell->Signature);
}

// After this call the cell's global number g is skipped by every later scan and seen by the radius
// grid. During an AssignByCell walk, it is also taken out of the walk so it is not drawn again.
void TAssignContext::NoteAssigned(std::int32_t g, std::int32_t picture) {
  Free[std::size_t(g)] = 0;
  Grid.Insert(CellCentre(Cells[std::size_t(g)].Cell->Bounds), picture);
  if (Walking) Walk.Remove(g);
}

namespace {

// Each parallel task scans 128 consecutive positions of the visiting order into its own ChunkBest
// slot.
constexpr std::int64_t kCellsPerChunk = 128;
// Below this many cells FindBestCell stays on the calling thread.
constexpr std::int64_t kParallelCells = 256;

// One more cell shows the picture. A count read from a file may be anything; it is
// recounted before the next search, and must not overflow meanwhile.
void CountUse(TAppState& state, std::int32_t picture) {
  std::int32_t& n = state.Library.LibImageInfos[std::size_t(picture)].UsageCount;
  if (n < INT32_MAX) ++n;
}

// "done/total" text for the progress detail, e.g. 5/20.
std::string Fraction(std::int64_t a, std::int64_t b) {
  return std::to_string(a) + "/" + std::to_string(b);
}

// Truncated integer percent, 0 when whole is 0: 7 of 20 gives 35.
int Percent(std::int64_t done, std::int64_t whole) {
  return whole > 0 ? int(done * 100 / whole) : 0;
}

}  // namespace

// ---- Single-cell operations ----------------------------------------------------------------

TCellLocation FindBestCellIn(TAssignContext* ctx, TAppState& state, int picture) {
  // An invalid or left-out picture returns before the random draw, so it consumes no random
  // number.
  if (picture < 0 || picture >= MatchedPictureCount(state) || PictureLeftOut(state.Library, picture))
    return {};
  TtsProject07& project = state.CurrentProject;
  const std::int64_t total = ctx ? std::int64_t(ctx->Cells.size()) : ActiveCellCount(project, 1, 7);
  // The draw comes before the empty check, so every valid call draws exactly once. The scan starts
  // at this offset and wraps: with 10 cells and start 7 it visits 7, 8, 9, 0 … 6.
  const std::int64_t start = state.Rng.Random(int(total));
  if (total <= 0) return {};

  const ImageSignature& signature = state.Library.LibImageInfos[std::size_t(picture)].Signature;
  const TMatchOptions options = MatchOptionsOf(state);
  // Matching data is built before any worker starts, so the workers only read it.
  if (ctx) ctx->PrepareMatching();
  using TChunkBest = TAssignContext::TChunkBest;
  // Scans visiting positions [b, e). A strict < keeps the earliest position on ties, and FirstFree
  // records the first free position even if no difference beats the start value.
  auto scan = [&](std::int64_t b, std::int64_t e, TChunkBest& best) {
    best = TChunkBest{kEmptyCandidateDifference, -1, -1};
    for (std::int64_t k = b; k < e; ++k) {
      std::int64_t g = start + k;
      if (g >= total) g -= total;
      const TMosaicCell* cell;
      int layer;
      if (ctx) {
        if (!ctx->Free[std::size_t(g)]) continue;
        cell = ctx->Cells[std::size_t(g)].Cell;
        layer = ctx->Cells[std::size_t(g)].Layer;
      } else {
        // Without a context, the global number is mapped to a layer and index, and the Assigned
        // byte is read directly.
        const TCellLocation loc = LocateCell(project, std::int32_t(g));
        cell = &project.Layers[std::size_t(loc.Layer)].Cells[std::size_t(loc.Index)];
        layer = loc.Layer;
        if (cell->Assigned != 0) continue;
      }
      if (best.FirstFree < 0) best.FirstFree = k;
      const std::int32_t d =
          ctx ? MatchCompare(signature, ctx->MatchCells[std::size_t(g)],
                             ctx->MatchLayers[std::size_t(layer)])
                    .Difference
              : MatchCompare(signature, cell->Signature, project.EnhanceCurve,
                             LayerWeights(state, layer), options)
                    .Difference;
      if (d < best.Difference) {
        best.Difference = d;
        best.K = k;
      }
    }
  };

  TChunkBest result{kEmptyCandidateDifference, -1, -1};
  // Chunks are merged in ascending order with a strict <, so ties go to the earlier position,
  // exactly as one serial scan would decide.
  auto merge = [&](const TChunkBest& c) {
    if (c.K >= 0 && c.Difference < result.Difference) {
      result.Difference = c.Difference;
      result.K = c.K;
    }
    if (result.FirstFree < 0) result.FirstFree = c.FirstFree;
  };
  if (ctx && total >= kParallelCells) {
    // Chunk count rounds up: 300 cells give 3 chunks (0-127, 128-255, 256-299).
    const std::int64_t chunks = (total + kCellsPerChunk - 1) / kCellsPerChunk;
    ctx->ChunkBest.resize(std::size_t(chunks));
    // Each chunk writes only its own ChunkBest slot, so the workers share no result.
    ctx->Pool.ForChunks(chunks, 1, [&](std::int64_t b, std::int64_t e) {
      for (std::int64_t c = b; c < e; ++c)
        scan(c * kCellsPerChunk, std::min(total, (c + 1) * kCellsPerChunk),
             ctx->ChunkBest[std::size_t(c)]);
    });
    for (std::int64_t c = 0; c < chunks; ++c) merge(ctx->ChunkBest[std::size_t(c)]);
  } else {
    TChunkBest all;
    scan(0, total, all);
    merge(all);
  }

  if (result.K >= 0) {
    // Turns the winning visiting position back into a global number with the same wrap as the
    // scan.
    std::int64_t g = start + result.K;
    if (g >= total) g -= total;
    return LocateCell(project, std::int32_t(g));
  }
  // No difference below the start value (only absurd weights can do that): the first
  // cell, as the loop leaves it, when it is free, else the first free cell visited.
  if (result.FirstFree < 0) return {};
  const TCellLocation first = LocateCell(project, 0);
  if (project.Layers[std::size_t(first.Layer)].Cells[std::size_t(first.Index)].Assigned == 0)
    return first;
  std::int64_t g = start + result.FirstFree;
  if (g >= total) g -= total;
  return LocateCell(project, std::int32_t(g));
}

void AssignPictureToBestCellIn(TAssignContext* ctx, TAppState& state, int picture) {
  // Only free cells are candidates, so a placed picture never overwrites a cell.
  const TCellLocation loc = FindBestCellIn(ctx, state, picture);
  if (!loc.Valid()) return;
  TtsProject07& project = state.CurrentProject;
  TMosaicCell& cell = project.Layers[std::size_t(loc.Layer)].Cells[std::size_t(loc.Index)];
  cell.PictureIndex = picture;
  cell.Assigned = 1;
  CountUse(state, picture);
  // The colour shifts use the cell average freshly computed from the cell's bounds.
  const ImageSignature fresh = ComputeCellSignature(state, cell.Bounds);
  SetColourShifts(cell, state.Library.LibImageInfos[std::size_t(picture)].Signature.Average,
                  fresh.Average, project);
  // Records the placement in the context: the cell stops being free and the grid learns the
  // picture.
  if (ctx) ctx->NoteAssigned(ctx->GlobalNumber(loc.Layer, loc.Index), picture);
}

TPictureChoice ChoosePictureIn(TAssignContext* ctx, TAppState& state, int layer, int index) {
  // A (layer, index) that is no cell returns before the candidate search, so no random number is
  // drawn.
  if (!CellAt(state, layer, index)) return {};
  const TCandidateList list = SearchCandidatesIn(ctx, state, layer, index, true);
  if (list.Count <= 0) return {};
  // The draw ranges over min(Count, RandomizeLevel), so a smaller RandomizeLevel narrows the
  // choice to the leading slots.
  const int k = state.Rng.Random(std::min(list.Count, state.CurrentProject.RandomizeLevel));
  const TCandidate& c = list.Slots[std::size_t(k)];
  // RotationStep is the angle divided by 15, truncated: 45 degrees gives 3. AssignBestPictureIn
  // multiplies it back.
  return TPictureChoice{c.PictureIndex, c.RotationAngle / 15, list.Count};
}

std::int32_t AssignBestPictureIn(TAssignContext* ctx, TAppState& state, int layer, int index) {
  TMosaicCell* cellPtr = CellAt(state, layer, index);
  if (!cellPtr) return -1;
  TMosaicCell& cell = *cellPtr;
  const TPictureChoice choice = ChoosePictureIn(ctx, state, layer, index);
  const std::int32_t p = choice.PictureIndex;
  // PictureIndex is written before the check, so a failed search leaves it at -1.
  cell.PictureIndex = p;
  // Without a picture there is nothing to record; a cell the caller left assigned
  // keeps its flag.
  if (p < 0) return choice.Count;
  cell.Assigned = 1;

  const TtsProject07& project = state.CurrentProject;
  const ImageSignature& signature = state.Library.LibImageInfos[std::size_t(p)].Signature;
  cell.RotationAngle = choice.RotationStep * 15;
  cell.CandidateCount = choice.Count;
  CountUse(state, p);
  // Unlike AssignPictureToBestCellIn, the shifts here use the cell's stored signature average.
  SetColourShifts(cell, signature.Average, cell.Signature.Average, project);
  // The chosen picture is compared again to record its difference and mirror flags.
  // PlainDifference then uses those flags with no shift and no weights.
  const CompareResult r = MatchCompare(signature, cell.Signature, project.EnhanceCurve,
                                       LayerWeights(state, layer), MatchOptionsOf(state));
  cell.MatchDifference = r.Difference;
  cell.FlipVert = r.FlipVert;
  cell.FlipHorz = r.FlipHorz;
  cell.PlainDifference = PlainCompare(signature, cell.Signature, cell.FlipHorz != 0,
                                      cell.FlipVert != 0, project.MonochromeCell != 0);
  if (ctx) {
    // A cell outside the context's active cells gets -1 here and is not recorded.
    const std::int32_t g = ctx->GlobalNumber(layer, index);
    if (g >= 0) ctx->NoteAssigned(g, p);
  }
  return choice.Count;
}

// ---- Procedures ----------------------------------------------------------------------------

namespace {

// Places every usable picture once per round, each in its best free cell. One context is shared
// across all placements, so each placement sees the cells taken before it.
void AssignByPictureIn(TAssignContext& ctx, IJobProgress* progress) {
  TAppState& state = ctx.State;
  TtsProject07& project = state.CurrentProject;
  const std::int64_t cells = std::int64_t(ctx.Cells.size());
  const std::int32_t matched = MatchedPictureCount(state);
  // Pictures left out (undecodable, unreadable) get no cell, so they count for nothing
  // in the rounds either.
  std::vector<std::int32_t> usable;
  usable.reserve(std::size_t(matched));
  for (std::int32_t p = 0; p < matched; ++p)
    if (!PictureLeftOut(state.Library, p)) usable.push_back(p);
  const std::int64_t pictures = std::int64_t(usable.size());
  if (pictures == 0) return;

  // UseAllPhotos gives at least one round, and LimitRepeat raises it to MinRepeatTimes. Rounds are
  // then capped so that rounds × pictures ≤ cells. With 100 cells, 30 pictures and MinRepeatTimes
  // 5, 150 exceeds 100, so rounds becomes 3 (90 placements).
  std::int64_t rounds = project.UseAllPhotos ? 1 : 0;
  if (project.LimitRepeat && project.MinRepeatTimes > rounds) rounds = project.MinRepeatTimes;
  if (rounds * pictures > cells) rounds = cells / pictures;
  // With fewer cells than pictures, no round runs and the project's MaxRepeatTimes is set to 1.
  if (project.UseAllPhotos && cells < pictures) {
    rounds = 0;
    project.MaxRepeatTimes = 1;
  }

  std::int64_t done = 0;
  const std::int64_t last = rounds * pictures;
  TReportPacer pacer(progress);
  for (std::int64_t round = 0; round < rounds; ++round) {
    for (const std::int32_t p : usable) {
      AssignPictureToBestCellIn(&ctx, state, p);
      ++done;
      // done counts placement attempts, whether or not a cell was found. Progress is shown against
      // all cells, and the last placement always reports.
      if (progress && (pacer.Due() || done == last)) {
        progress->SetPercent(Percent(done, cells));
        progress->SetDetail(Fraction(done, cells));
        progress->ProcessMessages();
      }
    }
  }
}

// Fills free cells level by level in ascending PriorityLevel. Within a level, cells are visited in
// random order, and levels outside [firstLevel, lastLevel] are skipped.
void AssignByCellIn(TAssignContext& ctx, int firstLevel, int lastLevel, IJobProgress* progress) {
  TAppState& state = ctx.State;
  const TtsProject07& project = state.CurrentProject;
  const std::int64_t total = std::int64_t(ctx.Cells.size());
  // assigned starts from the cells already assigned, so the detail shows overall fill while the
  // percent covers only what remained.
  std::int64_t assigned = AssignedCellCount(project, 1, 7);
  const std::int64_t remaining = total - assigned;
  std::int64_t done = 0;
  TReportPacer pacer(progress);

  // The free cells by level, each level's in global order. Levels no cell has are
  // passed over: their count is 0.
  std::vector<std::pair<std::int32_t, std::int32_t>> byLevel;
  for (std::int32_t g = 0; g < std::int32_t(total); ++g)
    if (ctx.Free[std::size_t(g)]) byLevel.emplace_back(ctx.Cells[std::size_t(g)].Cell->PriorityLevel, g);
  // Sorting the (level, global number) pairs groups each level and keeps its cells in global
  // order. Runs of equal level are then handled as [i, j).
  std::sort(byLevel.begin(), byLevel.end());

  std::size_t i = 0;
  while (i < byLevel.size()) {
    const std::int32_t level = byLevel[i].first;
    std::size_t j = i;
    while (j < byLevel.size() && byLevel[j].first == level) ++j;
    if (level >= firstLevel && level <= lastLevel) {
      std::vector<std::int32_t> cells;
      cells.reserve(j - i);
      for (std::size_t k = i; k < j; ++k) cells.push_back(byLevel[k].second);
      ctx.Walk.Reset(std::move(cells));
      ctx.Walking = true;
      // The visit count is fixed when the level starts. The walk can shrink faster, because
      // NoteAssigned removes assigned cells while Walking is set.
      const std::int32_t visits = ctx.Walk.Count();
      for (std::int32_t v = 0; v < visits; ++v) {
        // One Random draw per visit, over the cells still in the walk. A negative Take result and
        // a cell assigned meanwhile are both skipped.
        const std::int32_t r = state.Rng.Random(ctx.Walk.Count());
        const std::int32_t g = ctx.Walk.Take(r);
        if (g < 0) continue;
        const TCellRef& ref = ctx.Cells[std::size_t(g)];
        if (ref.Cell->Assigned != 0) continue;
        AssignBestPictureIn(&ctx, state, ref.Layer, ref.Index);
        // Counts a visit that tried the cell, even when no picture was found.
        ++done;
        ++assigned;
        if (progress && (pacer.Due() || v + 1 == visits)) {
          progress->SetPercent(Percent(done, remaining));
          progress->SetDetail(Fraction(assigned, total));
          progress->ProcessMessages();
        }
      }
      // Cleared so that assignments outside a walk leave Walk untouched.
      ctx.Walking = false;
    }
    i = j;
  }
}

}  // namespace

}  // namespace assign_detail

void SetColourShifts(TMosaicCell& cell, const SignatureColor& picture,
                     const SignatureColor& cellAverage, const TtsProject07& project) {
  const bool mono = project.MonochromeCell != 0;
  // The picture's channel, or its grey with MonochromeCell, minus the cell's channel. A picture B
  // of 120 over a cell B of 100 gives ColorDiffB 20.
  cell.ColorDiffB = (mono ? picture.Grey : picture.B) - cellAverage.B;
  cell.ColorDiffG = (mono ? picture.Grey : picture.G) - cellAverage.G;
  cell.ColorDiffR = (mono ? picture.Grey : picture.R) - cellAverage.R;
  cell.EnhanceB = EnhanceShift(cell.ColorDiffB, project.EnhanceCurve);
  cell.EnhanceG = EnhanceShift(cell.ColorDiffG, project.EnhanceCurve);
  cell.EnhanceR = EnhanceShift(cell.ColorDiffR, project.EnhanceCurve);
}

// ---- Public forms ------------------------------------------------------------------------

void RenderLayers(TAppState& state, IJobProgress* progress, int threadCount) {
  // The active-layer count serves only the log line.
  int activeLayers = 0;
  for (int l = 1; l <= kLayerCount; ++l)
    activeLayers += state.CurrentProject.Layers[std::size_t(l)].Active ? 1 : 0;
  if (progress) {
    progress->Log("Active Layers count:" + std::to_string(activeLayers));
    progress->Log("Init Layers .............Done");
  }
  // One context serves both steps, so the second step sees the free flags and grid left by the
  // first.
  assign_detail::TAssignContext ctx(state, threadCount);
  if (progress) {
    progress->Log("1st Render Procedure. (CycleLib) ");
    progress->SetStep("Rendering 1st step");
  }
  assign_detail::AssignByPictureIn(ctx, progress);
  if (progress) {
    progress->Log("2nd Render Procedure. (CycleTile) ");
    progress->SetStep("Rendering 2nd step");
  }
  assign_detail::AssignByCellIn(ctx, 1, 9, progress);
  if (progress) progress->Log("Render Layers .............Done");
}

void AssignByPicture(TAppState& state, IJobProgress* progress, int threadCount) {
  // Each public procedure builds its own context from the current cells.
  assign_detail::TAssignContext ctx(state, threadCount);
  assign_detail::AssignByPictureIn(ctx, progress);
}

void AssignByCell(TAppState& state, int firstLevel, int lastLevel, IJobProgress* progress,
                  int threadCount) {
  assign_detail::TAssignContext ctx(state, threadCount);
  assign_detail::AssignByCellIn(ctx, firstLevel, lastLevel, progress);
}

void AssignPictureToBestCell(TAppState& state, int picture) {
  // A null context makes the single-cell forms read Assigned bytes directly, with no grid or Free
  // array.
  assign_detail::AssignPictureToBestCellIn(nullptr, state, picture);
}

TCellLocation FindBestCell(TAppState& state, int picture) {
  return assign_detail::FindBestCellIn(nullptr, state, picture);
}

std::int32_t AssignBestPicture(TAppState& state, int layer, int index) {
  return assign_detail::AssignBestPictureIn(nullptr, state, layer, index);
}

TPictureChoice ChoosePicture(TAppState& state, int layer, int index) {
  return assign_detail::ChoosePictureIn(nullptr, state, layer, index);
}

}  // namespace tessaro
