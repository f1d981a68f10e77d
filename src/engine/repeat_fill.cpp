// The repeat rules played over the cells' centres: how many other cells a cell's
// radius reaches, and how many cells one random filling leaves empty.
#include "engine/repeat_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/assignment_internal.h"
#include "engine/layers.h"

namespace tessaro {

namespace {

// The active layers' cells as the assignment sees them: centre and radius limit T.
struct TCentres {
  std::vector<TPoint> Centre;
  std::vector<std::int64_t> Limit;
};

TCentres CentresOf(const TtsProject07& project, std::int32_t radius) {
  TCentres c;
  for (int l = 1; l <= kLayerCount; ++l) {
    const std::int32_t n = ActiveCellCount(project, l, l);
    const std::vector<TMosaicCell>& cells = project.Layers[std::size_t(l)].Cells;
    for (std::int32_t i = 0; i < n && std::size_t(i) < cells.size(); ++i) {
      c.Centre.push_back(CellCentre(cells[std::size_t(i)].Bounds));
      c.Limit.push_back(assign_detail::RepeatLimit(cells[std::size_t(i)], radius));
    }
  }
  return c;
}

// Cell numbers in square buckets at least as wide as the largest reach, so a query
// looks at 3 x 3 buckets; widened so there are never many more buckets than cells.
class TBuckets {
 public:
  explicit TBuckets(const TCentres& c) {
    const std::size_t n = c.Centre.size();
    TPoint lo{0, 0}, hi{0, 0};
    std::int64_t maxLimit = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const TPoint p = c.Centre[i];
      if (i == 0) lo = hi = p;
      lo = TPoint{std::min(lo.X, p.X), std::min(lo.Y, p.Y)};
      hi = TPoint{std::max(hi.X, p.X), std::max(hi.Y, p.Y)};
      maxLimit = std::max(maxLimit, c.Limit[i]);
    }
    minX_ = lo.X;
    minY_ = lo.Y;
    const std::int64_t width = std::int64_t(hi.X) - lo.X + 1, height = std::int64_t(hi.Y) - lo.Y + 1;
    const std::int64_t reach = maxLimit >= INT32_MAX ? std::max(width, height)
                                                     : std::int64_t(std::sqrt(double(maxLimit))) + 1;
    size_ = std::clamp<std::int64_t>(reach, 1, std::max(width, height));
    for (;;) {
      columns_ = (width - 1) / size_ + 1;
      rows_ = (height - 1) / size_ + 1;
      if (columns_ * rows_ <= 4 * std::int64_t(n) + 64) break;
      size_ *= 2;
    }
    cells_.assign(std::size_t(columns_ * rows_), {});
  }

  void Insert(std::int32_t cell, TPoint p) { cells_[Index(p.X, p.Y)].push_back(cell); }

  // Calls f(cell) for every inserted cell within DistSq <= t of p until f returns false.
  template <class F>
  void Near(TPoint p, std::int64_t t, const std::vector<TPoint>& centres, F&& f) const {
    const std::int64_t reach = t >= INT32_MAX ? (std::int64_t(1) << 33)
                                              : std::int64_t(std::sqrt(double(t))) + 1;
    const std::int64_t x0 = Bucket(std::int64_t(p.X) - reach - minX_, columns_);
    const std::int64_t x1 = Bucket(std::int64_t(p.X) + reach - minX_, columns_);
    const std::int64_t y0 = Bucket(std::int64_t(p.Y) - reach - minY_, rows_);
    const std::int64_t y1 = Bucket(std::int64_t(p.Y) + reach - minY_, rows_);
    for (std::int64_t by = y0; by <= y1; ++by)
      for (std::int64_t bx = x0; bx <= x1; ++bx)
        for (const std::int32_t j : cells_[std::size_t(by * columns_ + bx)])
          if (DistSq(centres[std::size_t(j)], p) <= t && !f(j)) return;
  }

 private:
  std::int64_t Bucket(std::int64_t offset, std::int64_t count) const {
    return offset < 0 ? 0 : std::min(offset / size_, count - 1);
  }
  std::size_t Index(std::int64_t x, std::int64_t y) const {
    return std::size_t(Bucket(y - minY_, rows_) * columns_ + Bucket(x - minX_, columns_));
  }

  std::int64_t minX_ = 0, minY_ = 0, size_ = 1, columns_ = 1, rows_ = 1;
  std::vector<std::vector<std::int32_t>> cells_;
};

// The most other cells within one cell's radius, counting no further than cap.
std::int32_t MostNeighbours(const TCentres& c, std::int64_t cap) {
  TBuckets buckets(c);
  for (std::size_t i = 0; i < c.Centre.size(); ++i) buckets.Insert(std::int32_t(i), c.Centre[i]);
  std::int64_t most = 0;
  for (std::size_t i = 0; i < c.Centre.size() && most < cap; ++i) {
    std::int64_t n = 0;
    buckets.Near(c.Centre[i], c.Limit[i], c.Centre, [&](std::int32_t j) {
      if (std::size_t(j) != i) ++n;
      return n < cap;
    });
    most = std::max(most, n);
  }
  return std::int32_t(std::min<std::int64_t>(most, INT32_MAX));
}

}  // namespace

std::int32_t MostCellsWithinRadius(const TtsProject07& project, std::int32_t radius) {
  return MostNeighbours(CentresOf(project, radius), INT32_MAX);
}

TRepeatFill EstimateRepeatFill(const TtsProject07& project, std::int64_t pictures,
                               std::int32_t maxRepeat, std::int32_t radius, std::uint64_t seed) {
  const TCentres c = CentresOf(project, radius);
  TRepeatFill r;
  r.Cells = std::int64_t(c.Centre.size());
  if (pictures <= 0) {
    r.EmptyByLimit = r.EmptyCells = r.Cells;
    return r;
  }
  if (maxRepeat > 0)
    r.EmptyByLimit = std::max<std::int64_t>(0, r.Cells - pictures * std::int64_t(maxRepeat));
  // Counting stops once the radius is known to reach as many cells as there are
  // pictures: that alone says the radius may leave cells empty.
  r.MostNeighbours = MostNeighbours(c, pictures);
  r.EmptyCells = r.EmptyByLimit;
  if (r.MostNeighbours < pictures) return r;

  // A random filling: each cell in turn takes one of the pictures that neither a
  // filled cell within its radius shows nor the count limit has used up.
  const std::int32_t n = std::int32_t(r.Cells);
  const std::int32_t p = std::int32_t(pictures);  // at most MostNeighbours: fits
  std::mt19937_64 rng(seed);
  std::vector<std::int32_t> order(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) order[std::size_t(i)] = i;
  for (std::int32_t i = n - 1; i > 0; --i)
    std::swap(order[std::size_t(i)], order[std::size_t(rng() % std::uint64_t(i + 1))]);

  TBuckets filled(c);
  std::vector<std::int32_t> picture(std::size_t(n), -1), usage(std::size_t(p), 0);
  std::vector<std::int32_t> blockedAt(std::size_t(p), -1);
  std::vector<std::int32_t> usable;
  usable.reserve(std::size_t(p));
  std::int64_t empty = 0;
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t i = order[std::size_t(k)];
    std::int32_t blocked = 0;
    filled.Near(c.Centre[std::size_t(i)], c.Limit[std::size_t(i)], c.Centre, [&](std::int32_t j) {
      const std::int32_t q = picture[std::size_t(j)];
      if (blockedAt[std::size_t(q)] != k) {
        blockedAt[std::size_t(q)] = k;
        ++blocked;
      }
      return blocked < p;
    });
    usable.clear();
    for (std::int32_t q = 0; q < p; ++q)
      if (blockedAt[std::size_t(q)] != k && (maxRepeat <= 0 || usage[std::size_t(q)] < maxRepeat))
        usable.push_back(q);
    if (usable.empty()) {
      ++empty;
      continue;
    }
    const std::int32_t q = usable[std::size_t(rng() % usable.size())];
    picture[std::size_t(i)] = q;
    ++usage[std::size_t(q)];
    filled.Insert(i, c.Centre[std::size_t(i)]);
  }
  r.EmptyCells = std::max(empty, r.EmptyByLimit);
  return r;
}

}  // namespace tessaro
