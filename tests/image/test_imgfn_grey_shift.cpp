// GreyBitmap and ShiftChannels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "image/image_functions.h"
#include "imgfn_fixtures.h"

namespace tessaro {
namespace {

using testing::AllPixels;
using testing::Noise;
using testing::SamePixels;
using testing::Solid;

// Opaque grey with all three channels at g, the colour every pixel of a GreyBitmap result should
// have.
constexpr TColor32 Grey(int g) {
  return Color32(std::uint8_t(g), std::uint8_t(g), std::uint8_t(g));
}

// Each case gives a conversion type, a solid input and the grey that every output pixel must hold.
// For type 1, full red, green and blue give 76, 149 and 29 on their own, and white gives their sum
// 254 rather than 255, which shows each channel is truncated before the sum. Types 0 and 5 lie
// outside 1 to 4 and give black.
TEST(ImageFnGrey, TablesTruncateEachChannelSeparately) {
  struct Case {
    int type;
    TColor32 in;
    int grey;
  } cases[] = {
      {1, clWhite32, 254}, {2, clWhite32, 254}, {3, clWhite32, 253}, {4, clWhite32, 253},
      {1, Color32(255, 0, 0), 76}, {1, Color32(0, 255, 0), 149}, {1, Color32(0, 0, 255), 29},
      {2, Color32(255, 0, 0), 114}, {3, Color32(0, 0, 255), 60}, {4, Color32(0, 255, 0), 85},
      // 180 * 0.35 is exactly 63; in doubles it is 62.999...
      {2, Color32(0, 180, 0), 63},
      {1, Color32(100, 100, 100), 29 + 58 + 11},
      {0, clWhite32, 0}, {5, Color32(9, 9, 9), 0},
  };
  for (const Case& c : cases) {
    TBitmap32 dst;
    // dst starts empty, so GreyBitmap must size it from the 3 x 2 source.
    GreyBitmap(Solid(3, 2, c.in), dst, c.type);
    EXPECT_TRUE(AllPixels(dst, Grey(c.grey))) << "type " << c.type << " " << std::hex << c.in;
  }
}

// With alpha 3 and a 9 x 9 noise target, the result is the opaque grey 76 of pure red at the
// source's size. It carries the source's DrawMode and StretchFilter, and the source itself is left
// untouched.
TEST(ImageFnGrey, OutputIsOpaqueAndTakesTheSourceProperties) {
  TBitmap32 src = Solid(4, 4, Color32(255, 0, 0, 3));
  src.DrawMode = dmBlend;
  src.StretchFilter = sfLanczos;
  const TBitmap32 before = src;
  TBitmap32 dst = Noise(9, 9, 1);
  GreyBitmap(src, dst, 1);
  EXPECT_TRUE(AllPixels(dst, Grey(76)));
  EXPECT_EQ(dst.DrawMode, dmBlend);
  EXPECT_EQ(dst.StretchFilter, sfLanczos);
  EXPECT_TRUE(SamePixels(src, before));
}

// Source and target are the same bitmap and the noise is partly transparent; the result must match
// a run into a separate target.
TEST(ImageFnGrey, InPlaceMatchesSeparate) {
  TBitmap32 a = Noise(33, 17, 2, /*opaque=*/false);
  TBitmap32 expected;
  GreyBitmap(a, expected, 3);
  GreyBitmap(a, a, 3);
  EXPECT_TRUE(SamePixels(a, expected));
}

// Large pages run in row bands on several threads; processing the page as small
// single-threaded tiles must give the same pixels.
template <class Kernel>
void ExpectBandedEqualsTiled(const Kernel& kernel) {
  // Both sides are multiples of the 100-pixel tile, so the tiles cover the page exactly with no
  // partial tile at the edges.
  const int w = 1500, h = 1400;  // 2.1 million pixels: more than one band
  const TBitmap32 page = Noise(w, h, 3, /*opaque=*/false);
  TBitmap32 whole;
  kernel(page, whole);
  ASSERT_EQ(whole.Width(), w);
  ASSERT_EQ(whole.Height(), h);
  const int tile = 100;
  for (int ty = 0; ty < h; ty += tile)
    for (int tx = 0; tx < w; tx += tile) {
      TBitmap32 in(tile, tile), out;
      for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) in.SetPixel(x, y, page.Pixel(tx + x, ty + y));
      // Each tile is converted on its own, into an empty target that the kernel must size.
      kernel(in, out);
      for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x)
          ASSERT_EQ(out.Pixel(x, y), whole.Pixel(tx + x, ty + y)) << tx + x << "," << ty + y;
    }
}

TEST(ImageFnGrey, BandedPageEqualsTiles) {
  ExpectBandedEqualsTiled([](const TBitmap32& s, TBitmap32& d) { GreyBitmap(s, d, 1); });
}

TEST(ImageFnGrey, EmptyPicture) {
  TBitmap32 dst = Noise(3, 3, 4);
  GreyBitmap(TBitmap32(), dst, 1);
  EXPECT_TRUE(dst.Empty());
}

// Each channel gets its own shift and is clamped to 0 to 255, and alpha comes out 255. For example
// 250 + 10 clamps to 255 and 5 - 10 clamps to 0, and INT_MAX or INT_MIN must clamp rather than
// wrap.
TEST(ImageFnShift, ChannelsShiftAndClamp) {
  struct Case {
    TColor32 in;
    int dR, dG, dB;
    TColor32 out;
  } cases[] = {
      {Color32(10, 20, 30, 0), 0, 0, 0, Color32(10, 20, 30)},
      {Color32(250, 5, 128), 10, -10, 0, Color32(255, 0, 128)},
      {Color32(100, 100, 100), -100, 155, -101, Color32(0, 255, 0)},
      {Color32(1, 2, 3), INT_MAX, INT_MIN, 300, Color32(255, 0, 255)},
      {Color32(200, 200, 200), -256, 256, -1, Color32(0, 255, 199)},
  };
  for (const Case& c : cases) {
    TBitmap32 dst;
    ShiftChannels(Solid(2, 3, c.in), dst, c.dR, c.dG, c.dB);
    EXPECT_TRUE(AllPixels(dst, c.out)) << c.dR << " " << c.dG << " " << c.dB;
  }
}

// Every byte in every channel, shifted by amounts around the clamps, against the rule
// pixel by pixel: the four-pixel kernel and the row tails must both follow it.
TEST(ImageFnShift, EveryByteFollowsTheRule) {
  const int shifts[] = {INT_MIN, -256, -255, -200, -1, 0, 1, 77, 255, 256, INT_MAX};
  // The reference sums in 64 bits so that adding INT_MAX or INT_MIN to a byte cannot overflow.
  auto clampByte = [](std::int64_t v) { return std::uint32_t(std::clamp<std::int64_t>(v, 0, 255)); };
  // Width 256 puts all 256 bytes on one row; width 7 needs 37 rows to hold them.
  for (const int width : {256, 7}) {  // 7: rows end in a tail of three pixels
    TBitmap32 src(width, (256 + width - 1) / width);
    for (int i = 0; i < src.Width() * src.Height(); ++i)
      src.ScanLine(i / width)[i % width] = Color32(i % 256, (i * 7 + 3) % 256, (255 - i % 256), (i * 13) % 256);
    for (const int d : shifts) {
      // dB is 5 when d is INT_MIN because negating INT_MIN would overflow int.
      const int dR = d, dG = -d / 2, dB = d == INT_MIN ? 5 : -d;
      SCOPED_TRACE("width " + std::to_string(width) + ", shift " + std::to_string(d));
      TBitmap32 dst;
      ShiftChannels(src, dst, dR, dG, dB);
      int wrong = 0;
      for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < width; ++x) {
          const TColor32 c = src.ScanLine(y)[x];
          const TColor32 expected = 0xFF000000u | (clampByte(std::int64_t((c >> 16) & 0xFF) + dR) << 16) |
                                    (clampByte(std::int64_t((c >> 8) & 0xFF) + dG) << 8) |
                                    clampByte(std::int64_t(c & 0xFF) + dB);
          wrong += dst.ScanLine(y)[x] != expected;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(ImageFnShift, InPlaceMatchesSeparate) {
  TBitmap32 a = Noise(31, 19, 5, /*opaque=*/false);
  TBitmap32 expected;
  ShiftChannels(a, expected, -20, 7, 40);
  ShiftChannels(a, a, -20, 7, 40);
  EXPECT_TRUE(SamePixels(a, expected));
}

TEST(ImageFnShift, BandedPageEqualsTiles) {
  ExpectBandedEqualsTiled(
      [](const TBitmap32& s, TBitmap32& d) { ShiftChannels(s, d, -30, 12, 200); });
}

}  // namespace
}  // namespace tessaro
