// Picture files: type detection, LoadPicture, LoadFromFile, the BMP reader and
// writer, the JPEG decoder, and what bad files do to the target (nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>  // before jpeglib.h, which needs FILE and size_t
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "image/bitmap32.h"
#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"
#include "image/picture_files.h"
#include "picture_fixtures.h"

namespace tessaro {
namespace {

using namespace fixtures;
namespace fs = std::filesystem;

// A target with content and drawing properties a failed load must leave alone.
TBitmap32 Sentinel() {
  // Each drawing property gets a distinct value so that a load that resets any one of them shows
  // up. ExpectSentinel rebuilds this bitmap from the same Noise call rather than keeping a copy,
  // so the check relies on Noise giving identical pixels for the same size and seed.
  TBitmap32 b = Noise(7, 5, 4242, false);
  b.DrawMode = dmBlend;
  b.MasterAlpha = 77;
  b.OuterColor = 0x12345678;
  b.StretchFilter = sfLanczos;
  return b;
}

void ExpectSentinel(const TBitmap32& b, const std::string& what) {
  // A fresh sentinel is the reference. Comparing against it catches any change to size, pixels or
  // the four drawing properties a failed load might have touched.
  const TBitmap32 s = Sentinel();
  EXPECT_TRUE(SamePixels(b, s)) << what << ": pixels or size changed (" << b.Width() << "x"
                                << b.Height() << ")";
  EXPECT_EQ(b.DrawMode, dmBlend) << what;
  EXPECT_EQ(b.MasterAlpha, 77) << what;
  EXPECT_EQ(b.OuterColor, 0x12345678u) << what;
  EXPECT_EQ(b.StretchFilter, sfLanczos) << what;
}

// Turns a thrown TPictureError into its message, or "(no error)" when LoadFromFile returns
// normally. Any other exception type is not caught here, so it escapes and fails the calling test.
std::string LoadFromFileError(TBitmap32& b, const fs::path& file) {
  try {
    b.LoadFromFile(file);
  } catch (const TPictureError& e) {
    return e.what();
  }
  return "(no error)";
}

// Builds the text the JPEG decoder is expected to report for a libjpeg message code. For example,
// code 5 gives "JPEG error #5". It is used both for real error codes and for the warning codes the
// decoder turns into failures.
std::string JpegError(int code) { return "JPEG error #" + std::to_string(code); }

Bytes EncodedJpeg(const ScratchDir& dir, const TBitmap32& bmp, int quality = 90,
                  bool progressive = false) {
  // Every call writes to the same "encoded.jpg", so a later call overwrites the file. Callers keep
  // the returned bytes rather than the path.
  const fs::path f = dir / "encoded.jpg";
  SaveJpeg(bmp, f, quality, progressive);
  return ReadBytes(f);
}

// Offset of the first marker 0xFF code at or after from, or npos.
std::size_t FindMarker(const Bytes& b, std::uint8_t code, std::size_t from = 2) {
  // Starts at offset 2 by default to step over the SOI at the front. The i + 1 < size bound keeps
  // b[i + 1] in range. Segment lengths are not followed, so a matching pair inside segment data
  // would also be found.
  for (std::size_t i = from; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == code) return i;
  return std::string::npos;
}

Bytes Concat(Bytes a, const Bytes& b) {
  // a is taken by value, so the caller's vector is not changed and the result can be built in
  // place.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Bmp24(int w, int h, const TBitmap32& src) {
  BmpLayout l;
  l.width = w;
  l.height = h;
  l.bpp = 24;
  // Positive height, so the rows are laid out bottom-up. The alpha byte of each source pixel is
  // masked off because 24-bit rows store only blue, green and red.
  return BuildBmp(l, PackRows(w, h, 24, [&](int x, int y) { return src.Pixel(x, y) & 0xFFFFFF; }));
}

// --- DetectPictureType ------------------------------------------------------------

TEST(DetectPictureType, FirstTwoAndLastTwoBytesDecide) {
  // The table shows how detection works. A JPEG needs FF D8 at the start and FF D9 as the very
  // last two bytes. "BM" is enough for a bitmap. The other formats need their full signatures. The
  // file name's extension never matters.
  ScratchDir dir;
  const Bytes jpeg = EncodedJpeg(dir, Gradient(8, 8));
  // The cases built from the encoder output only mean something if its first byte and last byte
  // are really the JPEG start and end marks.
  ASSERT_EQ(jpeg.front(), 0xFF);
  ASSERT_EQ(jpeg.back(), 0xD9);
  struct Case {
    const char* name;
    const char* fileName;
    Bytes bytes;
    int expected;
  };
  // Notes on the trickier cases. "SOI only" fails because its last two bytes are D8, not D9. The
  // PNG signature must be all eight bytes. TIFF's 42 must sit where its byte-order mark says. RIFF
  // must carry the WEBP tag. An ftyp box counts only with the heic or mif1 brand, so isom is
  // rejected.
  const std::vector<Case> cases = {
      {"encoded JPEG", "a.jpg", jpeg, kPictureJpeg},
      {"JPEG named .bmp", "a.bmp", jpeg, kPictureJpeg},
      {"smallest JPEG frame", "b.jpg", {0xFF, 0xD8, 0xFF, 0xD9}, kPictureJpeg},
      {"JPEG with a trailing byte", "c.jpg", Concat(jpeg, {0x00}), kPictureNone},
      {"JPEG with trailing text", "d.jpg", Concat(jpeg, {'\r', '\n'}), kPictureNone},
      {"SOI without EOI", "e.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00}, kPictureNone},
      {"SOI only", "f.jpg", {0xFF, 0xD8}, kPictureNone},
      {"BM header", "g.bmp", Bmp24(2, 2, Gradient(2, 2)), kPictureBmp},
      {"BM alone", "h.bmp", {'B', 'M'}, kPictureBmp},
      {"BM ending like a JPEG", "i.bmp", {'B', 'M', 0x00, 0xFF, 0xD9}, kPictureBmp},
      {"BMP named .JPG", "j.JPG", Bmp24(2, 2, Gradient(2, 2)), kPictureBmp},
      {"lower-case bm", "k.bmp", {'b', 'm', 0, 0}, kPictureNone},
      {"GIF header", "l.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0xFF, 0xD9}, kPictureNone},
      {"PNG header", "m.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, kPicturePng},
      {"PNG signature cut short", "m2.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, kPictureNone},
      {"TIFF, Intel order", "t1.tif", {'I', 'I', 42, 0, 8, 0, 0, 0}, kPictureTiff},
      {"TIFF, Motorola order", "t2.tif", {'M', 'M', 0, 42, 0, 0, 0, 8}, kPictureTiff},
      {"TIFF marks, wrong order", "t3.tif", {'I', 'I', 0, 42}, kPictureNone},
      {"WebP", "w1.webp", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'}, kPictureWebp},
      {"RIFF of sound", "w2.webp", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, kPictureNone},
      {"HEIC", "h1.heic", {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'}, kPictureHeif},
      {"HEIF", "h2.heif", {0, 0, 0, 24, 'f', 't', 'y', 'p', 'm', 'i', 'f', '1'}, kPictureHeif},
      {"MP4 video", "h3.heic", {0, 0, 0, 24, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm'}, kPictureNone},
      {"empty file", "n.jpg", {}, kPictureNone},
      {"one byte B", "o.bmp", {'B'}, kPictureNone},
      {"one byte 0xFF", "p.jpg", {0xFF}, kPictureNone},
  };
  // All cases share one folder under different names, so each file keeps its own bytes while it is
  // being checked.
  for (const Case& c : cases) {
    const fs::path f = dir / c.fileName;
    WriteBytes(f, c.bytes);
    EXPECT_EQ(DetectPictureType(f), c.expected) << c.name;
  }
  // A missing path and a folder both give kPictureNone instead of throwing.
  EXPECT_EQ(DetectPictureType(dir / "missing.jpg"), kPictureNone);
  EXPECT_EQ(DetectPictureType(dir.Path()), kPictureNone) << "a folder";
}

// --- LoadPicture ------------------------------------------------------------------

TEST(LoadPicture, GoesByContentAndKeepsDrawingProperties) {
  ScratchDir dir;
  const TBitmap32 src = Noise(5, 3, 7, true);
  // Bitmap bytes under a .JPG name. The load can only succeed if LoadPicture goes by the content.
  const fs::path f = dir / "really_a_bitmap.JPG";
  WriteBytes(f, Bmp24(5, 3, src));
  TBitmap32 b = Sentinel();
  // A successful load replaces the pixels and size but keeps the sentinel's DrawMode, MasterAlpha
  // and StretchFilter.
  EXPECT_EQ(LoadPicture(b, f), TPictureLoad::Decoded);
  EXPECT_TRUE(SamePixels(b, src));
  EXPECT_EQ(b.DrawMode, dmBlend);
  EXPECT_EQ(b.MasterAlpha, 77);
  EXPECT_EQ(b.StretchFilter, sfLanczos);

  // The same b is reused, so this load must replace the 5 x 3 picture with a 9 x 4 one.
  const fs::path j = dir / "photo.bmp";  // a JPEG under a BMP name
  SaveJpeg(Gradient(9, 4), j, 90, false);
  EXPECT_EQ(LoadPicture(b, j), TPictureLoad::Decoded);
  EXPECT_EQ(b.Width(), 9);
  EXPECT_EQ(b.Height(), 4);
}

// A picture that does not decode says why and leaves the target as it was.
TEST(LoadPicture, OtherFilesSayWhyAndChangeNothing) {
  ScratchDir dir;
  const Bytes jpeg = EncodedJpeg(dir, Gradient(8, 8));
  const Bytes bmp = Bmp24(4, 4, Noise(4, 4, 3, true));
  struct Case {
    const char* name;
    Bytes bytes;
    TPictureLoad expected;
  };
  // The result depends on whether the format is recognised. Formats recognised by their signature
  // but holding nothing decodable give Damaged. Bytes that fail detection give NotAPicture; this
  // includes a good JPEG with one trailing byte, whose last two bytes no longer read FF D9.
  const std::vector<Case> cases = {
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 0x3B}, TPictureLoad::NotAPicture},
      {"PNG header only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
       TPictureLoad::Damaged},
      {"WebP header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'}, TPictureLoad::Damaged},
      {"HEIC header only", {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'}, TPictureLoad::Damaged},
      {"decodable JPEG followed by a byte", Concat(jpeg, {0x00}), TPictureLoad::NotAPicture},
      {"empty", {}, TPictureLoad::NotAPicture},
      {"one byte", {'B'}, TPictureLoad::NotAPicture},
      {"BMP cut after its header", Bytes(bmp.begin(), bmp.begin() + 30), TPictureLoad::Damaged},
      {"JPEG markers around nothing", {0xFF, 0xD8, 0x00, 0x11, 0xFF, 0xD9}, TPictureLoad::Damaged},
  };
  for (const Case& c : cases) {
    // Every case is written to the same .jpg name, because the extension plays no part in
    // LoadPicture.
    const fs::path f = dir / "picture.jpg";
    WriteBytes(f, c.bytes);
    TBitmap32 b = Sentinel();
    EXPECT_EQ(LoadPicture(b, f), c.expected) << c.name;
    ExpectSentinel(b, c.name);
    // The cheap look agrees, except for HEIF, which it judges by the first bytes only.
    const bool heif = std::string(c.name).rfind("HEIC", 0) == 0;
    EXPECT_EQ(ProbePicture(f), heif ? TPictureLoad::Decoded : c.expected) << c.name;
  }
  // dir / "" is the folder itself with a trailing separator. A folder is reported as Missing, just
  // like a path that does not exist.
  for (const fs::path& missing : {dir / "missing.jpg", fs::path(dir / "")}) {
    TBitmap32 b = Sentinel();
    EXPECT_EQ(LoadPicture(b, missing), TPictureLoad::Missing) << missing;
    EXPECT_EQ(ProbePicture(missing), TPictureLoad::Missing) << missing;
    ExpectSentinel(b, "missing file");
  }
  WriteBytes(dir / "good.jpg", jpeg);
  WriteBytes(dir / "good.bmp", bmp);
  // A file that decodes must also pass the cheap look, for both formats.
  EXPECT_EQ(ProbePicture(dir / "good.jpg"), TPictureLoad::Decoded);
  EXPECT_EQ(ProbePicture(dir / "good.bmp"), TPictureLoad::Decoded);
}

// A picture over the pixel cap was refused as damaged; it is too large, and both the
// decoder and the cheap look say so before allocating anything.
TEST(LoadPicture, MorePixelsThanTheCapIsTooLargeNotDamaged) {
  ScratchDir dir;
  Bytes jpeg = EncodedJpeg(dir, Gradient(16, 16));
  std::size_t sof = 0;
  // The i + 9 bound keeps every byte that is patched below (up to sof + 8) inside the file. Both
  // baseline (C0) and progressive (C2) frame headers are accepted.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      sof = i;
      break;
    }
  // If no frame header were found, sof would stay 0 and the patch would land on the SOI.
  ASSERT_GT(sof, 0u);
  // 20000 x 20000: 400 million pixels, over the 2^28 cap.
  for (const std::size_t at : {sof + 5, sof + 7}) {
    // In a frame header the height sits at offset 5 and the width at offset 7, each big-endian.
    // 20000 >> 8 is 78 and 20000 & 0xFF is 32, and 78 * 256 + 32 = 20000.
    jpeg[at] = 20000 >> 8;
    jpeg[at + 1] = 20000 & 0xFF;
  }
  const fs::path f = dir / "huge.jpg";
  WriteBytes(f, jpeg);
  TBitmap32 b = Sentinel();
  // 20000 x 20000 is 400,000,000 pixels, more than 268,435,456. The result must be TooLarge rather
  // than Damaged, and the target must stay untouched.
  EXPECT_EQ(LoadPicture(b, f), TPictureLoad::TooLarge);
  ExpectSentinel(b, "too large");
  EXPECT_EQ(ProbePicture(f), TPictureLoad::TooLarge);
  // 268,435,456 is 2^28, which equals 16384 x 16384.
  EXPECT_EQ(TooManyPixelsText(),
            "more pixels than the program handles (at most 268,435,456, about 16384 x 16384)");
}

// The decoders recycle pixel buffers between loads; no bitmap may ever end up sharing
// one, whatever order of sizes, formats and failures the loads come in.
TEST(LoadPicture, RecycledBuffersNeverShowUpInAnotherBitmap) {
  ScratchDir dir;
  // a and b share a size, so a buffer recycled between them could go unnoticed by size alone. c
  // has a different shape (3 x 9, 27 pixels against 24).
  const TBitmap32 a = Noise(6, 4, 1, true), b = Noise(6, 4, 2, true), c = Noise(3, 9, 3, true);
  const fs::path fa = dir / "a.bmp", fb = dir / "b.bmp", fc = dir / "c.bmp";
  WriteBytes(fa, Bmp24(6, 4, a));
  WriteBytes(fb, Bmp24(6, 4, b));
  WriteBytes(fc, Bmp24(3, 9, c));
  const fs::path fj = dir / "j.jpg", bad = dir / "bad.jpg";
  SaveJpeg(Gradient(6, 4), fj, 90, false);
  Bytes cut = ReadBytes(fj);
  cut.resize(cut.size() / 2);
  WriteBytes(bad, Concat(cut, {0xFF, 0xD9}));  // 6 x 4, fails half-way through the scan
  // j is a reference decode of fj, kept in its own bitmap so that later loads of fj can be
  // compared with it.
  TBitmap32 j;
  LoadPicture(j, fj);
  ASSERT_EQ(j.Width(), 6);

  // Worked trace of the loads below, where failed loads change nothing. t1 goes a, b, b, then
  // stays b through both bad loads. t2 goes b, stays b after bad, then c, j, c. t3 goes a, then j.
  // The final checks follow from that.
  TBitmap32 t1, t2, t3;
  LoadPicture(t1, fa);
  LoadPicture(t2, fb);
  LoadPicture(t1, fb);
  LoadPicture(t1, bad);
  LoadPicture(t3, fa);
  LoadPicture(t2, bad);
  LoadPicture(t2, fc);
  LoadPicture(t3, fj);
  LoadPicture(t1, bad);
  LoadPicture(t2, fj);
  LoadPicture(t2, fc);
  EXPECT_TRUE(SamePixels(t1, b));
  EXPECT_TRUE(SamePixels(t2, c));
  EXPECT_TRUE(SamePixels(t3, j));
  // Reloading t3 after all the other loads must not disturb t1. If t1 and t3 shared a buffer, t1
  // would now show a.
  LoadPicture(t3, fa);
  EXPECT_TRUE(SamePixels(t1, b));
  EXPECT_TRUE(SamePixels(t3, a));
}

// --- LoadFromFile -----------------------------------------------------------------

TEST(LoadFromFile, ChoosesTheDecoderByExtension) {
  // The extension is matched case-insensitively: .bmp and .dib go to the BMP reader, and .jpg and
  // .jpeg go to the JPEG decoder. Only the last extension counts, so "j.bmp.txt" reports .txt. It
  // is quoted with its dot as typed, and a name without one reports "(.)".
  ScratchDir dir;
  const TBitmap32 src = Noise(4, 3, 11, true);
  const Bytes bmp = Bmp24(4, 3, src);
  const Bytes jpeg = EncodedJpeg(dir, Gradient(6, 5));
  struct Case {
    const char* fileName;
    const Bytes* bytes;
    int width;          // expected width when it loads
    std::string error;  // expected message otherwise
  };
  // Content that does not match the extension gets the chosen decoder's own error. The BMP reader
  // says the bitmap is invalid. The JPEG decoder reports JERR_NO_SOI, because the bitmap bytes do
  // not start with FF D8.
  const std::vector<Case> cases = {
      {"a.bmp", &bmp, 4, ""},
      {"b.BMP", &bmp, 4, ""},
      {"c.dib", &bmp, 4, ""},
      {"d.Dib", &bmp, 4, ""},
      {"e.jpg", &jpeg, 6, ""},
      {"f.JPEG", &jpeg, 6, ""},
      {"g.jPeg", &jpeg, 6, ""},
      {"h.gif", &bmp, 0, "Unknown picture file extension (.gif)"},
      {"i.PNG", &jpeg, 0, "Unknown picture file extension (.PNG)"},
      {"j.bmp.txt", &bmp, 0, "Unknown picture file extension (.txt)"},
      {"noextension", &bmp, 0, "Unknown picture file extension (.)"},
      {"k.bmp", &jpeg, 0, "Bitmap image is not valid"},
      {"l.jpg", &bmp, 0, JpegError(JERR_NO_SOI)},
  };
  for (const Case& c : cases) {
    const fs::path f = dir / c.fileName;
    // bytes is a pointer into the two buffers above, so the table does not copy them for each row.
    WriteBytes(f, *c.bytes);
    TBitmap32 b = Sentinel();
    const std::string err = LoadFromFileError(b, f);
    // An empty expected error means the load must succeed. In that case only the width is checked,
    // since it tells the BMP (4) and JPEG (6) sources apart.
    if (c.error.empty()) {
      EXPECT_EQ(err, "(no error)") << c.fileName;
      EXPECT_EQ(b.Width(), c.width) << c.fileName;
    } else {
      EXPECT_EQ(err, c.error) << c.fileName;
      ExpectSentinel(b, c.fileName);
    }
  }
  TBitmap32 b = Sentinel();
  // "nothing.gif" is never written. Getting the extension message rather than an open failure
  // shows the extension is checked first.
  EXPECT_EQ(LoadFromFileError(b, dir / "nothing.gif"), "Unknown picture file extension (.gif)")
      << "the extension is checked before the file is opened";
  const fs::path missing = dir / "missing.bmp";
  // The open failure quotes the full path as given.
  EXPECT_EQ(LoadFromFileError(b, missing), "Cannot open file \"" + missing.string() + "\"");
  ExpectSentinel(b, "missing file");
}

// --- BMP reading ------------------------------------------------------------------

TEST(BmpRead, TrueColourRowsPaddingAndOrientation) {
  ScratchDir dir;
  // Each width is tried in both true-colour depths and both row orders. At 24 bits, widths 1, 2, 3
  // and 5 give 3, 6, 9 and 15 bytes per row, padded to 4, 8, 12 and 16.
  for (int bpp : {24, 32})
    for (bool topDown : {false, true})
      for (int w : {1, 2, 3, 5}) {
        const int h = 3;
        // The seed depends on width and depth, so files written one after another under the same
        // name have different content.
        const TBitmap32 src = Noise(w, h, std::uint64_t(w * 100 + bpp), false);
        BmpLayout l;
        l.width = w;
        // A negative height marks a top-down file. The signed height goes to PackRows as well as
        // to the header.
        l.height = topDown ? -h : h;
        l.bpp = std::uint16_t(bpp);
        // At 24 bits the source's alpha byte cannot be stored, so it is masked off before packing.
        const std::uint32_t mask = bpp == 24 ? 0x00FFFFFFu : 0xFFFFFFFFu;
        const fs::path f = dir / "rows.bmp";
        WriteBytes(f, BuildBmp(l, PackRows(w, l.height, bpp,
                                           [&](int x, int y) { return src.Pixel(x, y) & mask; })));
        TBitmap32 viaContent, viaName;
        LoadPicture(viaContent, f);
        // The same file is read through both entry points. Their results must agree as well as
        // match the source.
        viaName.LoadFromFile(f);
        const std::string what = std::to_string(bpp) + " bit, width " + std::to_string(w) +
                                 (topDown ? ", top-down" : ", bottom-up");
        ASSERT_EQ(viaContent.Width(), w) << what;
        ASSERT_EQ(viaContent.Height(), h) << what;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            // 32 bits keep the fourth byte as alpha, 24 bits are opaque.
            const TColor32 want = bpp == 32 ? src.Pixel(x, y) : (src.Pixel(x, y) | 0xFF000000u);
            ASSERT_EQ(viaContent.Pixel(x, y), want) << what << " at " << x << "," << y;
          }
        EXPECT_TRUE(SamePixels(viaContent, viaName)) << what;
      }
}

TEST(BmpRead, PaletteDepths) {
  ScratchDir dir;
  // Eight distinct colours, all opaque, so a wrong index lookup shows up as a wrong colour.
  const std::vector<TColor32> palette = {0xFF102030, 0xFFA0B0C0, 0xFF00FF00, 0xFFFF0000,
                                         0xFF0000FF, 0xFF808080, 0xFFFFFFFF, 0xFF010203};
  struct Case {
    int bpp;
    std::uint32_t headerSize;
    std::size_t paletteEntries;  // written; indices beyond them read as black
  };
  // The 40-byte and 12-byte headers are each tried at 1, 4 and 8 bits. The 4-bit case with three
  // entries makes indices 3 to 7 fall outside the palette.
  for (const Case c : {Case{1, 40, 2}, Case{4, 40, 8}, Case{8, 40, 8}, Case{4, 40, 3},
                       Case{1, 12, 2}, Case{4, 12, 8}, Case{8, 12, 8}}) {
    // 11 pixels give 11 bits (2 bytes, padded to 4) at 1 bit, 44 bits (6 bytes, padded to 8) at 4
    // bits, and 11 bytes (padded to 12) at 8 bits.
    const int w = 11, h = 3;  // 11 pixels: partial bytes and row padding at every depth
    const unsigned levels = 1u << c.bpp;
    auto index = [&](int x, int y) {
      // Indices cycle through at most the eight palette colours, and only 0 and 1 at 1 bit. For
      // example, x = 2 and y = 1 give (6 + 5) % 8 = 3.
      return std::uint32_t((x * 3 + y * 5) % std::min(levels, 8u));
    };
    BmpLayout l;
    l.headerSize = c.headerSize;
    l.width = w;
    l.height = h;
    l.bpp = std::uint16_t(c.bpp);
    l.palette.assign(palette.begin(), palette.begin() + c.paletteEntries);
    // The 12-byte header has no colours-used field, so the count stays 0 there.
    l.colorsUsed = c.headerSize == 12 ? 0 : std::uint32_t(c.paletteEntries);
    const fs::path f = dir / "palette.bmp";
    WriteBytes(f, BuildBmp(l, PackRows(w, h, c.bpp, index)));
    TBitmap32 b;
    b.LoadFromFile(f);
    const std::string what = std::to_string(c.bpp) + " bit, header " +
                             std::to_string(c.headerSize) + ", " +
                             std::to_string(c.paletteEntries) + " entries";
    ASSERT_EQ(b.Width(), w) << what;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t i = index(x, y);
        // An index beyond the written entries, such as 3 with only three entries, must read as
        // black rather than run past the palette.
        const TColor32 want = i < c.paletteEntries ? palette[i] : clBlack32;
        ASSERT_EQ(b.Pixel(x, y), want) << what << " at " << x << "," << y;
      }
  }
}

TEST(BmpRead, BitFieldsAndSixteenBits) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::uint32_t headerSize;
    std::uint16_t bpp;
    std::uint32_t compression;
    std::vector<std::uint32_t> masks;
    std::vector<std::uint32_t> values;  // raw pixel values of one row
    std::vector<TColor32> want;
  };
  // Worked values. In 5-5-5, 0x4210 has 16 in each channel, which reads back as 0x84, and the top
  // bit is ignored. The 4-4-4-4 value 0x1234 gives 0x22, 0x33 and 0x44, opaque. In 10-10-10, red
  // 512 becomes 0x80, green 256 becomes 0x40, and blue 3 becomes 0.
  const std::vector<Case> cases = {
      {"16 bit 5-5-5",
       40,
       16,
       0,
       {},
       {0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x4210, 0x8000},
       {0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF848484, 0xFF000000}},
      {"16 bit 5-6-5 fields",
       40,
       16,
       3,
       {0xF800, 0x07E0, 0x001F},
       {0xFFFF, 0x07E0, 0x0020, 0xF800, 0x0001},
       {0xFFFFFFFF, 0xFF00FF00, 0xFF000400, 0xFFFF0000, 0xFF000008}},
      {"16 bit 4-4-4-4 in a V4 header (alpha ignored)",
       108,
       16,
       3,
       {0x0F00, 0x00F0, 0x000F, 0xF000},
       {0x0F00, 0x1234, 0xF00F},
       {0xFFFF0000, 0xFF223344, 0xFF0000FF}},
      {"32 bit standard fields keep the fourth byte",
       40,
       32,
       3,
       {0x00FF0000, 0x0000FF00, 0x000000FF},
       {0x00112233, 0x80445566},
       {0x00112233, 0x80445566}},
      {"32 bit standard fields in a V5 header",
       124,
       32,
       3,
       {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
       {0x7F010203},
       {0x7F010203}},
      {"32 bit R, G, B, A from the top byte down",
       56,
       32,
       3,
       {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
       {0x11223344, 0xAABBCCDD},
       {0x44112233, 0xDDAABBCC}},
      {"32 bit 10-10-10 without alpha",
       52,
       32,
       3,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       {0x3FFFFFFF, 0x20000000 | (0x100 << 10) | 0x3},
       {0xFFFFFFFF, 0xFF804000}},
  };
  // Each case is a single row whose width is the number of raw values.
  for (const Case& c : cases) {
    BmpLayout l;
    l.headerSize = c.headerSize;
    l.width = int(c.values.size());
    l.height = 1;
    l.bpp = c.bpp;
    l.compression = c.compression;
    // An empty mask list leaves the layout without masks, which is what the compression 0 case
    // needs.
    l.masks = c.masks;
    const fs::path f = dir / "fields.bmp";
    WriteBytes(f,
               BuildBmp(l, PackRows(l.width, 1, c.bpp, [&](int x, int) { return c.values[x]; })));
    TBitmap32 b;
    b.LoadFromFile(f);
    ASSERT_EQ(b.Width(), l.width) << c.name;
    for (int x = 0; x < l.width; ++x)
      EXPECT_EQ(b.Pixel(x, 0), c.want[x]) << c.name << " pixel " << x;
  }
}

TEST(BmpRead, RunLengthEncoded) {
  ScratchDir dir;
  // Index 0 is black, so pixels the RLE data never touches read as K.
  const std::vector<TColor32> palette = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  const TColor32 K = palette[0], R = palette[1], G = palette[2], B = palette[3];
  struct Case {
    const char* name;
    std::uint16_t bpp;
    std::uint32_t compression;
    Bytes data;
    std::vector<std::vector<TColor32>> rows;  // top row first
  };
  // RLE8 trace. R R R and end of line fill the bottom row, whose last two pixels stay index 0. A
  // literal G B R plus a pad byte follows, then a delta of one to the right, then a run of one G,
  // ending at x = 4. End of bitmap leaves the top row untouched. In RLE4, 0x12 alternates indices
  // 1 and 2, and literal 0x32 0x10 gives 3, 2, 1.
  const std::vector<Case> cases = {
      {"RLE8 runs, literal with padding, delta, end of bitmap",
       8,
       1,
       {
           3, 1, 0, 0,        // bottom row: R R R, end of line
           0, 3, 2, 3, 1, 0,  // literal G B R plus a pad byte
           0, 2, 1, 0,        // delta: one right, same row
           1, 2, 0, 1,        // G, end of bitmap (the top row stays index 0)
       },
       {{K, K, K, K, K}, {G, B, R, K, G}, {R, R, R, K, K}}},
      {"RLE4 nibble runs and literals",
       4,
       2,
       {
           5, 0x12, 0, 0,           // R G R G R
           0, 3, 0x32, 0x10, 0, 1,  // literal B G R (two bytes, already even)
       },
       {{B, G, R, K, K}, {R, G, R, G, R}}},
  };
  for (const Case& c : cases) {
    BmpLayout l;
    l.width = 5;
    // rows are listed top first, and their count sets the bitmap height.
    l.height = int(c.rows.size());
    l.bpp = c.bpp;
    l.compression = c.compression;
    l.palette = palette;
    l.colorsUsed = 4;
    const fs::path f = dir / "rle.bmp";
    WriteBytes(f, BuildBmp(l, c.data));
    TBitmap32 b;
    b.LoadFromFile(f);
    ASSERT_EQ(b.Height(), l.height) << c.name;
    for (int y = 0; y < l.height; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(b.Pixel(x, y), c.rows[y][x]) << c.name << " " << x << "," << y;
  }
}

TEST(BmpRead, BadFilesLeaveTheTargetAlone) {
  ScratchDir dir;
  // Four 24-bit pixels make 12 bytes per row, so no padding is needed. The file is the 14-byte
  // file header and 40-byte information header, followed by 36 bytes of pixels.
  const Bytes good = Bmp24(4, 3, Noise(4, 3, 5, true));  // 12-byte rows: no padding
  ASSERT_EQ(good.size(), 54u + 36u);
  using Patch = std::function<void(Bytes&)>;
  // The offset and value are captured by copy, so each Patch can run after set32 or set16 has
  // returned.
  auto set32 = [](std::size_t at, std::uint32_t v) {
    return Patch([=](Bytes& b) { SetLe32(b, at, v); });
  };
  auto set16 = [](std::size_t at, std::uint16_t v) {
    return Patch([=](Bytes& b) { SetLe16(b, at, v); });
  };
  struct Case {
    const char* name;
    Patch patch;
  };
  // The offsets are those of the standard headers: 2 file size, 10 pixel offset, 14 header size,
  // 18 width, 22 height, 26 planes, 28 bits per pixel, 30 compression. 65536 x 65536 is 2^32
  // pixels. -2^31 is the one height whose negation does not fit in 32 bits.
  const std::vector<Case> cases = {
      {"BM alone", [](Bytes& b) { b.resize(2); }},
      {"cut inside the information header", [](Bytes& b) { b.resize(30); }},
      {"pixel data one byte short", [](Bytes& b) { b.pop_back(); }},
      {"pixel data missing", [](Bytes& b) { b.resize(54); }},
      {"width 2^31-1", set32(18, 0x7FFFFFFF)},
      {"height 2^31-1", set32(22, 0x7FFFFFFF)},
      {"height -(2^31-1)", set32(22, 0x80000001)},
      {"height -2^31", set32(22, 0x80000000)},
      {"negative width", set32(18, std::uint32_t(-4))},
      {"width 65536 x height 65536",
       [](Bytes& b) {
         SetLe32(b, 18, 65536);
         SetLe32(b, 22, 65536);
       }},
      {"pixel offset past the end", set32(10, 1000)},
      {"pixel offset 2^32-1", set32(10, 0xFFFFFFFF)},
      {"pixel offset inside the header", set32(10, 20)},
      {"pixel offset zero", set32(10, 0)},
      {"header size 0", set32(14, 0)},
      {"header size 41", set32(14, 41)},
      {"header size 200", set32(14, 200)},
      {"header size 2^32-1", set32(14, 0xFFFFFFFF)},
      {"0 bits per pixel", set16(28, 0)},
      {"7 bits per pixel", set16(28, 7)},
      {"64 bits per pixel", set16(28, 64)},
      {"0 planes", set16(26, 0)},
      {"embedded JPEG", set32(30, 4)},
      {"embedded PNG", set32(30, 5)},
      {"unknown compression", set32(30, 9)},
      {"bit fields on 24 bits", set32(30, 3)},
      {"RLE8 on 24 bits", set32(30, 1)},
      {"not BM", [](Bytes& b) { b[1] = 'A'; }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the good file, so patches never add up.
    Bytes bytes = good;
    c.patch(bytes);
    const fs::path f = dir / "bad.bmp";
    WriteBytes(f, bytes);
    TBitmap32 b = Sentinel();
    EXPECT_EQ(LoadFromFileError(b, f), "Bitmap image is not valid") << c.name;
    ExpectSentinel(b, c.name);
    // The same bad file must also leave the target alone when it goes through content detection.
    LoadPicture(b, f);
    ExpectSentinel(b, std::string(c.name) + " (LoadPicture)");
  }

  // Layouts that need their own tables.
  struct Built {
    const char* name;
    BmpLayout layout;
    Bytes data;
    std::size_t cut;  // bytes removed from the end
  };
  // Two 32-bit pixels in one row, so eight bytes of pixel data. The masks are the only thing the
  // bad copies change.
  BmpLayout fields;
  fields.width = 2;
  fields.height = 1;
  fields.bpp = 32;
  fields.compression = 3;
  BmpLayout overlap = fields, gap = fields, none = fields;
  // Overlap: green 0x0000FFFF shares bits with blue 0x000000FF. Gap: red 0x00F0F000 is not one
  // contiguous run of bits.
  overlap.masks = {0x00FF0000, 0x0000FFFF, 0x000000FF};
  gap.masks = {0x00F0F000, 0x00000F00, 0x000000FF};
  none.masks = {0, 0, 0};
  BmpLayout pal8;
  pal8.width = 4;
  pal8.height = 2;
  pal8.bpp = 8;
  // Two 4-pixel rows using RLE8 with a two-entry palette. The top-down copy differs only in its
  // sign, and its data is otherwise well formed.
  BmpLayout rle = pal8;
  rle.compression = 1;
  rle.palette = {0xFF112233, 0xFF445566};
  BmpLayout rleTopDown = rle;
  rleTopDown.height = -2;
  // The RLE cases run out early in different ways. One gives a row, an end of line and a run with
  // no end of bitmap. One has a literal of 4 with two bytes left. One has a delta missing its
  // second offset. A top-down RLE file is refused even with complete data.
  const std::vector<Built> built = {
      {"overlapping masks", overlap, Bytes(8), 0},
      {"mask with a gap", gap, Bytes(8), 0},
      {"all masks zero", none, Bytes(8), 0},
      {"8 bits without a palette", pal8, Bytes(8), 0},
      {"RLE8 ending before its last row", rle, {4, 1, 0, 0, 2, 1}, 0},
      {"RLE8 literal running past the data", rle, {4, 1, 0, 0, 0, 4, 1, 1}, 0},
      {"RLE8 delta cut short", rle, {0, 2, 1}, 0},
      {"RLE8 top-down", rleTopDown, {4, 1, 0, 0, 4, 1, 0, 1}, 0},
      {"file ending inside the palette",
       [] {
         BmpLayout l;
         l.width = 1;
         l.height = 1;
         l.bpp = 8;
         l.palette = {0xFF000000, 0xFFFFFFFF};
         l.colorsUsed = 2;
         return l;
       }(),
       Bytes(4), 8},
  };
  for (const Built& c : built) {
    Bytes bytes = BuildBmp(c.layout, c.data);
    // cut bytes are dropped from the end of the built file, after BuildBmp has laid out the
    // headers.
    bytes.resize(bytes.size() - c.cut);
    const fs::path f = dir / "bad.bmp";
    WriteBytes(f, bytes);
    TBitmap32 b = Sentinel();
    EXPECT_EQ(LoadFromFileError(b, f), "Bitmap image is not valid") << c.name;
    ExpectSentinel(b, c.name);
    LoadPicture(b, f);
    ExpectSentinel(b, std::string(c.name) + " (LoadPicture)");
  }
}

// --- BMP writing ------------------------------------------------------------------

// --- BMP writing ------------------------------------------------------------------

TEST(BmpWrite, OnePixelFileFieldByField) {
  ScratchDir dir;
  // A 1 x 1 picture with a partly transparent pixel, so the file shows how both size and alpha are
  // stored.
  TBitmap32 b(1, 1);
  b.SetPixel(0, 0, 0x80112233);
  const fs::path f = dir / "one.bmp";
  b.SaveToFileWithDPI(f, 300);
  const Bytes d = ReadBytes(f);
  // 58 bytes is the 54 bytes of headers followed by one 4-byte pixel.
  ASSERT_EQ(d.size(), 58u);
  EXPECT_EQ(d[0], 'B');
  EXPECT_EQ(d[1], 'M');
  struct Field {
    std::size_t offset;
    int size;
    std::uint32_t value;
    const char* name;
  };
  // The writer uses the 40-byte header with 32 bits and compression 0. 300 dpi becomes 11811
  // pixels per metre, because 300 / 0.0254 is 11811.02.
  const std::vector<Field> fields = {
      {2, 4, 58, "file size"},
      {6, 4, 0, "reserved"},
      {10, 4, 54, "pixel offset"},
      {14, 4, 40, "header size"},
      {18, 4, 1, "width"},
      {22, 4, 1, "height"},
      {26, 2, 1, "planes"},
      {28, 2, 32, "bits per pixel"},
      {30, 4, 0, "compression"},
      {34, 4, 4, "image size"},
      {38, 4, 11811, "x pixels per metre"},
      {42, 4, 11811, "y pixels per metre"},
      {46, 4, 0, "colours used"},
      {50, 4, 0, "important colours"},
  };
  for (const Field& fl : fields)
    EXPECT_EQ(fl.size == 4 ? Le32(d, fl.offset) : Le16(d, fl.offset), fl.value) << fl.name;
  // The little-endian pixel 0x80112233 is stored as 33 22 11 80, keeping its alpha byte.
  EXPECT_EQ(Bytes(d.begin() + 54, d.end()), (Bytes{0x33, 0x22, 0x11, 0x80})) << "B, G, R, A";
}

TEST(BmpWrite, BottomRowFirstAlphaKeptBitmapUnchanged) {
  ScratchDir dir;
  TBitmap32 b = Noise(3, 2, 9, false);
  // A zero alpha must come back unchanged through the file, rather than being made opaque.
  b.SetPixel(1, 0, 0x00FFFFFF);  // fully transparent white must stay so
  const TBitmap32 before = b;
  const fs::path f = dir / "rows.bmp";
  b.SaveToFileWithDPI(f, 72);
  EXPECT_TRUE(SamePixels(b, before)) << "the bitmap is unchanged afterwards";
  const Bytes d = ReadBytes(f);
  // 3 x 2 pixels at 4 bytes each give 24 bytes of pixels after the 54-byte header, 78 in all.
  ASSERT_EQ(d.size(), 54u + 3 * 2 * 4);
  EXPECT_EQ(Le32(d, 2), 78u);
  EXPECT_EQ(Le32(d, 18), 3u);
  EXPECT_EQ(Le32(d, 22), 2u);
  EXPECT_EQ(Le32(d, 34), 24u);
  // 72 dpi gives 2835, since 72 / 0.0254 is 2834.6.
  EXPECT_EQ(Le32(d, 38), 2835u);
  // File row 0 holds the bitmap's bottom row, y = 1, so the file is bottom-up.
  for (int fileRow = 0; fileRow < 2; ++fileRow)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(Le32(d, 54 + std::size_t(fileRow * 3 + x) * 4), before.Pixel(x, 1 - fileRow))
          << "file row " << fileRow << " pixel " << x;

  TBitmap32 byName, byContent;
  byName.LoadFromFile(f);
  // Both readers must give back the saved pixels, alpha included, because 32-bit data keeps its
  // fourth byte.
  LoadPicture(byContent, f);
  EXPECT_TRUE(SamePixels(byName, before));
  EXPECT_TRUE(SamePixels(byContent, before));
}

TEST(BmpWrite, ResolutionStamp) {
  ScratchDir dir;
  TBitmap32 b = Noise(2, 2, 3, true);
  struct Case {
    int dpi;
    std::int32_t perMetre;
  };
  // Results are rounded to the nearest whole number, and sign is symmetric. 96 dpi is 3779.53,
  // giving 3780; 150 dpi is 5905.51, giving 5906; -72 dpi gives -2835. The extreme inputs clamp to
  // the 32-bit limits instead of overflowing.
  const std::vector<Case> cases = {
      {0, 0},
      {1, 39},
      {72, 2835},
      {96, 3780},
      {150, 5906},
      {300, 11811},
      {600, 23622},
      {2400, 94488},
      {-72, -2835},
      {INT_MAX, INT32_MAX},
      {INT_MIN, INT32_MIN},
  };
  const fs::path f = dir / "dpi.bmp";
  for (const Case& c : cases) {
    b.SaveToFileWithDPI(f, c.dpi);
    const Bytes d = ReadBytes(f);
    // The horizontal and vertical fields must always carry the same value.
    EXPECT_EQ(std::int32_t(Le32(d, 38)), c.perMetre) << c.dpi << " dpi";
    EXPECT_EQ(std::int32_t(Le32(d, 42)), c.perMetre) << c.dpi << " dpi";
  }

  // SaveToFile writes the same file with no resolution.
  b.SaveToFileWithDPI(f, 300);
  Bytes stamped = ReadBytes(f);
  b.SaveToFile(dir / "plain.bmp");
  const Bytes plain = ReadBytes(dir / "plain.bmp");
  // Bytes 38 to 45 are the two resolution fields. Zeroing them must leave the stamped file
  // identical to the plain one.
  for (std::size_t i = 38; i < 46; ++i) stamped[i] = 0;
  EXPECT_EQ(plain, stamped);
}

TEST(BmpWrite, EmptyBitmapAndUnwritablePaths) {
  ScratchDir dir;
  TBitmap32 empty;
  const fs::path f = dir / "empty.bmp";
  // An empty bitmap is written as the 54 header bytes with no pixel data.
  empty.SaveToFileWithDPI(f, 96);
  const Bytes d = ReadBytes(f);
  ASSERT_EQ(d.size(), 54u);
  EXPECT_EQ(Le32(d, 2), 54u);
  TBitmap32 b = Sentinel();
  // Loading the empty file over the sentinel must succeed and empty the target.
  b.LoadFromFile(f);
  EXPECT_TRUE(b.Empty()) << "a 0 x 0 file is a valid empty picture";

  const TBitmap32 pic = Noise(2, 2, 1, true);
  // The folder does not exist, so creating the file fails whichever saver is used.
  const fs::path bad = dir / "no such folder" / "out.bmp";
  const std::string want = "Cannot create file \"" + bad.string() + "\"";
  auto message = [](auto&& save) -> std::string {
    try {
      save();
    } catch (const TPictureError& e) {
      return e.what();
    }
    return "(no error)";
  };
  // The BMP saver, its resolution variant and SaveJpeg all report the same "Cannot create file"
  // text.
  EXPECT_EQ(message([&] { pic.SaveToFile(bad); }), want);
  EXPECT_EQ(message([&] { TBitmap32(pic).SaveToFileWithDPI(bad, 300); }), want);
  EXPECT_EQ(message([&] { SaveJpeg(pic, bad, 90, false); }), want);
  // An empty bitmap reaches libjpeg, which refuses it with JERR_EMPTY_IMAGE. The message carries
  // that code.
  EXPECT_EQ(message([&] { SaveJpeg(empty, dir / "empty.jpg", 90, false); }),
            JpegError(JERR_EMPTY_IMAGE));
}

// --- JPEG -------------------------------------------------------------------------

// Our B, G, R, A rows must be libjpeg's own RGB decode, byte for byte, with alpha 255.
void ExpectMatchesReference(const TBitmap32& b, const fs::path& f, const std::string& what) {
  int w = 0, h = 0;
  // The reference is packed R, G, B triples, row by row. An empty result means the reference
  // decode failed.
  const Bytes ref = DecodeJpegRgb(f, w, h);
  ASSERT_FALSE(ref.empty()) << what;
  ASSERT_EQ(b.Width(), w) << what;
  ASSERT_EQ(b.Height(), h) << what;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixel (x, y) starts at (y * w + x) * 3 in the packed reference.
      const std::uint8_t* r = ref.data() + (std::size_t(y) * w + x) * 3;
      ASSERT_EQ(b.Pixel(x, y), Color32(r[0], r[1], r[2])) << what << " at " << x << "," << y;
    }
}

// Only the low three bytes are compared (shifts 0, 8 and 16), so alpha is ignored. For example,
// 0xFF102030 against 0xFF0F2535 gives differences of 5, 5 and 1, and the result is 5.
int MaxChannelDiff(TColor32 a, TColor32 b) {
  int m = 0;
  for (int s = 0; s < 24; s += 8)
    m = std::max(m, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
  return m;
}

TEST(JpegDecode, ColourMatchesLibjpegAndStaysCloseToTheSource) {
  ScratchDir dir;
  struct Size {
    int w, h;
  };
  // The sizes include 1 x 1, single rows, single columns and sizes that are not multiples of 8, so
  // partial blocks are decoded.
  for (bool progressive : {false, true})
    for (const Size s : {Size{64, 48}, Size{37, 23}, Size{1, 1}, Size{17, 1}, Size{1, 9}}) {
      const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) +
                               (progressive ? " progressive" : " baseline");
      const TBitmap32 src = Gradient(s.w, s.h);
      const fs::path f = dir / "colour.jpg";
      SaveJpeg(src, f, 95, progressive);
      const Bytes bytes = ReadBytes(f);
      // SOF0 (C0) or SOF2 (C2) confirms the encoder really produced the mode under test.
      EXPECT_NE(FindMarker(bytes, progressive ? 0xC2 : 0xC0), std::string::npos) << what;
      TBitmap32 b = Sentinel();
      LoadPicture(b, f);
      ExpectMatchesReference(b, f, what);
      int worst = 0;
      double sum = 0;
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
          const int d = MaxChannelDiff(b.Pixel(x, y), src.Pixel(x, y));
          worst = std::max(worst, d);
          sum += d;
        }
      // At quality 95 no channel may be off by more than 12, and the per-pixel average of the
      // worst channel may be at most 3.
      EXPECT_LE(worst, 12) << what;
      EXPECT_LE(sum / (s.w * s.h), 3.0) << what;
      TBitmap32 byName;
      byName.LoadFromFile(f);
      EXPECT_TRUE(SamePixels(byName, b)) << what;
    }
}

TEST(JpegDecode, GreyscaleFiles) {
  ScratchDir dir;
  const int w = 29, h = 13;
  Bytes grey(std::size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) grey[std::size_t(y) * w + x] = std::uint8_t(10 + 6 * x + 5 * y);
  JpegShape shape;
  shape.width = w;
  shape.height = h;
  shape.inComponents = 1;
  shape.inColorSpace = JCS_GRAYSCALE;
  const fs::path f = dir / "grey.jpg";
  WriteJpeg(f, shape, grey);
  TBitmap32 b;
  LoadPicture(b, f);
  ExpectMatchesReference(b, f, "greyscale");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor32 c = b.Pixel(x, y);
      // Grey must be copied into all three channels alike, and stay within 4 of the written level.
      ASSERT_TRUE(RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c)) << x << "," << y;
      ASSERT_LE(std::abs(int(RedOf(c)) - int(grey[std::size_t(y) * w + x])), 4) << x << "," << y;
    }
}

TEST(JpegDecode, CmykAndYcckFilesBecomeRgb) {
  ScratchDir dir;
  const int w = 24, h = 16;
  auto ink = [](int x, int y, int i) {
    // The inks stay in 0..255 for this size. The largest are 102, 155, 136 and 45.
    const int v[4] = {10 + 4 * x, 200 - 3 * y, 60 + 2 * x + 2 * y, 30 + y};
    return v[i];
  };
  struct Case {
    const char* name;
    int jpegColorSpace;
    bool adobe;  // with an Adobe marker the inks are stored inverted
  };
  for (const Case c : {Case{"plain CMYK", JCS_CMYK, false},
                       Case{"Adobe-inverted CMYK", JCS_CMYK, true}, Case{"YCCK", JCS_YCCK, true}}) {
    Bytes samples(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int i = 0; i < 4; ++i)
          samples[(std::size_t(y) * w + x) * 4 + i] =
              std::uint8_t(c.adobe ? 255 - ink(x, y, i) : ink(x, y, i));
    JpegShape shape;
    shape.width = w;
    shape.height = h;
    shape.inComponents = 4;
    shape.inColorSpace = JCS_CMYK;
    shape.jpegColorSpace = c.jpegColorSpace;
    shape.adobeMarker = c.adobe;
    shape.quality = 100;
    const fs::path f = dir / "cmyk.jpg";
    WriteJpeg(f, shape, samples);
    TBitmap32 b = Sentinel();
    LoadPicture(b, f);
    ASSERT_EQ(b.Width(), w) << c.name;
    ASSERT_EQ(b.Height(), h) << c.name;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Worked example at (0, 0). The inks are 10, 200, 60 and 30, so k is 225. Red is 245 * 225
        // / 255 = 216, green is 55 * 225 / 255 = 48, and blue is 195 * 225 / 255 = 172.
        const int k = 255 - ink(x, y, 3);
        auto rgb = [&](int i) { return std::uint8_t((255 - ink(x, y, i)) * k / 255); };
        const TColor32 want = Color32(rgb(0), rgb(1), rgb(2));
        const TColor32 got = b.Pixel(x, y);
        ASSERT_EQ(AlphaOf(got), 255) << c.name;
        // Quality 100 and a tolerance of 6 allow for the colour conversions on the way.
        ASSERT_LE(MaxChannelDiff(got, want), 6)
            << c.name << " at " << x << "," << y << ": " << std::hex << got << " vs " << want;
      }
  }
}

Bytes RemoveSegments(Bytes b, std::uint8_t code) {
  // Each pass erases the whole segment: its two marker bytes plus the big-endian length, which
  // counts the length bytes themselves. It repeats until no such marker is left.
  for (std::size_t at; (at = FindMarker(b, code)) != std::string::npos;)
    b.erase(b.begin() + std::ptrdiff_t(at),
            b.begin() + std::ptrdiff_t(at + 2 + ((b[at + 2] << 8) | b[at + 3])));
  return b;
}

void SetBe16(Bytes& b, std::size_t at, std::uint16_t v) {
  // at() throws std::out_of_range rather than writing past the end if an offset is wrong.
  b.at(at) = std::uint8_t(v >> 8);
  b.at(at + 1) = std::uint8_t(v);
}

// The first scan of a file with the Huffman tables defined right before it: the
// segments a decoder needs to read that scan again.
Bytes FirstScanWithTables(const Bytes& b) {
  std::size_t at = 2, tables = std::string::npos;
  // at + 4 <= size keeps the two length bytes readable. The walk stops as soon as the bytes at at
  // are not a marker.
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    const std::uint8_t code = b[at + 1];
    const std::size_t length = std::size_t(b[at + 2] << 8) | b[at + 3];
    // tables marks the first of a run of consecutive DHT segments. Any segment other than DHT or
    // SOS breaks the run.
    if (code == 0xC4) {
      if (tables == std::string::npos) tables = at;
    } else if (code != 0xDA) {
      tables = std::string::npos;
    } else {
      std::size_t end = at + 2 + length;
      // Entropy data ends at an FF followed by a non-zero byte that is not a restart code D0 to
      // D7. FF 00 is a stuffed data byte, and restarts belong to the scan.
      while (end + 1 < b.size() &&
             !(b[end] == 0xFF && b[end + 1] != 0 && (b[end + 1] < 0xD0 || b[end + 1] > 0xD7)))
        ++end;
      // The result runs from the table run, or from the SOS itself when no tables came right
      // before it, up to the end of the scan's data.
      return Bytes(b.begin() + std::ptrdiff_t(tables == std::string::npos ? at : tables),
                   b.begin() + std::ptrdiff_t(end));
    }
    at += 2 + length;
  }
  // An empty result means no scan was reached before the marker walk broke off.
  return {};
}

// A progressive file with its first (DC) scan read n more times after the last one:
// each repeat is a valid scan that only earns an "odd progression" warning.
Bytes RepeatFirstScan(const Bytes& prog, int n) {
  const Bytes scan = FirstScanWithTables(prog);
  // The last two bytes are taken to be the EOI, which is put back after the copies.
  Bytes out(prog.begin(), prog.end() - 2);
  for (int i = 0; i < n; ++i) out.insert(out.end(), scan.begin(), scan.end());
  return Concat(out, {0xFF, 0xD9});
}

TEST(JpegDecode, BadFilesGiveLibjpegsCodeAndLeaveTheTargetAlone) {
  ScratchDir dir;
  // The baseline and progressive files are encoded one after the other, and the bytes of each are
  // kept.
  const Bytes good = EncodedJpeg(dir, Gradient(64, 48), 90, false);
  const Bytes prog = EncodedJpeg(dir, Gradient(64, 48), 90, true);
  const std::size_t sof = FindMarker(good, 0xC0), sos = FindMarker(good, 0xDA);
  ASSERT_NE(sof, std::string::npos);
  ASSERT_NE(sos, std::string::npos);
  auto cut = [](Bytes b, std::size_t n) {
    b.resize(n);
    return b;
  };
  // midScan lies halfway between the scan header and the end of the file.
  const std::size_t midScan = (sos + good.size()) / 2;
  Bytes zeroWidth = good, huge = good, badLength = good, noImage = {0xFF, 0xD8};
  // The width is at offset 7 of the frame header. The length field at offset 2 is set to 2, too
  // short to hold the frame fields.
  SetBe16(zeroWidth, sof + 7, 0);
  SetBe16(huge, sof + 5, 65500);
  SetBe16(huge, sof + 7, 65500);
  SetBe16(badLength, sof + 2, 2);
  // (i * 37) % 255 never reaches 255, so the run contains no marker at all.
  for (int i = 0; i < 300; ++i) noImage.push_back(std::uint8_t((i * 37) % 255));  // no 0xFF
  noImage.insert(noImage.end(), {0xFF, 0xD9});

  struct Case {
    const char* name;
    Bytes bytes;
    int code;
  };
  // Truncations and a scan cut short by EOI fail with libjpeg's warning codes, so the decoder
  // treats those warnings as errors. kMaxJpegScans extra scans end with JERR_BAD_PROGRESSION,
  // while twenty repeats still decode.
  const std::vector<Case> cases = {
      {"empty file", {}, JERR_INPUT_EMPTY},
      {"SOI only", {0xFF, 0xD8}, JWRN_JPEG_EOF},
      {"cut before the scan", cut(good, sos), JWRN_JPEG_EOF},
      {"cut in the middle of the scan", cut(good, midScan), JWRN_JPEG_EOF},
      {"half a scan closed with EOI", Concat(cut(good, midScan), {0xFF, 0xD9}), JWRN_HIT_MARKER},
      {"progressive cut in half", cut(prog, prog.size() / 2), JWRN_JPEG_EOF},
      {"zero width", zeroWidth, JERR_EMPTY_IMAGE},
      {"65500 x 65500 pixels", huge, JERR_IMAGE_TOO_BIG},
      {"frame header length 2", badLength, JERR_BAD_LENGTH},
      {"no quantisation tables", RemoveSegments(good, 0xDB), JERR_NO_QUANT_TABLE},
      {"garbage between SOI and EOI", noImage, JERR_NO_IMAGE},
      {"more scans than any real file", RepeatFirstScan(prog, kMaxJpegScans), JERR_BAD_PROGRESSION},
  };
  for (const Case& c : cases) {
    const fs::path f = dir / "bad.jpg";
    WriteBytes(f, c.bytes);
    TBitmap32 b = Sentinel();
    // The message must carry the exact libjpeg code, and the target must stay as it was. This
    // holds through LoadFromFile and through LoadPicture.
    EXPECT_EQ(LoadFromFileError(b, f), JpegError(c.code)) << c.name;
    ExpectSentinel(b, c.name);
    LoadPicture(b, f);
    ExpectSentinel(b, std::string(c.name) + " (LoadPicture)");
  }
}

TEST(JpegDecode, ToleratesWhatLibjpegRecoversFrom) {
  ScratchDir dir;
  const Bytes good = EncodedJpeg(dir, Gradient(40, 30), 90, false);
  const fs::path f = dir / "file.jpg";
  WriteBytes(f, good);
  TBitmap32 clean;
  clean.LoadFromFile(f);

  // Stray bytes between the end of the scan and EOI must decode to the same pixels as the clean
  // file.
  Bytes extraneous(good.begin(), good.end() - 2);
  extraneous.insert(extraneous.end(), {0x00, 0x11, 0x22, 0xFF, 0xD9});
  WriteBytes(f, extraneous);
  TBitmap32 b;
  b.LoadFromFile(f);
  EXPECT_TRUE(SamePixels(b, clean)) << "stray bytes before EOI";

  WriteBytes(f, Bytes(good.begin(), good.end() - 2));
  // b is reset before each load, so the pixel comparison reflects the new load and not the
  // previous one's content.
  b = TBitmap32();
  b.LoadFromFile(f);
  EXPECT_TRUE(SamePixels(b, clean)) << "complete scan without EOI";

  const Bytes prog = EncodedJpeg(dir, Gradient(40, 30), 90, true);
  // Without a scan found, RepeatFirstScan would add nothing and the check below would prove
  // nothing.
  ASSERT_FALSE(FirstScanWithTables(prog).empty());
  WriteBytes(f, RepeatFirstScan(prog, 20));
  b = TBitmap32();
  b.LoadFromFile(f);
  EXPECT_EQ(b.Width(), 40) << "twenty repeated scans are only warnings";
}

}  // namespace
}  // namespace tessaro
