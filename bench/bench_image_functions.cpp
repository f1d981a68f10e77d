// Image function throughput. Figures to compare are ratios within one run:
//   - signature of a 4000 x 3000 picture (halftone reduction to 64 x 64 plus the block
//     sums) against one plain pass that sums every byte of the same buffer;
//   - GreyBitmap / ShiftChannels over a 10000 x 10000 page, as bytes read + written
//     per second (counters "bytes_per_second" count both).
// Times are wall clock; the CPU column is the whole process's (worker threads
// included), which stays meaningful on a busy machine.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_support.h"
#include "image/halftone.h"
#include "image/image_functions.h"
#include "image/random.h"
#include "image/stretch.h"

namespace tessaro {
namespace {

using bench::NoisePicture;

const TBitmap32& Photo() {
  static const TBitmap32 photo = NoisePicture(4000, 3000);
  return photo;
}

void BM_PlainByteSum(benchmark::State& state) {
  const TBitmap32& p = Photo();
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (int y = 0; y < p.Height(); ++y) {
      const auto* row = reinterpret_cast<const std::uint8_t*>(p.ScanLine(y));
      for (int x = 0; x < p.Width() * 4; ++x) sum += row[x];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(p.Width()) * p.Height() * 4);
}
BENCHMARK(BM_PlainByteSum)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_HalftoneTo64(benchmark::State& state) {
  const TBitmap32& p = Photo();
  TBitmap32 out;
  for (auto _ : state) {
    HalftoneResize(p, out, 64, 64);
    benchmark::DoNotOptimize(out.Bits());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(p.Width()) * p.Height() * 4);
}
BENCHMARK(BM_HalftoneTo64)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()
    ->UseRealTime();

// The two kernels side by side on the sizes the signatures and the cells meet most: a
// 200 x 150 library picture and a 12 MP photo decoded at 1/8, each reduced to 64 x 64,
// and that photo reduced to a 160 x 120 cell.
// Arguments: source width, height, destination width, height, kernel (0 best, 1 plain).
void BM_HalftoneKernel(benchmark::State& state) {
  const TBitmap32 p = bench::NoisePicture(int(state.range(0)), int(state.range(1)));
  const THalftoneKernel kernel = state.range(4) == 0 ? THalftoneKernel::Best : THalftoneKernel::Scalar;
  TBitmap32 out(int(state.range(2)), int(state.range(3)));
  for (auto _ : state) {
    HalftoneStretch(out, out.BoundsRect(), p, p.BoundsRect(), kernel);
    benchmark::DoNotOptimize(out.Bits());
  }
  state.SetLabel(state.range(4) == 0 ? (HalftoneUsesAvx2() ? "avx2" : "plain (no avx2)") : "plain");
}
BENCHMARK(BM_HalftoneKernel)
    ->Args({200, 150, 64, 64, 0})->Args({200, 150, 64, 64, 1})
    ->Args({500, 375, 64, 64, 0})->Args({500, 375, 64, 64, 1})
    ->Args({500, 375, 160, 120, 0})->Args({500, 375, 160, 120, 1})
    ->Unit(benchmark::kMicrosecond);

// Kernel resampling as the cell drawing does it: a library picture brought to a 40 x 40
// cell, and a cell's patch of the main image enlarged to the picture's size, both
// kernels side by side. Arguments: source size, destination size (square), kernel (0
// best, 1 plain).
void BM_StretchSpline(benchmark::State& state) {
  const int from = int(state.range(0)), to = int(state.range(1));
  const TStretchKernel kernel = state.range(2) == 0 ? TStretchKernel::Best : TStretchKernel::Scalar;
  const TBitmap32 p = bench::NoisePicture(from, from);
  TBitmap32 out;
  for (auto _ : state) {
    StretchResample(p, p.BoundsRect(), to, to, TRect{0, 0, to, to}, sfSpline, out, kernel);
    benchmark::DoNotOptimize(out.Bits());
  }
  state.SetLabel(state.range(2) == 0 ? (StretchUsesAvx2() ? "avx2" : "plain (no avx2)") : "plain");
}
BENCHMARK(BM_StretchSpline)
    ->Args({128, 40, 0})->Args({128, 40, 1})->Args({40, 128, 0})->Args({40, 128, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_ComputeSignature(benchmark::State& state) {
  const TBitmap32& p = Photo();
  ImageSignature s;
  for (auto _ : state) {
    ComputeSignature(p, s);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(p.Width()) * p.Height() * 4);
}
BENCHMARK(BM_ComputeSignature)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()
    ->UseRealTime();

const TBitmap32& Page() {
  static const TBitmap32 page = NoisePicture(10000, 10000);
  return page;
}

// Page -> separate target (read src, write dst), then in place (read and write one page).
template <class Kernel>
void PageKernel(benchmark::State& state, const Kernel& kernel, bool inPlace) {
  // The target is sized (and its pages faulted in) before timing, so the figures are
  // the kernel's, not the allocator's.
  TBitmap32 work = Page();
  for (auto _ : state) {
    if (inPlace)
      kernel(work, work);
    else
      kernel(Page(), work);
    benchmark::DoNotOptimize(work.Bits());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(10000) * 10000 * 4 * 2);
}

void BM_GreyBitmapPage(benchmark::State& state) {
  PageKernel(state, [](const TBitmap32& s, TBitmap32& d) { GreyBitmap(s, d, 1); },
             state.range(0) != 0);
}
BENCHMARK(BM_GreyBitmapPage)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("in_place")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_ShiftChannelsPage(benchmark::State& state) {
  PageKernel(state, [](const TBitmap32& s, TBitmap32& d) { ShiftChannels(s, d, -12, 30, 5); },
             state.range(0) != 0);
}
BENCHMARK(BM_ShiftChannelsPage)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("in_place")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace tessaro

BENCHMARK_MAIN();
