/*
 * Reads the orientation entry from the first IFD of an EXIF block, builds a minimal block that
 * states one, and rearranges decoded pixels to match. ReadExifOrientation walks the TIFF header
 * and IFD0 through TiffReader, whose Has check guards each entry read. TurnUpright handles the
 * mirror and 180-degree cases in place with flips. For the axis-swapping cases it copies into a
 * bitmap of swapped size and swaps those pixels in.
 */
#include "image/exif_orientation.h"

#include <algorithm>
#include <cstring>

namespace tessaro {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

struct TiffReader {
  const std::uint8_t* data;
  std::size_t size;
  bool bigEndian;

  // Written as n <= size - at rather than at + n <= size, so a huge offset read from the file
  // cannot wrap around.
  bool Has(std::size_t at, std::size_t n) const { return at <= size && n <= size - at; }
  std::uint16_t U16(std::size_t at) const {
    return bigEndian ? std::uint16_t(data[at] << 8 | data[at + 1])
                     : std::uint16_t(data[at + 1] << 8 | data[at]);
  }
  std::uint32_t U32(std::size_t at) const {
    // Built from two 16-bit reads, so byte order is decided in one place, U16.
    return bigEndian ? std::uint32_t(U16(at)) << 16 | U16(at + 2)
                     : std::uint32_t(U16(at + 2)) << 16 | U16(at);
  }
};

}  // namespace

int ReadExifOrientation(const std::uint8_t* data, std::size_t size) {
  if (!data) return 1;
  if (size >= 6 && std::memcmp(data, "Exif\0\0", 6) == 0) {
    data += 6;
    size -= 6;
  }
  // Eight bytes cover the byte-order mark, the 42 and the IFD offset, which U16(2) and U32(4) then
  // read without a Has check.
  if (size < 8) return 1;
  TiffReader r{data, size, false};
  if (data[0] == 'M' && data[1] == 'M') r.bigEndian = true;
  else if (data[0] != 'I' || data[1] != 'I') return 1;
  if (r.U16(2) != 42) return 1;
  const std::size_t ifd = r.U32(4);
  if (!r.Has(ifd, 2)) return 1;
  const std::size_t entries = r.U16(ifd);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t at = ifd + 2 + 12 * i;
    if (!r.Has(at, 12)) return 1;
    if (r.U16(at) != kOrientationTag) continue;
    // Only the first orientation entry counts: a wrong type or a zero count gives 1 rather than a
    // further search.
    if (r.U16(at + 2) != kTypeShort || r.U32(at + 4) < 1) return 1;
    const int value = r.U16(at + 8);  // a SHORT sits at the start of the value field
    return value >= 1 && value <= 8 ? value : 1;
  }
  return 1;
}

std::vector<std::uint8_t> ExifOrientationBlock(int orientation) {
  const auto v = std::uint8_t(orientation);
  // The IFD offset 8 counts from the TIFF header, just past its eight bytes; the tag 0x0112 is
  // written low byte first, as little-endian order needs.
  return {'E', 'x', 'i', 'f', 0, 0,                     // EXIF header
          'I', 'I', 42, 0, 8, 0, 0, 0,                  // TIFF header, IFD at 8
          1, 0,                                         // one entry
          0x12, 0x01, kTypeShort, 0, 1, 0, 0, 0, v, 0, 0, 0,  // orientation, SHORT, 1
          0, 0, 0, 0};                                  // no next IFD
}

bool OrientationSwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

void TurnUpright(TBitmap32& picture, int orientation) {
  switch (orientation) {
    case 2:
      picture.FlipHorz();
      return;
    case 3:
      picture.FlipHorz();
      picture.FlipVert();
      return;
    case 4:
      picture.FlipVert();
      return;
    case 5:
    case 6:
    case 7:
    case 8:
      break;
    default:
      return;
  }
  const int w = picture.Width(), h = picture.Height();
  if (w == 0) return;
  // Upright pixel (x, y) of the h x w result comes from stored pixel (sx, sy); walked
  // along stored rows (read in order, written with a stride) in blocks, so both sides
  // stay in cache.
  TBitmap32 upright(h, w);
  const TColor32* in = picture.Bits();
  TColor32* out = upright.Bits();
  const std::size_t ow = std::size_t(h);
  constexpr int kBlock = 64;
  for (int y0 = 0; y0 < h; y0 += kBlock)
    for (int x0 = 0; x0 < w; x0 += kBlock)
      for (int sy = y0; sy < std::min(h, y0 + kBlock); ++sy)
        for (int sx = x0; sx < std::min(w, x0 + kBlock); ++sx) {
          int x = 0, y = 0;
          switch (orientation) {
            case 5: x = sy; y = sx; break;                  // transpose
            // Example, case 6 on a 4 x 3 stored picture (w 4, h 3): stored (0, 0) lands at x = 2,
            // y = 0, the top right of the 3 x 4 result.
            case 6: x = h - 1 - sy; y = sx; break;          // clockwise
            case 7: x = h - 1 - sy; y = w - 1 - sx; break;  // transverse
            default: x = sy; y = w - 1 - sx; break;         // counter-clockwise
          }
          out[std::size_t(y) * ow + std::size_t(x)] = in[std::size_t(sy) * std::size_t(w) + std::size_t(sx)];
        }
  picture.SwapPixels(upright);
}

}  // namespace tessaro
