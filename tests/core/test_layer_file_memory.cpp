// Writing project.LYS takes no second copy of the cells: the largest allocation made
// while the layers are saved is measured by replacing the global operator new in
// this program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/core_test_support.h"
#include "core/project_record.h"
#include "core/project_files.h"

namespace {

// Sizes are recorded only while this is set, so the setup allocations for the cells do not count.
std::atomic<bool> gWatching{false};
// Largest single request seen while watching.
std::atomic<std::size_t> gLargest{0};

// Raises gLargest with a compare-exchange loop. On failure compare_exchange_weak reloads seen, and
// the loop stops once n no longer exceeds it.
void* Allocate(std::size_t n) {
  if (gWatching.load(std::memory_order_relaxed)) {
    std::size_t seen = gLargest.load(std::memory_order_relaxed);
    while (n > seen && !gLargest.compare_exchange_weak(seen, n)) {
    }
  }
  // A zero-byte new still asks malloc for 1 byte, because malloc(0) may return null and this would
  // then throw.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

// These replace the global operators for the whole test program, so every new goes through
// Allocate.
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The sized forms also go to free, since all memory comes from malloc.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tessaro {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;

// 20,000 cells in layer 1 and 5,000 in layer 3. Layers 0 and 2 stay empty and add nothing to the
// file.
TEST(LayerFileMemory, CellsAreWrittenWithoutACopy) {
  TempDir dir;
  TtsProject07 p;
  p.Projectpath = dir.path().string();
  p.StageFlags = kStagePatternApplied;
  // 20,000 + 5,000 cells: 14.4 MB of records.
  const int counts[] = {0, 20000, 0, 5000};
  for (int l = 1; l <= 3; ++l) {
    auto& cells = p.Layers[std::size_t(l)].Cells;
    cells.resize(std::size_t(counts[l]));
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cells[i].PictureIndex = std::int32_t(i);
      cells[i].DivisionLevel = l;
    }
    p.Layers[std::size_t(l)].CellCount = counts[l];
  }

  // Resets the maximum just before watching, so only the allocations made by SaveLayers are
  // measured.
  gLargest = 0;
  gWatching = true;
  SaveLayers(p);
  gWatching = false;
  // A single buffer for 25,000 cells of 576 bytes would be about 14.4 MB, far above the 64 KiB
  // bound.
  EXPECT_LT(gLargest.load(), std::size_t(64 * 1024)) << "a buffer of the file's size was made";

  const std::string f = ReadBytes(dir / kProjectLayersFileName);
  // The file holds a 28-byte header, then 576 bytes per cell with the layers back to back: 28 +
  // 25000 * 576 = 14,400,028 bytes.
  ASSERT_EQ(f.size(), 28u + 25000u * 576u);
  EXPECT_EQ(std::memcmp(f.data() + 28 + 19999 * 576, &p.Layers[1].Cells[19999], 576), 0);
  // Layer 3's first cell starts right after layer 1's last cell, at 28 + 20000 * 576, because the
  // empty layer 2 writes nothing.
  EXPECT_EQ(std::memcmp(f.data() + 28 + 20000 * 576, &p.Layers[3].Cells[0], 576), 0);
  // SaveLayers also records each layer's byte count, cells times 576.
  EXPECT_EQ(p.LayerBytes[1], 20000 * 576);
  EXPECT_EQ(p.LayerBytes[3], 5000 * 576);
}

}  // namespace
}  // namespace tessaro
