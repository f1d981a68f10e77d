// BlendRowOver: the vectorised rows give the per-pixel rule's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/blend.h"
#include "image/random.h"

namespace tessaro {
namespace {

// Every source alpha against every master alpha, at row lengths that leave a tail for
// the plain loop, over random colours and page alphas, with runs of opaque and of
// transparent pixels for the kernel's shortcuts.
TEST(BlendRows, EqualThePerPixelRuleForEveryAlpha) {
  TRandom rnd(7);
  for (std::uint32_t master = 0; master <= 255; ++master) {
    for (const int n : {0, 1, 7, 8, 9, 16, 256 + 5}) {
      std::vector<TColor32> src(std::size_t(n) + 256), dst(src.size());
      for (std::size_t i = 0; i < src.size(); ++i) {
        src[i] = (rnd.Next32() & 0x00FFFFFFu) | (TColor32(i & 255) << 24);
        dst[i] = rnd.Next32();
      }
      // Runs of eight opaque and eight transparent pixels, aligned with the kernel's steps.
      for (std::size_t i = 0; i + 16 <= std::size_t(n); i += 32) {
        for (std::size_t k = 0; k < 8; ++k) src[i + k] |= 0xFF000000u;
        for (std::size_t k = 8; k < 16; ++k) src[i + k] &= 0x00FFFFFFu;
      }
      std::vector<TColor32> expect = dst;
      for (int i = 0; i < n; ++i)
        expect[std::size_t(i)] = blend::Combine(src[std::size_t(i)], dst[std::size_t(i)], master, cmBlend);
      blend::BlendRowOver(dst.data(), src.data(), n, master);
      ASSERT_EQ(dst, expect) << "master " << master << ", " << n << " pixels";
    }
  }
  if (!blend::BlendRowUsesAvx2()) GTEST_SKIP() << "no AVX2 on this processor: only the plain loop ran";
}

}  // namespace
}  // namespace tessaro
