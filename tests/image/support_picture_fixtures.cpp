/*
 * Supplies picture fixtures for the image tests: a temporary scratch folder that is deleted on
 * destruction, raw byte I/O with little-endian field access, synthetic bitmaps, and a BMP byte
 * builder. PackRows produces the row-padded pixel data that BuildBmp appends after the headers,
 * optional bit masks and palette. JPEG files are written and decoded through libjpeg, with its
 * fatal errors redirected by longjmp back to a setjmp in RunWrite or RunRead. WriteJpeg and
 * DecodeJpegRgb own the FILE and destroy the libjpeg object after the run, whether it succeeded or
 * failed.
 */
#include <algorithm>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which needs FILE and size_t
#include <fstream>
#include <random>
#include <stdexcept>

#include <jpeglib.h>

#include "image/random.h"
#include "picture_fixtures.h"

namespace tessaro::fixtures {

// create_directory returns false when the name already exists, so the loop keeps drawing random
// names until it makes a fresh folder.
ScratchDir::ScratchDir() {
  static std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("tessaro-pics-" + std::to_string(rd()));
    if (std::filesystem::create_directory(path_)) break;
  }
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // The stream is checked after the write, so a failure to open or to write both throw.
  if (!out) throw std::runtime_error("cannot write fixture " + file.string());
}

// A missing file gives an empty vector.
Bytes ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// at() throws std::out_of_range when a field runs past the end, so a truncated fixture fails
// loudly.
std::uint32_t Le32(const Bytes& b, std::size_t o) {
  return std::uint32_t(b.at(o)) | (std::uint32_t(b.at(o + 1)) << 8) |
         (std::uint32_t(b.at(o + 2)) << 16) | (std::uint32_t(b.at(o + 3)) << 24);
}
std::uint16_t Le16(const Bytes& b, std::size_t o) {
  return std::uint16_t(b.at(o) | (b.at(o + 1) << 8));
}
void SetLe32(Bytes& b, std::size_t o, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(o + i) = std::uint8_t(v >> (8 * i));
}
void SetLe16(Bytes& b, std::size_t o, std::uint16_t v) {
  b.at(o) = std::uint8_t(v);
  b.at(o + 1) = std::uint8_t(v >> 8);
}

// Channels are clamped, not wrapped: the first reaches 255 at x = 72 (40 + 216 = 256), and the
// third falls to 0 once x + y reaches 200.
TBitmap32 Gradient(int w, int h) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    TColor32* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x)
      row[x] =
          Color32(std::uint8_t(std::min(255, 40 + 3 * x)), std::uint8_t(std::min(255, 30 + 4 * y)),
                  std::uint8_t(std::max(0, 200 - x - y)));
  }
  return b;
}

TBitmap32 Noise(int w, int h, std::uint64_t seed, bool opaque) {
  TBitmap32 b(w, h);
  TRandom rnd(seed);
  for (int y = 0; y < h; ++y) {
    TColor32* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x) row[x] = rnd.Next32() | (opaque ? 0xFF000000u : 0u);
  }
  return b;
}

// Compares rows with std::equal over Width pixels, so two bitmaps of different sizes are never
// equal.
bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (!std::equal(a.ScanLine(y), a.ScanLine(y) + a.Width(), b.ScanLine(y))) return false;
  return true;
}

// A negative height means top-down rows, where file row 0 is y = 0; otherwise file row 0 is y = h
// - 1. The stride rounds each row up to whole 32-bit words; for example, width 5 at 24 bpp is 120
// bits, giving 16 bytes. Depths below 8 bits pack pixels from the high bits first, and depths of 8
// bits or more store each value little-endian.
Bytes PackRows(int width, int height, int bpp,
               const std::function<std::uint32_t(int, int)>& value) {
  const int h = height < 0 ? -height : height;
  const std::size_t stride = ((std::size_t(width) * bpp + 31) / 32) * 4;
  Bytes data(stride * h, 0);
  for (int fileRow = 0; fileRow < h; ++fileRow) {
    const int y = height < 0 ? fileRow : h - 1 - fileRow;
    std::uint8_t* p = data.data() + stride * fileRow;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = value(x, y);
      if (bpp < 8) {
        const int bit = x * bpp;
        p[bit / 8] |= std::uint8_t(v << (8 - bpp - bit % 8));
      } else {
        for (int i = 0; i < bpp / 8; ++i) p[x * (bpp / 8) + i] = std::uint8_t(v >> (8 * i));
      }
    }
  }
  return data;
}

// A 12-byte core header gets 16-bit size fields and 3-byte palette entries. Masks count toward the
// pixel offset only after a 40-byte header; for example, 40 + 3 masks and no palette give an
// offset of 14 + 40 + 12 = 66.
Bytes BuildBmp(const BmpLayout& l, const Bytes& pixelData) {
  const bool core = l.headerSize == 12;
  const std::size_t masksAfter = l.headerSize == 40 ? l.masks.size() * 4 : 0;
  const std::size_t paletteBytes = l.palette.size() * (core ? 3 : 4);
  const std::size_t offset = 14 + l.headerSize + masksAfter + paletteBytes;
  Bytes b(offset, 0);
  b[0] = 'B';
  b[1] = 'M';
  // The file-size field at byte 2 and the pixel-data offset at byte 10 are both derived from the
  // parts written here.
  SetLe32(b, 2, std::uint32_t(offset + pixelData.size()));
  SetLe32(b, 10, std::uint32_t(offset));
  SetLe32(b, 14, l.headerSize);
  if (core) {
    SetLe16(b, 18, std::uint16_t(l.width));
    SetLe16(b, 20, std::uint16_t(l.height));
    SetLe16(b, 22, 1);
    SetLe16(b, 24, l.bpp);
  } else {
    SetLe32(b, 18, std::uint32_t(l.width));
    SetLe32(b, 22, std::uint32_t(l.height));
    SetLe16(b, 26, 1);
    SetLe16(b, 28, l.bpp);
    SetLe32(b, 30, l.compression);
    SetLe32(b, 34, std::uint32_t(pixelData.size()));
    SetLe32(b, 46, l.colorsUsed);
    for (std::size_t i = 0; i < l.masks.size(); ++i)
      SetLe32(b, 54 + 4 * i, l.masks[i]);  // right after a 40-byte header, or inside a larger one
  }
  std::size_t p = 14 + l.headerSize + masksAfter;
  for (TColor32 c : l.palette) {
    // Palette entries are stored blue, green, red, with a zero reserved byte added except after a
    // core header.
    b[p++] = BlueOf(c);
    b[p++] = GreenOf(c);
    b[p++] = RedOf(c);
    if (!core) b[p++] = 0;
  }
  b.insert(b.end(), pixelData.begin(), pixelData.end());
  return b;
}

namespace {

// pub must stay the first member so that the err pointer libjpeg holds can be cast back to
// JumpError in JumpOut.
struct JumpError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Replaces libjpeg's error_exit so that a fatal error returns to the caller's setjmp instead of
// leaving the process.
[[noreturn]] void JumpOut(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JumpError*>(cinfo->err)->jump, 1);
}

struct FileCloser {
  std::FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

// A nonzero setjmp return means JumpOut fired, and the function reports false. The input colour
// space is set before jpeg_set_defaults, which reads it. A negative jpegColorSpace keeps the
// default, and each row is read from samples packed as width * inComponents bytes.
bool RunWrite(jpeg_compress_struct& cinfo, JumpError& err, std::FILE* f, const JpegShape& s,
              const Bytes& samples) {
  if (setjmp(err.jump)) return false;
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = JDIMENSION(s.width);
  cinfo.image_height = JDIMENSION(s.height);
  cinfo.input_components = s.inComponents;
  cinfo.in_color_space = J_COLOR_SPACE(s.inColorSpace);
  jpeg_set_defaults(&cinfo);
  if (s.jpegColorSpace >= 0) jpeg_set_colorspace(&cinfo, J_COLOR_SPACE(s.jpegColorSpace));
  cinfo.write_Adobe_marker = s.adobeMarker ? TRUE : FALSE;
  jpeg_set_quality(&cinfo, s.quality, TRUE);
  if (s.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(samples.data()) +
                   std::size_t(cinfo.next_scanline) * s.width * s.inComponents;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

// Forces RGB output with the ISLOW DCT and fancy upsampling, so every decoded row is width * 3
// bytes.
bool RunRead(jpeg_decompress_struct& cinfo, JumpError& err, std::FILE* f, Bytes& out, int& w,
             int& h) {
  if (setjmp(err.jump)) return false;
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_fancy_upsampling = TRUE;
  jpeg_start_decompress(&cinfo);
  w = int(cinfo.output_width);
  h = int(cinfo.output_height);
  out.resize(std::size_t(w) * h * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.data() + std::size_t(cinfo.output_scanline) * w * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

// The sample count must match the shape before any file is created.
void WriteJpeg(const std::filesystem::path& file, const JpegShape& shape, const Bytes& samples) {
  if (samples.size() != std::size_t(shape.width) * shape.height * shape.inComponents)
    throw std::invalid_argument("WriteJpeg: sample count");
  FileCloser fc{std::fopen(file.c_str(), "wb")};
  if (!fc.f) throw std::runtime_error("cannot create fixture " + file.string());
  jpeg_compress_struct cinfo{};
  JumpError err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JumpOut;
  const bool ok = RunWrite(cinfo, err, fc.f, shape, samples);
  // Runs after both success and a longjmp, releasing libjpeg's memory before the possible throw.
  jpeg_destroy_compress(&cinfo);
  if (!ok) throw std::runtime_error("libjpeg failed writing fixture " + file.string());
}

Bytes DecodeJpegRgb(const std::filesystem::path& file, int& width, int& height) {
  FileCloser fc{std::fopen(file.c_str(), "rb")};
  // A file that cannot be opened gives an empty result and leaves width and height untouched.
  if (!fc.f) return {};
  jpeg_decompress_struct cinfo{};
  JumpError err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JumpOut;
  Bytes out;
  const bool ok = RunRead(cinfo, err, fc.f, out, width, height);
  jpeg_destroy_decompress(&cinfo);
  // A failed decode gives an empty result, but width and height may already hold the header's
  // values.
  return ok ? out : Bytes{};
}

}  // namespace tessaro::fixtures
