// StretchBitmap, ResampleBitmap, FitPreview, CopyFlipped and CropToAspect.
#include <gtest/gtest.h>

#include <cmath>

#include "image/halftone.h"
#include "image/image_functions.h"
#include "image/random.h"
#include "imgfn_fixtures.h"

namespace tessaro {
namespace {

using testing::AllPixels;
using testing::MeanByte;
using testing::Noise;
using testing::SamePixels;
using testing::Solid;

// Width and height pair for the size tables below.
struct Size {
  int w, h;
};

// ---- StretchBitmap -------------------------------------------------------------------

TEST(ImageFnResample, StretchBitmapIsAnOpaquePictureCopy) {
  // Alpha 7 in, alpha 255 out: the picture's alpha plays no part.
  const TBitmap32 src = Solid(30, 20, Color32(10, 200, 40, 7));
  // Sizes that keep, shrink, enlarge and reduce to one pixel, each of which must reproduce the
  // solid colour with alpha 255.
  for (Size s : {Size{30, 20}, Size{7, 3}, Size{61, 45}, Size{1, 1}, Size{200, 9}}) {
    TBitmap32 dst;
    StretchBitmap(src, dst, s.w, s.h);
    EXPECT_EQ(dst.Width(), s.w);
    EXPECT_EQ(dst.Height(), s.h);
    EXPECT_TRUE(AllPixels(dst, Color32(10, 200, 40))) << s.w << "x" << s.h;
  }
}

// An empty source still yields a target of the asked size, filled with opaque black; a negative
// width leaves the target empty.
TEST(ImageFnResample, StretchBitmapOfNothingIsDefined) {
  TBitmap32 dst = Noise(5, 5, 1);
  StretchBitmap(TBitmap32(), dst, 4, 3);
  EXPECT_EQ(dst.Width(), 4);
  EXPECT_TRUE(AllPixels(dst, clBlack32));
  StretchBitmap(Solid(3, 3, clWhite32), dst, -2, 3);
  EXPECT_TRUE(dst.Empty());
}

// Source and target are one bitmap; the result must match a separate target.
TEST(ImageFnResample, StretchBitmapInPlace) {
  TBitmap32 a = Noise(40, 30, 2);
  TBitmap32 expected;
  StretchBitmap(a, expected, 17, 11);
  StretchBitmap(a, a, 17, 11);
  EXPECT_TRUE(SamePixels(a, expected));
}

// ---- ResampleBitmap ------------------------------------------------------------------

TEST(ImageFnResample, ResampleChoosesSplineFromTwiceTheSizeOnEitherAxis) {
  // Spline is chosen when the target is at least twice the source on either axis. 200 of 100 wide
  // qualifies even though the height only grows to 150, and 256 wide qualifies even with a height
  // of 10, but 199 x 199 does not.
  struct Case {
    Size src, dst;
    bool spline;
  } cases[] = {
      {{100, 100}, {200, 150}, true},  {{100, 100}, {150, 200}, true},
      {{100, 100}, {199, 199}, false}, {{100, 100}, {50, 50}, false},
      {{100, 100}, {256, 10}, true},   {{256, 256}, {256, 256}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResampleUsesSpline(c.src.w, c.src.h, c.dst.w, c.dst.h), c.spline);
    // src is not const because the spline path sets its StretchFilter to sfSpline, which the check
    // below reads.
    TBitmap32 src = Noise(c.src.w, c.src.h, 3);
    TBitmap32 dst;
    ResampleBitmap(src, dst, c.dst.w, c.dst.h);
    ASSERT_EQ(dst.Width(), c.dst.w);
    ASSERT_EQ(dst.Height(), c.dst.h);
    // The spline path marks its source; the halftone path is exactly HalftoneResize.
    EXPECT_EQ(src.StretchFilter, c.spline ? sfSpline : sfNearest);
    if (!c.spline) {
      TBitmap32 halftone;
      HalftoneResize(src, halftone, c.dst.w, c.dst.h);
      EXPECT_TRUE(SamePixels(dst, halftone));
    }
  }
}

// Equal sizes copy the picture as it is, alpha included, replacing the target's 3 x 3 pixels.
TEST(ImageFnResample, ResampleSameSizeIsACopy) {
  TBitmap32 src = Noise(256, 256, 4, /*opaque=*/false);
  TBitmap32 dst(3, 3);
  ResampleBitmap(src, dst, 256, 256);
  EXPECT_TRUE(SamePixels(dst, src));
}

// An empty source, a zero target side or a negative one must leave the target's size and pixels as
// they were.
TEST(ImageFnResample, ResampleWithoutASizeLeavesDstAlone) {
  struct Case {
    Size src;
    int w, h;
  } cases[] = {{{0, 0}, 10, 10}, {{10, 10}, 0, 10}, {{10, 10}, 10, 0}, {{10, 10}, -5, 10}};
  for (const Case& c : cases) {
    TBitmap32 src = Noise(c.src.w, c.src.h, 5);
    const TBitmap32 before = Noise(6, 4, 6);
    TBitmap32 dst = before;
    ResampleBitmap(src, dst, c.w, c.h);
    EXPECT_TRUE(SamePixels(dst, before)) << c.w << "x" << c.h;
  }
}

TEST(ImageFnResample, ResampleCopiesEvenFromABlendSource) {
  // A blend source drawn over a fresh dst would depend on what dst held; the resample
  // is a copy on both paths, and the source's DrawMode is left as it was.
  for (Size s : {Size{40, 40}, Size{12, 12}}) {
    // Width 40 is twice the 20-pixel source and takes the spline path; 12 takes the halftone path.
    TBitmap32 opaque = Noise(20, 20, 7, /*opaque=*/false);
    TBitmap32 blend = opaque;
    blend.DrawMode = dmBlend;
    // MasterAlpha 90 would scale a blended draw, so any blending would show as a difference from
    // a.
    blend.MasterAlpha = 90;
    TBitmap32 a = Noise(s.w, s.h, 8), b = Noise(s.w, s.h, 9);
    ResampleBitmap(opaque, a, s.w, s.h);
    ResampleBitmap(blend, b, s.w, s.h);
    EXPECT_TRUE(SamePixels(a, b)) << s.w;
    EXPECT_EQ(blend.DrawMode, dmBlend);
  }
}

// 50 x 30 is twice the 25 x 15 source on both axes and takes the spline path; 13 x 29 falls short
// of twice on both and takes the halftone path. The separate run reads a copy because the spline
// path sets its source's StretchFilter.
TEST(ImageFnResample, ResampleInPlaceMatchesASeparateTarget) {
  for (Size s : {Size{50, 30}, Size{13, 29}}) {
    TBitmap32 src = Noise(25, 15, 10);
    TBitmap32 expected;
    TBitmap32 copy = src;
    ResampleBitmap(copy, expected, s.w, s.h);
    ResampleBitmap(src, src, s.w, s.h);
    EXPECT_TRUE(SamePixels(src, expected)) << s.w;
  }
}

// ---- FitPreview ------------------------------------------------------------------------

TEST(ImageFnResample, FitPreviewTakesTheLargestFittingSize) {
  // Each case gives the picture size, the frame and the size of the result, scaled by the smaller
  // of the two frame-to-picture ratios. 400 x 300 in 100 x 100 takes 0.25 and gives 100 x 75, and
  // 98 x 1000 gives 98 * 64 / 1000 = 6.27, truncated to 6. When one side would be 0, as with 1000
  // x 1 in 64 x 64 or a frame of no width, both sides are 0.
  struct Case {
    Size src;
    TRect frame;
    Size expected;
  } cases[] = {
      {{400, 300}, MakeRect(0, 0, 100, 100), {100, 75}},
      {{300, 400}, MakeRect(0, 0, 100, 100), {75, 100}},
      {{400, 300}, MakeRect(10, 20, 210, 170), {200, 150}},
      {{10, 10}, MakeRect(0, 0, 512, 512), {512, 512}},
      // In doubles 49 * (64 / 49) truncates to 63.
      {{49, 49}, MakeRect(0, 0, 64, 64), {64, 64}},
      {{98, 1000}, MakeRect(0, 0, 64, 64), {6, 64}},
      {{1000, 1}, MakeRect(0, 0, 64, 64), {0, 0}},
      {{40, 30}, MakeRect(5, 5, 5, 50), {0, 0}},
  };
  for (const Case& c : cases) {
    TBitmap32 dst = Noise(3, 3, 11);
    FitPreview(Solid(c.src.w, c.src.h, Color32(1, 2, 3, 0)), dst, c.frame);
    EXPECT_EQ(dst.Width(), c.expected.w) << c.src.w << "x" << c.src.h;
    EXPECT_EQ(dst.Height(), c.expected.h) << c.src.w << "x" << c.src.h;
    // Alpha 0 in the source comes out as 255.
    EXPECT_TRUE(AllPixels(dst, Color32(1, 2, 3)));
  }
}

TEST(ImageFnResample, FitPreviewOfAnEmptyPictureLeavesDstAlone) {
  const TBitmap32 before = Noise(5, 4, 12);
  TBitmap32 dst = before;
  FitPreview(TBitmap32(), dst, MakeRect(0, 0, 64, 64));
  EXPECT_TRUE(SamePixels(dst, before));
}

// ---- CopyFlipped -----------------------------------------------------------------------

TEST(ImageFnResample, CopyFlippedMirrors) {
  // 3 x 2, pixel value = 10 * y + x.
  TBitmap32 src(3, 2);
  // Raw values 10 * y + x with no alpha make each pixel's origin readable in the expected rows.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) src.SetPixel(x, y, TColor32(10 * y + x));
  src.DrawMode = dmBlend;
  struct Case {
    bool h, v;
    TColor32 expected[6];
  } cases[] = {
      {false, false, {0, 1, 2, 10, 11, 12}},
      {true, false, {2, 1, 0, 12, 11, 10}},
      {false, true, {10, 11, 12, 0, 1, 2}},
      {true, true, {12, 11, 10, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    TBitmap32 dst;
    CopyFlipped(src, dst, c.h, c.v);
    TBitmap32 inPlace = src;
    // The same flip done in place must give the same pixels as the separate target.
    CopyFlipped(inPlace, inPlace, c.h, c.v);
    ASSERT_EQ(dst.Width(), 3);
    ASSERT_EQ(dst.Height(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dst.Pixel(i % 3, i / 3), c.expected[i]);
    EXPECT_TRUE(SamePixels(inPlace, dst));
    // The separate target takes the source's dmBlend.
    EXPECT_EQ(dst.DrawMode, dmBlend);
  }
}

// ---- CropToAspect ----------------------------------------------------------------------

TEST(ImageFnResample, CropToAspectKeepsTheCentrePlusOnePixel) {
  // The crop is centred, and the result is one pixel larger each way than the cut rectangle. 400 x
  // 300 at 1:1 cuts 300 wide from (400 - 300) div 2 = 50, so 50..350, and yields 301 x 301; 640 x
  // 480 at 16:9 cuts 640 * 9 / 16 = 360 rows from 60. When the picture already has the ratio, the
  // rectangle is one pixel smaller instead and the result keeps the source size. A one-pixel width
  // stays 1.
  struct Case {
    Size src;
    int a, b;
    TRect from;  // the source rectangle that is halftone-copied
    Size result;
  } cases[] = {
      {{400, 300}, 1, 1, MakeRect(50, 0, 350, 300), {301, 301}},
      {{300, 300}, 1, 1, MakeRect(0, 0, 299, 299), {300, 300}},
      {{300, 400}, 1, 1, MakeRect(0, 50, 300, 350), {301, 301}},
      {{640, 480}, 16, 9, MakeRect(0, 60, 640, 420), {641, 361}},
      {{640, 480}, 4, 3, MakeRect(0, 0, 639, 479), {640, 480}},
      {{101, 50}, 1, 1, MakeRect(25, 0, 76, 50), {52, 51}},  // (101 - 50) div 2 = 25
      // One pixel wide: the one-smaller rectangle would have no width.
      {{1, 5}, 1, 5, MakeRect(0, 0, 1, 4), {1, 5}},
  };
  for (const Case& c : cases) {
    const TBitmap32 src = Noise(c.src.w, c.src.h, 13);
    TBitmap32 dst;
    CropToAspect(src, dst, c.a, c.b);
    // The expected picture halftone-copies the named source rectangle onto the full result bitmap.
    TBitmap32 expected(c.result.w, c.result.h);
    HalftoneStretch(expected, expected.BoundsRect(), src, c.from);
    EXPECT_TRUE(SamePixels(dst, expected)) << c.src.w << "x" << c.src.h << " " << c.a << ":" << c.b;
  }
}

// DrawMode and StretchFilter carry over, and cropping in place equals cropping into a separate
// target.
TEST(ImageFnResample, CropToAspectInPlaceAndProperties) {
  TBitmap32 src = Noise(90, 40, 14);
  src.DrawMode = dmBlend;
  src.StretchFilter = sfLinear;
  TBitmap32 separate;
  CropToAspect(src, separate, 3, 2);
  EXPECT_EQ(separate.DrawMode, dmBlend);
  EXPECT_EQ(separate.StretchFilter, sfLinear);
  CropToAspect(src, src, 3, 2);
  EXPECT_TRUE(SamePixels(src, separate));
}

// A zero or negative ratio side, or an empty picture, must leave the target untouched.
TEST(ImageFnResample, CropToAspectWithoutARatioLeavesDstAlone) {
  struct Case {
    Size src;
    int a, b;
  } cases[] = {{{40, 30}, 0, 1}, {{40, 30}, 1, 0}, {{40, 30}, -3, 2}, {{0, 0}, 1, 1}};
  for (const Case& c : cases) {
    const TBitmap32 before = Noise(7, 5, 15);
    TBitmap32 dst = before;
    CropToAspect(Noise(c.src.w, c.src.h, 16), dst, c.a, c.b);
    EXPECT_TRUE(SamePixels(dst, before)) << c.a << ":" << c.b;
  }
}

// ---- Invariants over all the resampling copies ---------------------------------------

TEST(ImageFnResample, ConstantPicturesStayConstant) {
  // A constant colour must come through every resampling copy unchanged.
  const TColor32 c = Color32(200, 17, 90);
  const TBitmap32 src = Solid(48, 36, c);
  // The sizes cover same size, halving, mixed axes, enlargement and one pixel, and each also
  // serves as CropToAspect's ratio.
  for (Size s : {Size{48, 36}, Size{24, 18}, Size{5, 40}, Size{97, 73}, Size{200, 20},
                 Size{1, 1}}) {
    // ResampleBitmap reads a copy because it may set its source's StretchFilter; src stays const
    // for the other calls.
    TBitmap32 copy = src, out;
    ResampleBitmap(copy, out, s.w, s.h);
    EXPECT_TRUE(AllPixels(out, c)) << "ResampleBitmap " << s.w << "x" << s.h;
    StretchBitmap(src, out, s.w, s.h);
    EXPECT_TRUE(AllPixels(out, c)) << "StretchBitmap " << s.w << "x" << s.h;
    FitPreview(src, out, MakeRect(0, 0, s.w, s.h));
    EXPECT_TRUE(AllPixels(out, c)) << "FitPreview " << s.w << "x" << s.h;
    // Here the size is only the ratio; whatever it is, the crop must not be empty.
    CropToAspect(src, out, s.w, s.h);
    EXPECT_FALSE(out.Empty());
    EXPECT_TRUE(AllPixels(out, c)) << "CropToAspect " << s.w << ":" << s.h;
  }
}

// Reductions by 2, 4 and 8 on both axes, and by 3 and 2 for 32 x 32, must keep the mean of every
// byte, alpha included, within half a level.
TEST(ImageFnResample, IntegralReductionKeepsTheMean) {
  const TBitmap32 src = Noise(96, 64, 17, /*opaque=*/false);
  for (Size s : {Size{48, 32}, Size{24, 16}, Size{12, 8}, Size{32, 32}}) {
    TBitmap32 copy = src, out;
    ResampleBitmap(copy, out, s.w, s.h);
    for (int byte = 0; byte < 4; ++byte)
      EXPECT_NEAR(MeanByte(out, byte), MeanByte(src, byte), 0.5) << s.w << " byte " << byte;
  }
}

}  // namespace
}  // namespace tessaro

namespace tessaro {
namespace {

// Patterns that large reductions do not average away the way noise does: every channel,
// alpha included, changes across the picture, with sharp steps where a byte wraps.
TBitmap32 Ramps(int w, int h) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    TColor32* row = b.ScanLine(y);
    // The low byte takes x * 7 + y, the next x + 3 * y, the third x * y >> 4 and the top byte,
    // alpha, x - y. Each is masked to a byte so it wraps.
    for (int x = 0; x < w; ++x)
      row[x] = TColor32((x * 7 + y) & 0xFF) | TColor32((x + y * 3) & 0xFF) << 8 |
               TColor32((x * y >> 4) & 0xFF) << 16 | TColor32((x - y) & 0xFF) << 24;
  }
  return b;
}

// The vectorised kernel against the plain one: byte for byte, on odd sizes (tails of
// the eight-lane loops), parts of pictures, enlargements on one axis or both, visible
// parts of a destination rectangle, a destination that is its own source, sums near the
// 32-bit bound and work large enough to be split over both cores (odd row counts, so
// the two bands differ).
TEST(HalftoneKernels, VectorisedEqualsScalar) {
  // kWhite fills every byte with 255, giving the largest sums a kernel can form.
  enum Content { kNoise, kRamps, kWhite };
  struct Case {
    const char* what;
    int sw, sh;
    TRect srcRect, dstRect;
    int dw, dh;  // destination bitmap
    Content content = kNoise;
    bool inPlace = false;  // dst is src: the destination bitmap starts as the source
  } cases[] = {
      {"thumbnail", 203, 151, {0, 0, 203, 151}, {0, 0, 64, 64}, 64, 64},
      {"library picture", 200, 150, {0, 0, 200, 150}, {0, 0, 64, 64}, 64, 64, kRamps},
      {"decoded photo to a cell", 500, 375, {0, 0, 500, 375}, {0, 0, 160, 120}, 160, 120},
      {"decoded photo to 80", 500, 375, {0, 0, 500, 375}, {0, 0, 80, 80}, 80, 80, kRamps},
      {"odd to odd", 97, 61, {0, 0, 97, 61}, {0, 0, 13, 7}, 13, 7},
      {"mild reduction", 101, 77, {0, 0, 101, 77}, {0, 0, 83, 70}, 83, 70},
      {"non-integer ratio", 333, 250, {0, 0, 333, 250}, {0, 0, 127, 99}, 127, 99, kRamps},
      {"enlargement", 9, 7, {0, 0, 9, 7}, {0, 0, 31, 23}, 31, 23},
      {"wider, shorter", 17, 200, {0, 0, 17, 200}, {0, 0, 40, 30}, 40, 30, kRamps},
      {"narrower, taller", 300, 9, {0, 0, 300, 9}, {0, 0, 64, 41}, 64, 41},
      {"one pixel", 1, 1, {0, 0, 1, 1}, {0, 0, 5, 3}, 5, 3},
      {"to one pixel", 41, 29, {0, 0, 41, 29}, {0, 0, 1, 1}, 1, 1, kRamps},
      {"one column", 1, 37, {0, 0, 1, 37}, {0, 0, 1, 5}, 1, 5},
      {"one row", 37, 1, {0, 0, 37, 1}, {0, 0, 5, 1}, 5, 1},
      {"width 7", 7, 19, {0, 0, 7, 19}, {0, 0, 3, 8}, 3, 8},
      {"width 9", 9, 13, {0, 0, 9, 13}, {0, 0, 9, 5}, 9, 5, kRamps},
      {"width 17", 17, 23, {0, 0, 17, 23}, {0, 0, 17, 11}, 17, 11},
      {"width 33", 33, 47, {0, 0, 33, 47}, {0, 0, 11, 33}, 11, 33, kRamps},
      {"part of the source", 120, 90, {17, 9, 101, 80}, {0, 0, 21, 19}, 21, 19},
      {"odd part of the source", 211, 157, {3, 5, 36, 46}, {0, 0, 9, 17}, 9, 17, kRamps},
      {"clipped destination", 150, 100, {0, 0, 150, 100}, {-5, 3, 40, 30}, 33, 25},
      {"clipped on every side", 123, 98, {7, 1, 120, 97}, {-9, -4, 71, 60}, 50, 41, kRamps},
      {"narrower than eight", 50, 40, {0, 0, 50, 40}, {0, 0, 3, 5}, 3, 5},
      {"in place", 77, 51, {0, 0, 77, 51}, {5, 7, 38, 30}, 77, 51, kNoise, true},
      {"in place, enlarged part", 64, 48, {10, 6, 27, 19}, {0, 0, 64, 48}, 64, 48, kRamps, true},
      // 4087 x 4089 is just inside the vectorised kernel's bound; all white gives the
      // largest sums there are.
      {"near the 32-bit bound", 4087, 4089, {0, 0, 4087, 4089}, {0, 0, 9, 11}, 9, 11, kWhite},
      // Past the bound white sums plus half overflow 32 bits: the plain kernel must run.
      {"past the 32-bit bound", 4150, 4100, {0, 0, 4150, 4100}, {0, 0, 9, 11}, 9, 11, kWhite},
      {"photo to one pixel", 4000, 3000, {0, 0, 4000, 3000}, {0, 0, 1, 1}, 1, 1, kRamps},
      {"photo to 64 x 64", 4001, 2999, {0, 0, 4001, 2999}, {0, 0, 64, 64}, 64, 64},
      {"both cores", 1400, 1300, {0, 0, 1400, 1300}, {0, 0, 37, 29}, 37, 29},
      {"both cores, part, clipped", 2199, 1401, {1, 3, 2198, 1400}, {-3, -2, 61, 45}, 55, 40, kRamps},
      {"both cores, enlarged", 1500, 1450, {0, 0, 1500, 1450}, {0, 0, 1503, 1457}, 1503, 1457},
      // Rows repeat when enlarging by three: the second band starts on a repeated row.
      {"both cores, three times taller", 2100, 1001, {0, 0, 2100, 1001}, {0, 0, 40, 3003}, 40, 3003},
      {"both cores, wider and shorter", 1700, 1301, {0, 0, 1700, 1301}, {0, 0, 2001, 33}, 2001, 33, kRamps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TBitmap32 src = c.content == kWhite   ? Solid(c.sw, c.sh, 0xFFFFFFFFu)
                          : c.content == kRamps ? Ramps(c.sw, c.sh)
                                                : Noise(c.sw, c.sh, 11, false);
    TBitmap32 best(c.dw, c.dh), scalar(c.dw, c.dh);
    // In place, both targets start as copies of the source; the table gives them the source's
    // size.
    if (c.inPlace) {
      best = src;
      scalar = src;
      HalftoneStretch(best, c.dstRect, best, c.srcRect, THalftoneKernel::Best);
      HalftoneStretch(scalar, c.dstRect, scalar, c.srcRect, THalftoneKernel::Scalar);
    } else {
      // Pixels outside the destination rectangle keep this fill, so they compare equal only if
      // neither kernel writes there.
      best.Clear(0xFF204060u);
      scalar.Clear(0xFF204060u);
      HalftoneStretch(best, c.dstRect, src, c.srcRect, THalftoneKernel::Best);
      HalftoneStretch(scalar, c.dstRect, src, c.srcRect, THalftoneKernel::Scalar);
    }
    // Every pixel must match, including those the copy did not reach.
    EXPECT_TRUE(SamePixels(best, scalar));
  }
  // Where the processor has no AVX2 both runs were the plain kernel; say so.
  if (!HalftoneUsesAvx2()) GTEST_SKIP() << "no AVX2 on this processor: only the plain kernel ran";
}

// Shapes the table does not name: many seeded random source parts and destination
// rectangles (reductions, enlargements, mixed, clipped or not) of small pictures.
TEST(HalftoneKernels, RandomShapesEqualScalar) {
  // A fixed seed makes the 400 shapes the same on every run.
  TRandom rng(2024);
  const TBitmap32 src = Noise(90, 70, 5, false);
  for (int n = 0; n < 400; ++n) {
    // Random(n) yields 0 to n - 1 as used here. The source part therefore starts inside the
    // picture and is at least one pixel wide and high without passing its edges.
    const int l = rng.Random(src.Width()), t = rng.Random(src.Height());
    const TRect from{l, t, l + 1 + rng.Random(src.Width() - l), t + 1 + rng.Random(src.Height() - t)};
    const int dw = 1 + rng.Random(100), dh = 1 + rng.Random(100);
    // The destination rectangle starts between -4 and 4 and may reach past the bitmap's far edge,
    // so it can be clipped on any side.
    const int x = rng.Random(9) - 4, y = rng.Random(9) - 4;
    const TRect to{x, y, x + 1 + rng.Random(dw + 4), y + 1 + rng.Random(dh + 4)};
    TBitmap32 best(dw, dh), scalar(dw, dh);
    best.Clear(0x80402010u);
    scalar.Clear(0x80402010u);
    HalftoneStretch(best, to, src, from, THalftoneKernel::Best);
    HalftoneStretch(scalar, to, src, from, THalftoneKernel::Scalar);
    // The assertion stops at the first mismatch and prints the shape that caused it.
    ASSERT_TRUE(SamePixels(best, scalar)) << "source " << from.Left << "," << from.Top << " " << from.Width()
                                          << "x" << from.Height() << " to " << to.Left << "," << to.Top << " "
                                          << to.Width() << "x" << to.Height() << " in " << dw << "x" << dh;
  }
  if (!HalftoneUsesAvx2()) GTEST_SKIP() << "no AVX2 on this processor: only the plain kernel ran";
}

}  // namespace
}  // namespace tessaro
