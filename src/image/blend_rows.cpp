// BlendRowOver: the cmBlend rule over whole rows, eight pixels at a time with AVX2.
#include <cstdint>
#include <cstring>

#include "image/blend.h"
#include "image/cpu_features.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tessaro::blend {
namespace {

void BlendRowScalar(TColor32* dst, const TColor32* src, int n, std::uint32_t masterAlpha) {
  for (int i = 0; i < n; ++i) dst[i] = BlendOver(src[i], dst[i], SourceWeight(src[i], masterAlpha));
}

#if defined(__x86_64__)
// MulDiv255 on sixteen 16-bit lanes: every product of two bytes plus 128 fits a lane.
__attribute__((target("avx2"))) inline __m256i MulDiv255Avx2(__m256i x, __m256i y) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Four pixels widened to 16-bit channels: BlendOver's sums with a = the pixel's
// weight. A source alpha of 255 makes the alpha lane a + MulDiv255(da, 255 - a), and
// weights 0 and 255 give d and s | opaque, as BlendOver's early returns do.
__attribute__((target("avx2"))) inline __m256i BlendWideAvx2(__m256i s, __m256i d, __m256i master) {
  // Each pixel's alpha word copied to its four lanes.
  const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                          6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
  const __m256i a = MulDiv255Avx2(_mm256_shuffle_epi8(s, spread), master);
  const __m256i na = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  const __m256i alphaLane = _mm256_set1_epi64x(std::int64_t(0x00FF000000000000));
  return _mm256_add_epi16(MulDiv255Avx2(_mm256_or_si256(s, alphaLane), a), MulDiv255Avx2(d, na));
}

// Returns how many pixels it did (a multiple of eight); the caller does the rest.
__attribute__((target("avx2"))) int BlendRowAvx2(TColor32* dst, const TColor32* src, int n,
                                                 std::uint32_t masterAlpha) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i master = _mm256_set1_epi16(std::int16_t(masterAlpha));
  const __m256i opaque = _mm256_set1_epi32(std::int32_t(0xFF000000u));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i alpha = _mm256_and_si256(s, opaque);
    // Runs of opaque pixels at full master alpha replace the page: no need to read it.
    if (masterAlpha == 255 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, opaque)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
      continue;
    }
    if (_mm256_testz_si256(alpha, alpha)) continue;  // all transparent: weights 0
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i lo = BlendWideAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), master);
    const __m256i hi = BlendWideAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), master);
    // Every sum is at most 255: packing does not saturate, and it undoes the unpacking.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}
#endif

}  // namespace

bool BlendRowUsesAvx2() { return CpuHasAvx2(); }

void BlendRowOver(TColor32* dst, const TColor32* src, int n, std::uint32_t masterAlpha) {
  int done = 0;
#if defined(__x86_64__)
  if (CpuHasAvx2()) done = BlendRowAvx2(dst, src, n, masterAlpha);
#endif
  BlendRowScalar(dst + done, src + done, n - done, masterAlpha);
}

}  // namespace tessaro::blend
