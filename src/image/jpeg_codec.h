// JPEG decoding and encoding through libjpeg(-turbo).
//
// Decoding uses the accurate integer DCT and fancy upsampling, at full size or, when
// the caller needs less (TPictureNeed), at the DCT scale 1/2, 1/4 or 1/8 that still
// gives at least twice the need on both axes. The picture comes out upright: an EXIF
// orientation in the APP1 segment is applied after decoding. Colour, greyscale and CMYK/YCCK files (Adobe-inverted or not) all come
// out as opaque B, G, R, A pixels; colour and greyscale rows are produced by libjpeg
// straight into the bitmap, with no conversion pass of our own.
//
// libjpeg errors return to the caller with libjpeg's message code; nothing is written
// to stderr and the process never exits. A file whose data ends early counts as
// undecodable, since the rest of the picture would be made up: a file cut short
// (JWRN_JPEG_EOF; only a missing final EOI marker is forgiven) or a scan that runs
// into a marker before its data is complete (JWRN_HIT_MARKER). Other irregularities
// that libjpeg recovers from (stray bytes before a marker, an odd progression) are
// tolerated, as every viewer tolerates them.
//
// Errors. LoadJpeg never throws: it returns a TDecodeResult and leaves the target as it
// was unless Ok, like every loader (picture_files.h). SaveJpeg raises TPictureError
// with the user-facing text.
#pragma once

#include <cstdint>
#include <filesystem>

#include "image/bitmap32.h"
#include "image/picture_files.h"

namespace tessaro {

// Largest picture the decoder allocates: 2^28 pixels (1 GiB of TColor32, 268
// megapixels). A JPEG header of a few bytes can claim 65500 x 65500 pixels (16 GiB);
// no camera or scan the program meets comes near the cap.
constexpr std::uint64_t kMaxJpegPixels = kMaxPicturePixels;
// More scans than this is not a real progressive file but a decode-time bomb (every
// scan touches the whole coefficient image); ordinary files have about ten.
constexpr int kMaxJpegScans = 500;

// Decodes the file into target (via SwapPixels). On failure target is untouched and
// JpegMessageCode holds libjpeg's code (JERR_IMAGE_TOO_BIG for the pixel cap,
// JERR_BAD_PROGRESSION for the scan cap, JWRN_JPEG_EOF / JWRN_HIT_MARKER for missing
// data); a picture beyond the pixel cap gives TooLarge. A folder or a file that cannot
// be opened gives CannotOpen. Never throws.
// scale, when given, receives the stored size, orientation and DCT scale of a decoded
// picture (for the decoded-picture cache).
TDecodeResult LoadJpeg(TBitmap32& target, const std::filesystem::path& fileName,
                       TPictureNeed need = {}, TDecodedScale* scale = nullptr);

// Reads only the file's header: Ok with the stored size when it parses and the size
// is within kMaxJpegPixels (TooLarge when beyond), Invalid when it does not parse,
// CannotOpen as LoadJpeg. Never throws.
TDecodeResult ReadJpegHeader(const std::filesystem::path& fileName);

// The DCT scale denominator (1, 2, 4 or 8) for a stored picture of width x height
// (upright need already turned to the stored axes): the largest whose ceil-rounded
// size is at least twice need on both axes.
int JpegScaleDenominator(int width, int height, TPictureNeed need);

// Writes bitmap as a baseline (or progressive) YCbCr JPEG of the given quality
// (1..100, clamped by libjpeg), 4:2:0, ignoring alpha; an orientation other than 1
// is stated in an EXIF segment (the pixels are written as they are). Raises TPictureError when the
// file cannot be created ("Cannot create file ...") or libjpeg fails ("JPEG error #n",
// an empty bitmap for example).
void SaveJpeg(const TBitmap32& bitmap, const std::filesystem::path& fileName, int quality,
              bool progressive, int orientation = 1);

}  // namespace tessaro
