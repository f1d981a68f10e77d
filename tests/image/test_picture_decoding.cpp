// Decoding at the size a caller needs (JPEG's DCT scaling) and turning pictures
// upright by their EXIF orientation.
#include <gtest/gtest.h>

#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/bitmap32.h"
#include "image/exif_orientation.h"
#include "image/halftone.h"
#include "image/jpeg_codec.h"
#include "image/picture_files.h"
#include "picture_fixtures.h"
#include "support/photo_format_files.h"

using namespace tessaro;
using namespace tessaro::fixtures;

namespace {

// Smooth shading with some structure, as photos have: what the comparison between a
// DCT-scaled decode and an area-averaged full decode is about.
TBitmap32 PhotoLike(int w, int h) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    TColor32* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const double u = double(x) / w, v = double(y) / h;
      const double wave = 40 * std::sin(u * 9.0 + v * 4.0) + 25 * std::cos(v * 13.0 - u * 3.0);
      row[x] = Color32(std::uint8_t(std::clamp(90 + 120 * u + wave, 0.0, 255.0)),
                       std::uint8_t(std::clamp(60 + 150 * v - wave * 0.5, 0.0, 255.0)),
                       std::uint8_t(std::clamp(180 - 100 * u * v + wave * 0.7, 0.0, 255.0)));
    }
  }
  return b;
}

struct Difference {
  double Mean = 0;
  int Largest = 0;
};

Difference Compare(const TBitmap32& a, const TBitmap32& b) {
  Difference d;
  std::int64_t sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const TColor32 p = a.Pixel(x, y), q = b.Pixel(x, y);
      for (int shift : {0, 8, 16}) {
        const int e = std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        sum += e;
        d.Largest = std::max(d.Largest, e);
      }
    }
  d.Mean = double(sum) / (3.0 * a.Width() * a.Height());
  return d;
}

// An APP1 segment carrying only an orientation, in either byte order.
Bytes ExifSegment(int orientation, bool bigEndian) {
  Bytes tiff;
  auto u16 = [&](unsigned v) {
    if (bigEndian) {
      tiff.push_back(std::uint8_t(v >> 8));
      tiff.push_back(std::uint8_t(v));
    } else {
      tiff.push_back(std::uint8_t(v));
      tiff.push_back(std::uint8_t(v >> 8));
    }
  };
  auto u32 = [&](std::uint32_t v) {
    if (bigEndian) {
      u16(v >> 16);
      u16(v & 0xFFFF);
    } else {
      u16(v & 0xFFFF);
      u16(v >> 16);
    }
  };
  tiff.push_back(bigEndian ? 'M' : 'I');
  tiff.push_back(bigEndian ? 'M' : 'I');
  u16(42);
  u32(8);
  u16(2);  // two entries: something else first, then the orientation
  u16(0x010F);  // Make, ASCII, 4 bytes inline
  u16(2);
  u32(4);
  for (char c : {'c', 'a', 'm', '\0'}) tiff.push_back(std::uint8_t(c));
  u16(0x0112);
  u16(3);
  u32(1);
  u16(unsigned(orientation));
  u16(0);
  u32(0);  // no next IFD
  Bytes seg = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  seg.reserve(seg.size() + tiff.size());  // GCC 12 warns falsely on inserting into the literal's size
  for (std::uint8_t b : tiff) seg.push_back(b);
  const std::size_t len = seg.size() - 2;
  seg[2] = std::uint8_t(len >> 8);
  seg[3] = std::uint8_t(len);
  return seg;
}

// The JPEG of picture with an EXIF orientation put right after its SOI marker.
void SaveJpegWithOrientation(const TBitmap32& picture, const std::filesystem::path& file,
                             int orientation, bool bigEndian) {
  SaveJpeg(picture, file, 95, false);
  Bytes bytes = ReadBytes(file);
  const Bytes seg = ExifSegment(orientation, bigEndian);
  bytes.insert(bytes.begin() + 2, seg.begin(), seg.end());
  WriteBytes(file, bytes);
}

}  // namespace

TEST(JpegScale, SmallestScaleStillTwiceTheNeed) {
  struct Case {
    int w, h;
    TPictureNeed need;
    int denom;
  } cases[] = {
      {4000, 3000, {64, 64}, 8},     // 500 x 375
      {4000, 3000, {40, 40}, 8},     // the signature floor is the caller's, not ours
      {4000, 3000, {300, 200}, 4},   // 1000 x 750; 1/8 gives 500 < 600
      {4000, 3000, {900, 700}, 2},   // 2000 x 1500
      {4000, 3000, {1001, 700}, 1},  // half is 2000 < 2002
      {1025, 1025, {64, 64}, 8},     // 1025 / 8 rounds up to 129
      {1023, 1024, {64, 64}, 8},     // 1023 / 8 rounds up to 128 exactly: still enough
      {1016, 1024, {64, 64}, 4},     // 1016 / 8 is 127: one short
      {200, 150, {64, 64}, 1},       // small library pictures stay as they are
      {4000, 3000, {0, 0}, 1},
      {4000, 3000, {64, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " need " +
                 std::to_string(c.need.Width) + "x" + std::to_string(c.need.Height));
    EXPECT_EQ(JpegScaleDenominator(c.w, c.h, c.need), c.denom);
  }
}

TEST(JpegScale, ScaledDecodeMatchesFullDecodeAveragedDown) {
  ScratchDir dir;
  struct Case {
    int w, h;
    TPictureNeed need;
    int outW, outH;
  } cases[] = {
      {517, 389, {64, 64}, 259, 195},     // 1/2, odd sizes round up
      {1203, 901, {64, 64}, 301, 226},    // 1/4
      {1203, 901, {70, 50}, 151, 113},    // 1/8
      {517, 389, {200, 100}, 517, 389},   // more than half is needed: full size
  };
  // Tolerance: the DCT's reduced inverse transform is not an exact area average, and
  // the chroma is upsampled at another scale; on photo-like shading the two agree to
  // about one level on average.
  constexpr double kMeanTolerance = 2.0;
  constexpr int kLargestTolerance = 24;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    std::string name = std::to_string(c.w);  // piecewise: GCC 12 warns falsely on "p" + string
    name += '_';
    name += std::to_string(c.need.Width);
    name += ".jpg";
    const auto file = dir / name;
    SaveJpeg(PhotoLike(c.w, c.h), file, 92, false);
    TBitmap32 scaled, full, averaged;
    ASSERT_EQ(LoadPicture(scaled, file, c.need), TPictureLoad::Decoded);
    EXPECT_EQ(scaled.Width(), c.outW);
    EXPECT_EQ(scaled.Height(), c.outH);
    ASSERT_EQ(LoadPicture(full, file), TPictureLoad::Decoded);
    ASSERT_EQ(full.Width(), c.w);
    HalftoneResize(full, averaged, scaled.Width(), scaled.Height());
    const Difference d = Compare(scaled, averaged);
    EXPECT_LE(d.Mean, kMeanTolerance);
    EXPECT_LE(d.Largest, kLargestTolerance);
  }
}

TEST(JpegScale, FullSizeSwitchOverridesTheNeed) {
  ScratchDir dir;
  const auto file = dir / "p.jpg";
  SaveJpeg(PhotoLike(640, 480), file, 90, false);
  struct Restore {
    ~Restore() { SetFullSizeDecoding(false); }
  } restore;
  TBitmap32 picture;
  SetFullSizeDecoding(true);
  ASSERT_EQ(LoadPicture(picture, file, kSignatureNeed), TPictureLoad::Decoded);
  EXPECT_EQ(picture.Width(), 640);
  SetFullSizeDecoding(false);
  ASSERT_EQ(LoadPicture(picture, file, kSignatureNeed), TPictureLoad::Decoded);
  EXPECT_EQ(picture.Width(), 320);  // a quarter would be 120 high, below 128
  EXPECT_EQ(picture.Height(), 240);
}

TEST(ExifOrientation, EightOrientationsComeOutUpright) {
  // Stored quadrants A B / C D of 32 x 16 pixels (edges on JPEG block borders).
  const TColor32 A = Color32(220, 30, 30), B = Color32(30, 200, 40), C = Color32(40, 50, 210),
                 D = Color32(230, 220, 40);
  TBitmap32 stored(64, 32);
  stored.FillRectS(TRect{0, 0, 32, 16}, A);
  stored.FillRectS(TRect{32, 0, 64, 16}, B);
  stored.FillRectS(TRect{0, 16, 32, 32}, C);
  stored.FillRectS(TRect{32, 16, 64, 32}, D);
  struct Case {
    int orientation;
    TColor32 tl, tr, bl, br;  // the upright picture's quadrants
  } cases[] = {
      {1, A, B, C, D}, {2, B, A, D, C}, {3, D, C, B, A}, {4, C, D, A, B},
      {5, A, C, B, D}, {6, C, A, D, B}, {7, D, B, C, A}, {8, B, D, A, C},
  };
  ScratchDir dir;
  // Blocks in both byte orders, as cameras write them, and the one SaveJpeg writes.
  for (const char* writer : {"II", "MM", "SaveJpeg"})
    for (const Case& c : cases) {
      SCOPED_TRACE("orientation " + std::to_string(c.orientation) + " " + writer);
      const auto file = dir / (std::to_string(c.orientation) + ".jpg");
      if (std::string(writer) == "SaveJpeg")
        SaveJpeg(stored, file, 95, false, c.orientation);
      else
        SaveJpegWithOrientation(stored, file, c.orientation, std::string(writer) == "MM");
      TBitmap32 picture;
      ASSERT_EQ(LoadPicture(picture, file), TPictureLoad::Decoded);
      const bool turned = c.orientation >= 5;
      ASSERT_EQ(picture.Width(), turned ? 32 : 64);
      ASSERT_EQ(picture.Height(), turned ? 64 : 32);
      const int w = picture.Width(), h = picture.Height();
      const struct {
        int x, y;
        TColor32 want;
      } probes[] = {{w / 4, h / 4, c.tl}, {3 * w / 4, h / 4, c.tr}, {w / 4, 3 * h / 4, c.bl},
                    {3 * w / 4, 3 * h / 4, c.br}};
      for (const auto& p : probes) {
        const TColor32 got = picture.Pixel(p.x, p.y);
        for (int shift : {0, 8, 16})
          EXPECT_NEAR(int((got >> shift) & 0xFF), int((p.want >> shift) & 0xFF), 12)
              << "at " << p.x << "," << p.y;
      }
    }
}

TEST(ExifOrientation, TurnedPicturesScaleByTheirUprightNeed) {
  // Stored 512 x 256, shown 256 x 512. A need of 64 x 128 (upright) is 128 x 64 on the
  // stored axes: half size gives 256 x 128, enough; read unturned it would not be.
  ScratchDir dir;
  const auto file = dir / "portrait.jpg";
  SaveJpegWithOrientation(PhotoLike(512, 256), file, 6, false);
  TBitmap32 picture;
  ASSERT_EQ(LoadPicture(picture, file, TPictureNeed{64, 128}), TPictureLoad::Decoded);
  EXPECT_EQ(picture.Width(), 128);
  EXPECT_EQ(picture.Height(), 256);
}

TEST(ExifOrientation, DamagedBlocksCountAsUpright) {
  const Bytes good = ExifSegment(6, false);
  const Bytes body(good.begin() + 4, good.end());  // "Exif\0\0" and the TIFF structure
  ASSERT_EQ(ReadExifOrientation(body.data(), body.size()), 6);
  ASSERT_EQ(ReadExifOrientation(body.data() + 6, body.size() - 6), 6);  // TIFF alone

  struct Case {
    const char* what;
    std::size_t at;  // into body; SIZE_MAX: cut the block at `value` bytes
    int value;
  } cases[] = {
      {"cut inside the entries", SIZE_MAX, 30},
      {"cut inside the header", SIZE_MAX, 9},
      {"bad byte order mark", 6, 'X'},
      {"not 42", 8, 43},
      {"IFD offset past the end", 10, 200},
      {"orientation not a SHORT", 6 + 8 + 2 + 12 + 2, 4},
      {"orientation 9", 6 + 8 + 2 + 12 + 8, 9},
      {"orientation 0", 6 + 8 + 2 + 12 + 8, 0},
      {"no orientation tag", 6 + 8 + 2 + 12, 0x13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = body;
    if (c.at == SIZE_MAX) b.resize(std::size_t(c.value));
    else b[c.at] = std::uint8_t(c.value);
    EXPECT_EQ(ReadExifOrientation(b.data(), b.size()), 1);
  }
  EXPECT_EQ(ReadExifOrientation(nullptr, 0), 1);
}

TEST(PhotoFormats, DetectedByContentAndDecodedLikeTheirSource) {
  struct Case {
    const char* format;
    int type;
    int tolerance;  // per channel: PNG, TIFF and lossless WebP are exact
  } cases[] = {{"png", kPicturePng, 0},
               {"tiff", kPictureTiff, 0},
               {"webp", kPictureWebp, 0},
               {"heic", kPictureHeif, 24}};
  const TBitmap32 source = PhotoLike(67, 45);  // odd sizes: no even-only path hides
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // A misleading extension: the content decides.
    const auto file = dir / (std::string(c.format) + ".jpg");
    testing_support::SavePhotoFormat(source, file, c.format);
    EXPECT_EQ(DetectPictureType(file), c.type);
    TBitmap32 picture;
    ASSERT_EQ(LoadPicture(picture, file), TPictureLoad::Decoded);
    ASSERT_EQ(picture.Width(), 67);
    ASSERT_EQ(picture.Height(), 45);
    const Difference d = Compare(picture, source);
    EXPECT_LE(d.Largest, c.tolerance);
    if (c.tolerance > 0) {
      EXPECT_LE(d.Mean, 3.0);
    }
    bool opaque = true;
    for (int y = 0; y < 45; ++y)
      for (int x = 0; x < 67; ++x) opaque = opaque && AlphaOf(picture.Pixel(x, y)) == 255;
    EXPECT_TRUE(opaque);

    // Cut short, the same file is refused and the target keeps what it held.
    Bytes bytes = ReadBytes(file);
    bytes.resize(bytes.size() / 2);
    const auto cut = dir / (std::string(c.format) + "-cut");
    WriteBytes(cut, bytes);
    EXPECT_EQ(DetectPictureType(cut), c.type);
    TBitmap32 kept(3, 2);
    kept.Clear(0xFF123456u);
    EXPECT_EQ(LoadPicture(kept, cut), TPictureLoad::Damaged);
    EXPECT_EQ(kept.Width(), 3);
    EXPECT_EQ(kept.Pixel(1, 1), 0xFF123456u);
  }
}

TEST(PhotoFormats, TiffWithOrientationComesOutUpright) {
  // Qt's TIFF reader honours the orientation tag once told to transform.
  TBitmap32 stored(64, 32);
  stored.FillRectS(TRect{0, 0, 32, 32}, Color32(255, 0, 0));
  stored.FillRectS(TRect{32, 0, 64, 32}, Color32(0, 0, 255));
  ScratchDir dir;
  const auto file = dir / "turned.tif";
  QImage image = testing_support::ToQImage(stored);
  QImageWriter writer(QString::fromStdString(file.string()), "tiff");
  writer.setTransformation(QImageIOHandler::TransformationRotate90);
  ASSERT_TRUE(writer.write(image));
  TBitmap32 picture;
  ASSERT_EQ(LoadPicture(picture, file), TPictureLoad::Decoded);
  ASSERT_EQ(picture.Width(), 32);
  ASSERT_EQ(picture.Height(), 64);
  // Turned clockwise: the left (red) half is on top.
  EXPECT_EQ(picture.Pixel(16, 8), Color32(255, 0, 0));
  EXPECT_EQ(picture.Pixel(16, 56), Color32(0, 0, 255));
}
