// StretchResample's vectorised kernel against the plain one, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/stretch.h"
#include "imgfn_fixtures.h"

namespace tessaro {
namespace {

using testing::Noise;
using testing::SamePixels;
using testing::Solid;

// Alternating 0 and 255 on every channel: the content that swings the negative lobes
// furthest, past both ends of the byte range.
TBitmap32 Checkerboard(int w, int h) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = (x + y) % 2 ? 0xFFFFFFFFu : 0u;
  return b;
}

struct Case {
  std::string what;
  int sw, sh;     // source bitmap
  TRect srcRect;  // part of it resampled
  int dw, dh;     // size it is resampled to
  TRect visible;  // part of that written
};

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"128 to 40", 128, 128, {0, 0, 128, 128}, 40, 40, {0, 0, 40, 40}},
      {"500 x 375 to 64 x 48", 500, 375, {0, 0, 500, 375}, 64, 48, {0, 0, 64, 48}},
      {"200 to 3", 200, 200, {0, 0, 200, 200}, 3, 3, {0, 0, 3, 3}},
      {"to one pixel", 97, 61, {0, 0, 97, 61}, 1, 1, {0, 0, 1, 1}},
      {"40 to 128", 40, 40, {0, 0, 40, 40}, 128, 128, {0, 0, 128, 128}},
      {"1 to 7", 1, 1, {0, 0, 1, 1}, 7, 7, {0, 0, 7, 7}},
      {"one column and row up", 1, 5, {0, 0, 1, 5}, 7, 3, {0, 0, 7, 3}},
      {"wider and lower", 30, 200, {0, 0, 30, 200}, 90, 17, {0, 0, 90, 17}},
      {"narrower and higher", 211, 9, {0, 0, 211, 9}, 13, 44, {0, 0, 13, 44}},
      {"non-integer slight reduction", 101, 77, {0, 0, 101, 77}, 83, 70, {0, 0, 83, 70}},
      // Parts of the source, one of them against the bitmap's right and bottom edges,
      // where reads padded past the last tap would leave the bitmap.
      {"inner part of the source", 120, 90, {17, 9, 101, 80}, 21, 19, {0, 0, 21, 19}},
      {"part at the source's far edges", 120, 90, {50, 10, 120, 90}, 33, 20, {0, 0, 33, 20}},
      {"part of the source enlarged", 60, 50, {41, 30, 60, 50}, 57, 61, {0, 0, 57, 61}},
      // Partial visible parts of the destination.
      {"visible middle", 128, 96, {0, 0, 128, 96}, 64, 48, {5, 3, 38, 30}},
      {"visible far corner", 128, 96, {0, 0, 128, 96}, 64, 48, {41, 20, 64, 48}},
      {"one visible pixel", 40, 40, {0, 0, 40, 40}, 128, 128, {127, 127, 128, 128}},
      {"visible part of a part", 300, 200, {30, 20, 290, 180}, 70, 45, {9, 4, 60, 41}},
  };
  // Widths that leave tails after eight pixels and after four taps, both ways.
  for (const int w : {1, 3, 5, 7, 9, 15, 17, 33}) {
    cases.push_back({"to width " + std::to_string(w), 61, 23, {0, 0, 61, 23}, w, 11, {0, 0, w, 11}});
    cases.push_back({"from width " + std::to_string(w), w, 9, {0, 0, w, 9}, 40, 31, {0, 0, 40, 31}});
  }
  return cases;
}

TEST(StretchKernels, VectorisedEqualsScalar) {
  const struct {
    TStretchFilter filter;
    const char* name;
  } filters[] = {{sfNearest, "nearest"}, {sfDraft, "draft"},     {sfLinear, "linear"},
                 {sfCosine, "cosine"},   {sfSpline, "spline"},   {sfLanczos, "lanczos"},
                 {sfMitchell, "mitchell"}};
  const struct {
    const char* name;
    TBitmap32 (*make)(int w, int h);
  } contents[] = {
      {"noise with alpha", [](int w, int h) { return Noise(w, h, 29, false); }},
      {"all 255", [](int w, int h) { return Solid(w, h, 0xFFFFFFFFu); }},
      {"all 0", [](int w, int h) { return Solid(w, h, 0u); }},
      {"checkerboard", Checkerboard},
  };
  for (const Case& c : Cases()) {
    for (const auto& content : contents) {
      const TBitmap32 src = content.make(c.sw, c.sh);
      for (const auto& f : filters) {
        SCOPED_TRACE(c.what + ", " + content.name + ", " + f.name);
        TBitmap32 best, scalar;
        StretchResample(src, c.srcRect, c.dw, c.dh, c.visible, f.filter, best, TStretchKernel::Best);
        StretchResample(src, c.srcRect, c.dw, c.dh, c.visible, f.filter, scalar, TStretchKernel::Scalar);
        ASSERT_EQ(scalar.Width(), c.visible.Width());
        ASSERT_EQ(scalar.Height(), c.visible.Height());
        EXPECT_TRUE(SamePixels(best, scalar));
      }
    }
  }
  // Where the processor has no AVX2 both runs were the plain kernel; say so.
  if (!StretchUsesAvx2()) GTEST_SKIP() << "no AVX2 with FMA on this processor: only the plain kernel ran";
}

// A square resampling shares its weights between the axes; a one row taller visible
// part computes the rows anew. Their common rows must agree, also where the square is
// taken from a part of the source whose top differs from its left.
TEST(StretchKernels, SquareResamplingEqualsItsTallerNeighbour) {
  const TBitmap32 src = Noise(90, 120, 37, false);
  const struct {
    const char* what;
    TRect srcRect;
    int size;
  } cases[] = {
      {"whole square", {0, 0, 90, 90}, 31},
      {"part lower than left", {7, 52, 67, 112}, 19},
      {"part enlarged", {60, 3, 80, 23}, 45},
  };
  for (const auto& c : cases)
    for (const TStretchKernel kernel : {TStretchKernel::Best, TStretchKernel::Scalar})
      for (const TStretchFilter f : {sfNearest, sfSpline, sfLanczos}) {
        SCOPED_TRACE(std::string(c.what) + ", filter " + std::to_string(int(f)));
        TBitmap32 square, taller;
        StretchResample(src, c.srcRect, c.size, c.size, {0, 0, c.size, c.size}, f, square, kernel);
        StretchResample(src, c.srcRect, c.size, c.size, {0, 0, c.size, c.size + 1}, f, taller, kernel);
        TBitmap32 top(c.size, c.size);
        for (int y = 0; y < c.size; ++y)
          std::copy(taller.ScanLine(y), taller.ScanLine(y) + c.size, top.ScanLine(y));
        EXPECT_TRUE(SamePixels(square, top));
      }
}

// Weights are kept per size and shared by every place of the source: a part resampled
// in place must equal the same part cut out first, after resamplings of other parts of
// the same size (and the same part of other sizes) filled the kept weights.
TEST(StretchKernels, PartEqualsThePartCutOut) {
  const TBitmap32 src = Noise(150, 110, 41, false);
  const TRect parts[] = {{0, 0, 24, 18}, {17, 9, 41, 27}, {126, 92, 150, 110}, {60, 3, 84, 21}};
  for (const TStretchKernel kernel : {TStretchKernel::Best, TStretchKernel::Scalar})
    for (const TStretchFilter f : {sfLinear, sfSpline, sfLanczos, sfMitchell})
      for (const int size : {9, 24, 61})
        for (const TRect& part : parts) {
          SCOPED_TRACE("part at " + std::to_string(part.Left) + "," + std::to_string(part.Top) +
                       " to " + std::to_string(size) + ", filter " + std::to_string(int(f)));
          TBitmap32 cut(part.Width(), part.Height());
          for (int y = 0; y < cut.Height(); ++y)
            std::copy(src.ScanLine(part.Top + y) + part.Left, src.ScanLine(part.Top + y) + part.Right,
                      cut.ScanLine(y));
          TBitmap32 inPlace, fromCut;
          StretchResample(src, part, size, size + 3, {0, 0, size, size + 3}, f, inPlace, kernel);
          StretchResample(cut, cut.BoundsRect(), size, size + 3, {0, 0, size, size + 3}, f, fromCut, kernel);
          EXPECT_TRUE(SamePixels(inPlace, fromCut));
        }
}

}  // namespace
}  // namespace tessaro
