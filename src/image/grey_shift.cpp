// Whole-page table kernels: grey conversion and channel shifts. Each builds its
// 256-entry tables once, then makes one pass over the rows (in bands over the cores),
// reading a pixel and writing it once.
#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/image_functions_internal.h"
#include "image/image_functions.h"

namespace tessaro {

namespace {

// Grey weights in ten-thousandths, so that trunc(i * weight) is exact: in doubles
// 180 * 0.35 is 62.999... and would lose a grey level.
constexpr int kGreyWeights[4][3] = {
    {2990, 5870, 1140},  // 1
    {4500, 3500, 2000},  // 2
    {3588, 4020, 2392},  // 3
    {3330, 3340, 3330},  // 4
};

// dst takes src's size and drawing properties unless it is src; then the kernel runs
// src -> dst row by row (in place when aliased: every pixel is read before written).
template <class RowFn>
void MapRows(const TBitmap32& src, TBitmap32& dst, const RowFn& mapRow) {
  if (&src != &dst) {
    imgfn::CopyDrawingProperties(src, dst);
    dst.SetSize(src.Width(), src.Height());
  }
  const int width = dst.Width();
  imgfn::ForEachRowBand(width, dst.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) mapRow(src.ScanLine(y), dst.ScanLine(y), width);
  });
}

template <class PixelFn>
void MapPixels(const TBitmap32& src, TBitmap32& dst, const PixelFn& map) {
  MapRows(src, dst, [&](const TColor32* s, TColor32* d, int width) {
    for (int x = 0; x < width; ++x) d[x] = map(s[x]);
  });
}

}  // namespace

void GreyBitmap(const TBitmap32& src, TBitmap32& dst, int type) {
  std::array<std::uint32_t, 256> tr{}, tg{}, tb{};
  if (type >= 1 && type <= 4) {
    const int* w = kGreyWeights[type - 1];
    for (int i = 0; i < 256; ++i) {
      tr[i] = std::uint32_t(i * w[0] / 10000);
      tg[i] = std::uint32_t(i * w[1] / 10000);
      tb[i] = std::uint32_t(i * w[2] / 10000);
    }
  }
  // The weights sum to 1 and each product is truncated, so g stays within 0..255.
  MapPixels(src, dst, [&](TColor32 c) {
    const std::uint32_t g = tr[(c >> 16) & 0xFF] + tg[(c >> 8) & 0xFF] + tb[c & 0xFF];
    return 0xFF000000u | (g * 0x010101u);
  });
}

void ShiftChannels(const TBitmap32& src, TBitmap32& dst, int dR, int dG, int dB) {
  // Any shift beyond a full byte clamps alike; bounding it keeps i + d from overflowing.
  dR = std::clamp(dR, -256, 256);
  dG = std::clamp(dG, -256, 256);
  dB = std::clamp(dB, -256, 256);
  std::array<std::uint32_t, 256> tr, tg, tb;
  for (int i = 0; i < 256; ++i) {
    tr[i] = std::uint32_t(ClampByte(i + dR)) << 16;
    tg[i] = std::uint32_t(ClampByte(i + dG)) << 8;
    tb[i] = std::uint32_t(ClampByte(i + dB));
  }
  const auto shift = [&](TColor32 c) {
    return 0xFF000000u | tr[(c >> 16) & 0xFF] | tg[(c >> 8) & 0xFF] | tb[c & 0xFF];
  };
#if defined(__SSE2__)
  // Four pixels at a time: a byte plus a shift, clamped, is a saturating add of the
  // shift's positive part and a saturating subtraction of its negative part (a shift
  // of 256 saturates as 255 does).
  auto part = [](int d) { return std::uint32_t(std::clamp(d, 0, 255)); };
  const std::uint32_t up = (part(dR) << 16) | (part(dG) << 8) | part(dB);
  const std::uint32_t down = (part(-dR) << 16) | (part(-dG) << 8) | part(-dB);
  const __m128i add = _mm_set1_epi32(int(up)), sub = _mm_set1_epi32(int(down));
  const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
  MapRows(src, dst, [&](const TColor32* s, TColor32* d, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                       _mm_or_si128(_mm_subs_epu8(_mm_adds_epu8(v, add), sub), alpha));
    }
    for (; x < width; ++x) d[x] = shift(s[x]);
  });
#else
  MapPixels(src, dst, shift);
#endif
}

}  // namespace tessaro
