#include "image/stretch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "image/cpu_features.h"

namespace tessaro {

namespace {

double Sinc(double x) {
  if (x == 0.0) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

// Kernel value at distance x (in source pixels of the kernel's own scale).
double KernelValue(TStretchFilter f, double x) {
  x = std::fabs(x);
  switch (f) {
    case sfDraft:  // box
      return x < 0.5 ? 1.0 : (x == 0.5 ? 0.5 : 0.0);
    case sfLinear:
      return x < 1.0 ? 1.0 - x : 0.0;
    case sfCosine:
      return x < 1.0 ? (std::cos(std::numbers::pi * x) + 1.0) / 2.0 : 0.0;
    case sfSpline:  // cubic B-spline
      if (x < 1.0) return (3.0 * x * x * x - 6.0 * x * x + 4.0) / 6.0;
      if (x < 2.0) {
        const double t = 2.0 - x;
        return t * t * t / 6.0;
      }
      return 0.0;
    case sfLanczos:
      return x < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
    case sfMitchell: {  // B = C = 1/3
      constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
      if (x < 1.0)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
      if (x < 2.0)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                (8 * B + 24 * C)) / 6.0;
      return 0.0;
    }
    case sfNearest:
    default:
      return 0.0;
  }
}

double KernelRadius(TStretchFilter f) {
  switch (f) {
    case sfDraft: return 0.5;
    case sfLinear:
    case sfCosine: return 1.0;
    case sfSpline:
    case sfMitchell: return 2.0;
    case sfLanczos: return 3.0;
    default: return 0.5;
  }
}

// Contributions of source pixels to a run of destination pixels: destination pixel j
// takes Count(j) weights, for the source pixels first[j], first[j] + 1, ..., in 1/16384
// summing to exactly 16384. Flat arrays: no allocation per pixel.
struct Contribs {
  std::vector<int> first;
  std::vector<std::size_t> start;  // weights of j: [start[j], start[j + 1])
  std::vector<std::int32_t> weights;

  std::size_t Size() const { return first.size(); }
  int Count(std::size_t j) const { return int(start[j + 1] - start[j]); }
  const std::int32_t* Weights(std::size_t j) const { return weights.data() + start[j]; }
  void Add(int f) {
    first.push_back(f);
    start.push_back(weights.size());
  }
};

Contribs MakeContribs(int srcLo, int srcLen, int dstLen, int visLo, int visHi, TStretchFilter f) {
  Contribs out;
  out.first.reserve(std::size_t(visHi - visLo));
  out.start.reserve(std::size_t(visHi - visLo) + 1);
  out.start.push_back(0);
  const auto single = [&](int i) {
    out.weights.push_back(16384);
    out.Add(srcLo + i);
  };
  const double scale = double(srcLen) / double(dstLen);
  const double stretch = std::max(scale, 1.0);  // widen the kernel when shrinking
  const double radius = KernelRadius(f) * stretch;
  out.weights.reserve(std::size_t(visHi - visLo) * (std::size_t(2 * radius) + 3));
  std::vector<double> w, folded;
  for (int j = visLo; j < visHi; ++j) {
    const double centre = (j + 0.5) * scale - 0.5;  // in source coordinates of the rect
    if (f == sfNearest) {
      single(std::clamp(int(std::floor((j + 0.5) * scale)), 0, srcLen - 1));
      continue;
    }
    const int lo = int(std::floor(centre - radius)) + 1;
    const int hi = int(std::ceil(centre + radius)) - 1;
    w.clear();
    double sum = 0.0;
    for (int i = std::min(lo, int(std::floor(centre))); i <= std::max(hi, int(std::ceil(centre))); ++i) {
      const double v = KernelValue(f, (i - centre) / stretch);
      w.push_back(v);
      sum += v;
    }
    const int start = std::min(lo, int(std::floor(centre)));
    if (sum <= 0.0) {  // degenerate kernel sample: fall back to the nearest pixel
      single(std::clamp(int(std::lround(centre)), 0, srcLen - 1));
      continue;
    }
    // Pixels outside the rectangle replicate its border: fold their weight inwards.
    const int fmin = std::clamp(start, 0, srcLen - 1);
    const int fmax = std::clamp(start + int(w.size()) - 1, 0, srcLen - 1);
    folded.assign(std::size_t(fmax - fmin + 1), 0.0);
    for (std::size_t k = 0; k < w.size(); ++k) {
      const int i = std::clamp(start + int(k), 0, srcLen - 1);
      folded[std::size_t(i - fmin)] += w[k] / sum;
    }
    const std::size_t base = out.weights.size();
    std::int32_t total = 0;
    std::size_t biggest = 0;
    for (std::size_t k = 0; k < folded.size(); ++k) {
      const std::int32_t q = std::int32_t(std::lround(folded[k] * 16384.0));
      out.weights.push_back(q);
      total += q;
      if (folded[k] > folded[biggest]) biggest = k;
    }
    out.weights[base + biggest] += 16384 - total;  // exact unit sum: constant stays constant
    // Taps that weigh nothing (a kernel's zeros, as every tap but the centre of an
    // unscaled Lanczos axis) cost a multiplication each and add nothing: dropped from
    // both ends, the sums are the same.
    std::size_t lead = 0;
    while (lead + 1 < folded.size() && out.weights[base + lead] == 0) ++lead;
    std::size_t end = out.weights.size();
    while (end > base + lead + 1 && out.weights[end - 1] == 0) --end;
    out.weights.resize(end);
    out.weights.erase(out.weights.begin() + std::ptrdiff_t(base),
                      out.weights.begin() + std::ptrdiff_t(base + lead));
    out.Add(srcLo + fmin + int(lead));
  }
  return out;
}

inline std::uint32_t ClampChannel(std::int64_t v) {
  // v carries 28 fraction bits (two passes of 14)
  v = (v + (std::int64_t(1) << 27)) >> 28;
  return std::uint32_t(std::clamp<std::int64_t>(v, 0, 255));
}

// The horizontal pass over one source row p (pixel 0 of p is source pixel 0): four
// channel sums in 1/16384 per destination pixel into o.
void HorizontalRowScalar(const std::uint8_t* p, const Contribs& xs, std::int32_t* o) {
  for (std::size_t j = 0; j < xs.Size(); ++j) {
    const std::int32_t* w = xs.Weights(j);
    const int n = xs.Count(j);
    std::int32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    const std::uint8_t* q = p + std::size_t(xs.first[j]) * 4;
    for (int k = 0; k < n; ++k, q += 4) {
      s0 += q[0] * w[k];
      s1 += q[1] * w[k];
      s2 += q[2] * w[k];
      s3 += q[3] * w[k];
    }
    o[4 * j] = s0;
    o[4 * j + 1] = s1;
    o[4 * j + 2] = s2;
    o[4 * j + 3] = s3;
  }
}

// Destination pixel j of the vertical pass: rows holds the horizontal sums of the n
// source rows it takes, stride channel sums apart.
TColor32 VerticalPixel(const std::int32_t* rows, std::size_t stride, const std::int32_t* w, int n,
                       std::size_t j) {
  std::int64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  for (int k = 0; k < n; ++k) {
    const std::int32_t* q = rows + std::size_t(k) * stride + 4 * j;
    const std::int64_t wk = w[k];
    s0 += q[0] * wk;
    s1 += q[1] * wk;
    s2 += q[2] * wk;
    s3 += q[3] * wk;
  }
  return (ClampChannel(s3) << 24) | (ClampChannel(s2) << 16) | (ClampChannel(s1) << 8) |
         ClampChannel(s0);
}

#if defined(__x86_64__)
// The horizontal weights as _mm256_madd_epi16 takes them: per destination pixel, groups
// of four taps, each 16 int16 (w0 w1 four times, then w2 w3 four times) against the
// four pixels' bytes reordered to b0 b1 g0 g1 r0 r1 a0 a1 | b2 b3 ... Taps past the
// pixel's count weigh 0, so a group may read up to three pixels past its last tap.
struct WideWeights {
  std::vector<int> first;          // relative to the first source pixel read
  std::vector<std::size_t> group;  // groups of j: [group[j], group[j + 1])
  std::vector<std::int16_t> w;
  int readLen = 0;  // pixels a row must provide, padding included
};

// False where a weight does not fit int16: the plain horizontal pass runs instead.
bool WidenWeights(const Contribs& xs, int xLo, WideWeights& out) {
  out.group.assign(1, 0);
  for (std::size_t j = 0; j < xs.Size(); ++j) {
    const int n = xs.Count(j);
    const std::int32_t* wj = xs.Weights(j);
    for (int k = 0; k < n; ++k)
      if (wj[k] < INT16_MIN || wj[k] > INT16_MAX) return false;
    const int groups = (n + 3) / 4;
    for (int g = 0; g < groups; ++g)
      for (int half = 0; half < 2; ++half) {
        const int k = 4 * g + 2 * half;
        const std::int16_t a = k < n ? std::int16_t(wj[k]) : 0;
        const std::int16_t b = k + 1 < n ? std::int16_t(wj[k + 1]) : 0;
        for (int c = 0; c < 4; ++c) {
          out.w.push_back(a);
          out.w.push_back(b);
        }
      }
    out.first.push_back(xs.first[j] - xLo);
    out.group.push_back(out.group.back() + std::size_t(groups));
    out.readLen = std::max(out.readLen, out.first.back() + 4 * groups);
  }
  return true;
}

// Channel sums go to the vertical pass as doubles: every sum and product of the two
// passes is an integer below 2^42 (bytes times weights of 1/16384 whose magnitudes
// add up to less than two, twice), which a double holds exactly, so the arithmetic is
// the integer one, with one multiply-add per channel instead of two 64-bit products.
__attribute__((target("avx2,fma"))) void HorizontalRowAvx2(const std::uint8_t* p,
                                                           const WideWeights& ww, double* o) {
  const __m128i order = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  for (std::size_t j = 0; j < ww.first.size(); ++j) {
    const std::uint8_t* q = p + std::size_t(ww.first[j]) * 4;
    const std::int16_t* w = ww.w.data() + ww.group[j] * 16;
    __m256i acc = _mm256_setzero_si256();
    for (std::size_t g = ww.group[j]; g < ww.group[j + 1]; ++g, q += 16, w += 16) {
      const __m128i px = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), order);
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_cvtepu8_epi16(px),
                                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w))));
    }
    _mm256_storeu_pd(o + 4 * j, _mm256_cvtepi32_pd(_mm_add_epi32(_mm256_castsi256_si128(acc),
                                                                 _mm256_extracti128_si256(acc, 1))));
  }
}

// One pixel's four channels from sums already scaled by 2^-28 and raised by 1/2:
// truncation is rounding down for every sum that is not below zero, and the packs
// saturate the rest, below zero and above 255, as ClampChannel clamps.
__attribute__((target("avx2,fma"))) inline __m128i FinishPixelAvx2(__m256d v) {
  return _mm256_cvttpd_epi32(v);
}

// One destination row of vw pixels, as VerticalPixel makes each: one pixel's four
// channel sums per vector, eight pixels at a time. Weights come scaled by 2^-28, a
// power of two, so every product and sum stays exact, fused or not.
__attribute__((target("avx2,fma"))) void VerticalRowAvx2(const double* const* rows,
                                                         const double* w, int n, std::size_t vw,
                                                         TColor32* out) {
  const __m256d half = _mm256_set1_pd(0.5);
  std::size_t j = 0;
  for (; j + 8 <= vw; j += 8) {
    __m256d acc[8];
    for (int c = 0; c < 8; ++c) acc[c] = half;
    for (int k = 0; k < n; ++k) {
      const __m256d wk = _mm256_set1_pd(w[k]);
      const double* r = rows[k] + 4 * j;
      for (int c = 0; c < 8; ++c) acc[c] = _mm256_fmadd_pd(_mm256_loadu_pd(r + 4 * c), wk, acc[c]);
    }
    for (int h = 0; h < 2; ++h) {
      const __m128i lo = _mm_packus_epi32(FinishPixelAvx2(acc[4 * h]), FinishPixelAvx2(acc[4 * h + 1]));
      const __m128i hi = _mm_packus_epi32(FinishPixelAvx2(acc[4 * h + 2]), FinishPixelAvx2(acc[4 * h + 3]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j + 4 * h), _mm_packus_epi16(lo, hi));
    }
  }
  for (; j < vw; ++j) {
    __m256d acc = half;
    for (int k = 0; k < n; ++k)
      acc = _mm256_fmadd_pd(_mm256_loadu_pd(rows[k] + 4 * j), _mm256_set1_pd(w[k]), acc);
    const __m128i q = FinishPixelAvx2(acc);
    out[j] = TColor32(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(q, q), _mm_setzero_si128())));
  }
}
#endif

// One axis's weights, made once for each size: the cells of a mosaic resample the
// same sizes thousands of times. Relative to the source rectangle's first pixel, so
// cells at different places share them.
struct AxisWeights {
  Contribs contribs;
#if defined(__x86_64__)
  WideWeights wide;
  bool hasWide = false;
  std::vector<double> scaled;  // the weights times 2^-28, for the vertical kernel
#endif
};

struct AxisKey {
  int srcLen, dstLen, visLo, visHi;
  TStretchFilter filter;
  bool wide;
  bool operator==(const AxisKey&) const = default;
};

std::shared_ptr<const AxisWeights> MakeAxisWeights(const AxisKey& key) {
  auto axis = std::make_shared<AxisWeights>();
  axis->contribs = MakeContribs(0, key.srcLen, key.dstLen, key.visLo, key.visHi, key.filter);
#if defined(__x86_64__)
  const Contribs& c = axis->contribs;
  if (key.wide)
    axis->hasWide = WidenWeights(c, *std::min_element(c.first.begin(), c.first.end()), axis->wide);
  else
    for (const std::int32_t w : c.weights) axis->scaled.push_back(std::ldexp(double(w), -28));
#endif
  return axis;
}

// A few recent axes per thread, the latest first: a resampling takes two, and each
// thread draws its own cells, so no lock.
std::shared_ptr<const AxisWeights> CachedAxisWeights(const AxisKey& key) {
  constexpr std::size_t kKept = 8;
  thread_local std::vector<std::pair<AxisKey, std::shared_ptr<const AxisWeights>>> kept;
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (kept[i].first == key) {
      std::rotate(kept.begin(), kept.begin() + std::ptrdiff_t(i), kept.begin() + std::ptrdiff_t(i) + 1);
      return kept.front().second;
    }
  std::shared_ptr<const AxisWeights> made = MakeAxisWeights(key);
  if (kept.size() == kKept) kept.pop_back();
  kept.insert(kept.begin(), {key, made});
  return made;
}

}  // namespace

bool StretchUsesAvx2() { return CpuHasAvx2Fma(); }

void StretchResample(const TBitmap32& src, const TRect& srcRect, int dstW, int dstH,
                     const TRect& visible, TStretchFilter filter, TBitmap32& out,
                     TStretchKernel kernel) {
  if (srcRect.IsEmpty() || dstW <= 0 || dstH <= 0) {
    out.SetSize(visible.Width(), visible.Height());
    return;
  }
  out.SetSizeForOverwrite(visible.Width(), visible.Height());  // every pixel is written below
  if (out.Empty()) return;
  const bool avx2 = kernel == TStretchKernel::Best && CpuHasAvx2Fma();
  const std::shared_ptr<const AxisWeights> xAxis = CachedAxisWeights(
      {srcRect.Width(), dstW, visible.Left, visible.Right, filter, avx2});
  const std::shared_ptr<const AxisWeights> yAxis = CachedAxisWeights(
      {srcRect.Height(), dstH, visible.Top, visible.Bottom, filter, false});
  const Contribs& xs = xAxis->contribs;
  const Contribs& ys = yAxis->contribs;

  const std::size_t vw = std::size_t(visible.Width());
  const std::size_t stride = vw * 4;  // channel sums of one source row
#if defined(__x86_64__)
  if (avx2 && xAxis->hasWide) {
    const WideWeights& ww = xAxis->wide;
    const int xLo = srcRect.Left + *std::min_element(xs.first.begin(), xs.first.end());
    // A copy of the pixels read, with zeros past the last: the padding taps may read
    // beyond the rectangle and the bitmap.
    const std::size_t used = std::size_t(srcRect.Right - xLo);
    std::vector<std::uint8_t> line(std::max(std::size_t(ww.readLen), used) * 4, 0);
    // Source rows pass horizontally into a ring of as many rows as one destination
    // row takes, each once, just before the rows that need it: the sums stay in the
    // cache instead of a buffer of the whole height.
    int ringRows = 1;
    for (std::size_t y = 0; y < ys.Size(); ++y) ringRows = std::max(ringRows, ys.Count(y));
    const std::unique_ptr<double[]> ring(new double[std::size_t(ringRows) * stride]);
    std::vector<int> held(std::size_t(ringRows), -1);  // the source row in each place
    std::vector<const double*> taps(std::size_t(ringRows), nullptr);
    for (int y = 0; y < out.Height(); ++y) {
      const int first = srcRect.Top + ys.first[std::size_t(y)];
      const int n = ys.Count(std::size_t(y));
      for (int k = 0; k < n; ++k) {
        const int row = first + k;
        const std::size_t place = std::size_t(row % ringRows);
        double* sums = &ring[place * stride];
        if (held[place] != row) {
          std::memcpy(line.data(), src.ScanLine(row) + xLo, used * 4);
          HorizontalRowAvx2(line.data(), ww, sums);
          held[place] = row;
        }
        taps[std::size_t(k)] = sums;
      }
      VerticalRowAvx2(taps.data(), yAxis->scaled.data() + ys.start[std::size_t(y)], n, vw,
                      out.ScanLine(y));
    }
    return;
  }
#endif
  // The plain kernel: the horizontal pass over every source row the vertical pass
  // needs, then the vertical pass. Every row it reads is written whole: no zero fill.
  int rowLo = src.Height(), rowHi = -1;
  for (std::size_t y = 0; y < ys.Size(); ++y) {
    rowLo = std::min(rowLo, srcRect.Top + ys.first[y]);
    rowHi = std::max(rowHi, srcRect.Top + ys.first[y] + ys.Count(y) - 1);
  }
  const std::unique_ptr<std::int32_t[]> rows(new std::int32_t[std::size_t(rowHi - rowLo + 1) * stride]);
  for (int y = rowLo; y <= rowHi; ++y)
    HorizontalRowScalar(reinterpret_cast<const std::uint8_t*>(src.ScanLine(y) + srcRect.Left), xs,
                        &rows[std::size_t(y - rowLo) * stride]);
  for (int y = 0; y < out.Height(); ++y) {
    const std::int32_t* r = &rows[std::size_t(srcRect.Top + ys.first[std::size_t(y)] - rowLo) * stride];
    const std::int32_t* w = ys.Weights(std::size_t(y));
    const int n = ys.Count(std::size_t(y));
    TColor32* orow = out.ScanLine(y);
    for (std::size_t j = 0; j < vw; ++j) orow[j] = VerticalPixel(r, stride, w, n, j);
  }
}

}  // namespace tessaro
