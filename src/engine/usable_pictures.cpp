// Which pictures a cell may take: the radius test against the assigned cells nearby
// and the repeat count test, with the usage recount; the bucket grid and the level
// walk that keep both fast inside a procedure; the small shared helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/assignment_internal.h"
#include "engine/cell_assignment.h"
#include "engine/layers.h"
#include "library/app_state.h"

namespace tessaro {

namespace assign_detail {

namespace {

// Size of the per-picture tables (the usable flags and the grid's per-picture counters); picture
// indices at or above it are skipped by Insert and by the fallback scan.
constexpr std::int64_t kUsableTableSize = 65536;

// Grows state.UsablePictures, zero-filled, to at least kUsableTableSize entries and never shrinks
// it. Any picture index below that size can then be written without a range check.
std::uint8_t* UsableTable(TAppState& state) {
  if (std::int64_t(state.UsablePictures.size()) < kUsableTableSize)
    state.UsablePictures.resize(std::size_t(kUsableTableSize), 0);
  return state.UsablePictures.data();
}

}  // namespace

// The picture count every loop here uses, held within 0..kLibImageCapacity whatever LibImageCount
// holds.
std::int32_t PictureCount(const TAppState& state) {
  return std::clamp<std::int32_t>(state.Library.LibImageCount, 0, kLibImageCapacity);
}

// Without rotation, every picture counts as matched. With rotation, the count is LibDetailCount
// bounded by the picture count and kLibDetailCapacity. For example, 500 pictures and a detail
// count of 800 give 500.
std::int32_t MatchedPictureCount(const TAppState& state) {
  const std::int32_t pictures = PictureCount(state);
  if (!state.CurrentProject.AllowRotation) return pictures;
  return std::clamp<std::int32_t>(state.Library.LibDetailCount, 0,
                                  std::min<std::int32_t>(pictures, kLibDetailCapacity));
}

// Layers 1..kMaxPatternLayers get their stored mask weights. Any other layer number gets one
// shared table with every weight 1.0, built on the first call.
const TMaskWeights& LayerWeights(const TAppState& state, int layer) {
  static const TMaskWeights kFullCell = [] {
    TMaskWeights w;
    w.fill(1.0f);
    return w;
  }();
  if (layer >= 1 && layer <= kMaxPatternLayers) return state.LayerMaskWeights[std::size_t(layer)];
  return kFullCell;
}

// The project and library store these switches as numbers, where any nonzero value means on.
TMatchOptions MatchOptionsOf(const TAppState& state) {
  const TtsProject07& p = state.CurrentProject;
  return TMatchOptions{p.MonochromeCell != 0, p.AllowHorizontalFlip != 0,
                       p.AllowVerticalFlip != 0, state.Library.FastModeRendering != 0};
}

// Returns null for a layer outside 1..kLayerCount or an index outside that layer's cells. The
// pointer refers into the layer's vector, so anything that reallocates Cells invalidates it.
TMosaicCell* CellAt(TAppState& state, int layer, int index) {
  if (layer < 1 || layer > kLayerCount) return nullptr;
  std::vector<TMosaicCell>& cells = state.CurrentProject.Layers[std::size_t(layer)].Cells;
  if (index < 0 || std::size_t(index) >= cells.size()) return nullptr;
  return &cells[std::size_t(index)];
}

// The squared-distance threshold for the radius test: DistSq between the cell's corners, times
// repeatRadius, taken in 64 bits. Radius 0 gives 0, so only centres at the same point are tested.
// A negative radius gives a negative threshold, and both Mark and the fallback scan then skip the
// radius test.
std::int64_t RepeatLimit(const TMosaicCell& cell, std::int32_t repeatRadius) {
  const TRect& b = cell.Bounds;
  return std::int64_t(DistSq(TPoint{b.Left, b.Top}, TPoint{b.Right, b.Bottom})) * repeatRadius;
}

// ---- Radius grid -------------------------------------------------------------------------

void TRepeatGrid::Reset(TPoint minCentre, TPoint maxCentre, std::int64_t maxReach,
                        std::int64_t cells) {
  // The grid covers the box of cell centres, starting at minCentre. Width and height are at least
  // 1, even when maxCentre lies left of or above minCentre.
  minX_ = minCentre.X;
  minY_ = minCentre.Y;
  const std::int64_t width = std::max<std::int64_t>(std::int64_t(maxCentre.X) - minX_ + 1, 1);
  const std::int64_t height = std::max<std::int64_t>(std::int64_t(maxCentre.Y) - minY_ + 1, 1);
  // A bucket at least as wide as the reach keeps a query to 3 x 3 buckets; more buckets
  // than cells would only cost memory.
  size_ = std::clamp<std::int64_t>(maxReach, 1, std::max(width, height));
  // The number of buckets is capped at 4 x cells + 64, and the bucket side doubles until the grid
  // fits. For example, a 1000 x 1000 box with reach 1 and 100 cells gives a limit of 464: side 32
  // needs 32 x 32 = 1024 buckets, and side 64 needs 16 x 16 = 256.
  const std::int64_t limit = 4 * std::max<std::int64_t>(cells, 0) + 64;
  for (;;) {
    columns_ = (width - 1) / size_ + 1;
    rows_ = (height - 1) / size_ + 1;
    if (columns_ * rows_ <= limit) break;
    size_ *= 2;
  }
  // Reset must come before any Insert or Mark. pictureCells_ counts entries per picture, and
  // distinct_ lists each picture that has at least one entry, for Mark's shortcut.
  buckets_.assign(std::size_t(columns_ * rows_), {});
  pictureCells_.assign(std::size_t(kUsableTableSize), 0);
  distinct_.clear();
}

// Coordinates outside the box clamp to the edge buckets, so an insert or a query past the box
// still lands in a bucket.
std::int64_t TRepeatGrid::BucketX(std::int64_t x) const {
  return x < minX_ ? 0 : std::min((x - minX_) / size_, columns_ - 1);
}

std::int64_t TRepeatGrid::BucketY(std::int64_t y) const {
  return y < minY_ ? 0 : std::min((y - minY_) / size_, rows_ - 1);
}

// Inserting the same picture at several centres adds an entry each time, but the picture joins
// distinct_ only once.
void TRepeatGrid::Insert(TPoint centre, std::int32_t picture) {
  if (picture < 0 || picture >= kUsableTableSize || buckets_.empty()) return;
  buckets_[std::size_t(BucketY(centre.Y) * columns_ + BucketX(centre.X))].push_back(
      TEntry{centre.X, centre.Y, picture});
  if (pictureCells_[std::size_t(picture)]++ == 0) distinct_.push_back(picture);
}

void TRepeatGrid::Mark(TPoint centre, std::int64_t t, std::uint8_t* usable) const {
  if (t < 0 || buckets_.empty()) return;  // DistSq is never negative
  // At a threshold this large, every picture inserted so far is cleared with no distance test.
  if (t >= INT32_MAX) {
    for (const std::int32_t p : distinct_) usable[p] = 0;
    return;
  }
  // The +1 covers the rounding down of sqrt. For example, t = 600 gives reach 25, and the scan
  // covers the buckets from centre - 25 to centre + 25 on each axis.
  const std::int64_t reach = std::int64_t(std::sqrt(double(t))) + 1;
  const std::int64_t x0 = BucketX(std::int64_t(centre.X) - reach);
  const std::int64_t x1 = BucketX(std::int64_t(centre.X) + reach);
  const std::int64_t y0 = BucketY(std::int64_t(centre.Y) - reach);
  const std::int64_t y1 = BucketY(std::int64_t(centre.Y) + reach);
  for (std::int64_t by = y0; by <= y1; ++by) {
    const std::vector<TEntry>* row = buckets_.data() + by * columns_;
    for (std::int64_t bx = x0; bx <= x1; ++bx)
      for (const TEntry& e : row[bx])
        if (DistSq(TPoint{e.X, e.Y}, centre) <= t) usable[e.Picture] = 0;
  }
}

// ---- Level walk ----------------------------------------------------------------------------

void TLevelWalk::Reset(std::vector<std::int32_t> cells) {
  // cells must be sorted ascending, because Remove finds a cell with lower_bound.
  cells_ = std::move(cells);
  const std::size_t n = cells_.size();
  // Builds a Fenwick tree in linear time: each slot starts at 1 (its cell present) and adds its
  // sum to its parent i + lowest bit of i. For n = 4 this gives slots 1..4 = 1, 2, 1, 4.
  tree_.assign(n + 1, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    tree_[i] += 1;
    const std::size_t j = i + (i & (~i + 1));
    if (j <= n) tree_[j] += tree_[i];
  }
  present_.assign(n, 1);
  count_ = std::int32_t(n);
  topBit_ = 1;
  while (std::size_t(topBit_) * 2 <= n) topBit_ *= 2;
}

// Returns -1 when r is outside 0..count_-1. Example: for cells 3, 7, 9, 11 with 7 removed, the
// slots are 1, 1, 1, 3. For r = 1, step 4 is refused, step 2 is taken (pos 2, rest 0), and step 1
// is refused, so the result is cells_[2] = 9.
std::int32_t TLevelWalk::Take(std::int32_t r) const {
  if (r < 0 || r >= count_) return -1;
  const std::size_t n = cells_.size();
  std::size_t pos = 0;
  std::int32_t rest = r;
  for (std::size_t step = std::size_t(topBit_); step > 0; step >>= 1) {
    if (pos + step <= n && tree_[pos + step] <= rest) {
      pos += step;
      rest -= tree_[pos];
    }
  }
  return cells_[pos];  // the (r + 1)-th present cell
}

// A cell that is absent or already removed is ignored, so count_ drops once per cell. The
// decrements then walk up from slot i + 1 through each slot that counts it.
void TLevelWalk::Remove(std::int32_t g) {
  const auto it = std::lower_bound(cells_.begin(), cells_.end(), g);
  if (it == cells_.end() || *it != g) return;
  const std::size_t i = std::size_t(it - cells_.begin());
  if (!present_[i]) return;
  present_[i] = 0;
  --count_;
  for (std::size_t j = i + 1; j <= cells_.size(); j += j & (~j + 1)) --tree_[j];
}

// ---- Usable pictures -----------------------------------------------------------------------

std::int32_t ComputeUsablePicturesIn(TAssignContext* ctx, TAppState& state,
                                     const TMosaicCell& cell) {
  TtsProject07& project = state.CurrentProject;
  std::uint8_t* usable = UsableTable(state);
  // Every entry starts at 1, so a picture stays usable unless a test below clears it.
  std::memset(usable, 1, state.UsablePictures.size());

  const std::int64_t t = RepeatLimit(cell, project.RepeatRadius);
  const TPoint centre = CellCentre(cell.Bounds);
  // With a context, only the centres inserted into its grid are tested. Without one, every active
  // cell of every layer with Assigned == 1 and a picture in table range is scanned.
  if (ctx) {
    ctx->Grid.Mark(centre, t, usable);
  } else if (t >= 0) {
    for (int l = 1; l <= kLayerCount; ++l) {
      const std::int32_t n = ActiveCellCount(project, l, l);
      const TMosaicCell* cells = project.Layers[std::size_t(l)].Cells.data();
      for (std::int32_t i = 0; i < n; ++i) {
        const TMosaicCell& c = cells[i];
        if (c.Assigned == 1 && c.PictureIndex >= 0 && c.PictureIndex < kUsableTableSize &&
            DistSq(CellCentre(c.Bounds), centre) <= t)
          usable[c.PictureIndex] = 0;
      }
    }
  }

  // Within a context, usage is recounted only while UsageFresh is false, which happens once.
  // Without a context, usage is recounted on every call.
  if (!ctx || !ctx->UsageFresh) {
    RecountUsage(state);
    if (ctx) ctx->UsageFresh = true;
  }
  const std::int32_t pictures = PictureCount(state);
  for (std::int32_t i = 0; i < pictures; ++i)
    if (PictureLeftOut(state.Library, i)) usable[i] = 0;
  // A picture is usable only if one more use stays within MaxRepeatTimes. For example, with
  // MaxRepeatTimes 3 and a usage of 3, the count becomes 4, which is over the limit, so the
  // picture is cleared.
  if (project.LimitRepeat) {
    const LibImageInfo* infos = state.Library.LibImageInfos.data();
    for (std::int32_t i = 0; i < pictures; ++i)
      if (std::int64_t(infos[i].UsageCount) + 1 > project.MaxRepeatTimes) usable[i] = 0;
  }
  // Only indices below the picture count are counted. Entries above it are left at 1 but never
  // returned as usable.
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < pictures; ++i) count += usable[i] == 1 ? 1 : 0;
  return count;
}

}  // namespace assign_detail

// The context-free path: a full scan of cells and a usage recount on every call.
std::int32_t ComputeUsablePictures(TAppState& state, const TMosaicCell& cell) {
  return assign_detail::ComputeUsablePicturesIn(nullptr, state, cell);
}

// Clears every UsageCount, then counts each assigned cell in each layer's active range whose
// picture index is below the picture count. Cells with other indices add nothing.
void RecountUsage(TAppState& state) {
  LibImageInfo* infos = state.Library.LibImageInfos.data();
  for (std::size_t i = 0; i < state.Library.LibImageInfos.size(); ++i) infos[i].UsageCount = 0;
  const std::int32_t pictures = assign_detail::PictureCount(state);
  const TtsProject07& project = state.CurrentProject;
  for (int l = 1; l <= kLayerCount; ++l) {
    const std::int32_t n = ActiveCellCount(project, l, l);
    const TMosaicCell* cells = project.Layers[std::size_t(l)].Cells.data();
    for (std::int32_t i = 0; i < n; ++i) {
      const TMosaicCell& c = cells[i];
      if (c.Assigned == 1 && c.PictureIndex >= 0 && c.PictureIndex < pictures)
        ++infos[c.PictureIndex].UsageCount;
    }
  }
}

}  // namespace tessaro
