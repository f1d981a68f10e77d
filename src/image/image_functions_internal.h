// Shared plumbing of the image functions' implementation files; not part of their
// interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/bitmap32.h"
#include "image/parallel_for.h"

namespace tessaro::imgfn {

// What Assign copies besides the pixels; used where the pixels are produced directly
// into dst instead of being copied first and then rewritten.
inline void CopyDrawingProperties(const TBitmap32& from, TBitmap32& to) {
  to.DrawMode = from.DrawMode;
  to.CombineMode = from.CombineMode;
  to.MasterAlpha = from.MasterAlpha;
  to.OuterColor = from.OuterColor;
  to.StretchFilter = from.StretchFilter;
}

// Below this many pixels per band a thread costs more than it saves (measured with
// bench_image_functions: ~1 ms per 2^20 pixels for the table kernels).
inline constexpr std::int64_t kMinPixelsPerBand = std::int64_t(1) << 20;

inline int RowBandCount(int width, int height) {
  const std::int64_t byWork = std::int64_t(width) * height / kMinPixelsPerBand;
  if (byWork < 2) return 1;  // the common case (cell pictures): no thread at all
  return ParallelThreadCount(0, std::min<std::int64_t>(byWork, height));
}

// Runs fn(y0, y1) over contiguous row bands covering 0..height, on several threads
// when the bitmap is large. fn must only touch its own rows, which makes the result
// independent of the banding.
template <class Fn>
void ForEachRowBand(int width, int height, Fn&& fn) {
  if (width <= 0 || height <= 0) return;
  const int bands = RowBandCount(width, height);
  if (bands <= 1) {
    fn(0, height);
    return;
  }
  auto bandStart = [&](std::int64_t i) { return int(std::int64_t(height) * i / bands); };
  ParallelFor(bands, bands, 1, [&](std::int64_t b, std::int64_t e) {
    for (std::int64_t i = b; i < e; ++i) fn(bandStart(i), bandStart(i + 1));
  });
}

}  // namespace tessaro::imgfn
