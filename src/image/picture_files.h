// Picture files: telling their format by content, and loading them into a TBitmap32.
//
// Errors. The loaders never throw: they return what happened (TPictureLoad, or the
//   codecs' TDecodeResult), so a caller tells an undecodable picture from a decoded
//   one without looking at the bitmap. The extension-driven TBitmap32::LoadFromFile
//   is the one that raises TPictureError.
// Ownership. Every loader decodes into a bitmap of its own and hands the finished
//   picture over with SwapPixels, so a file that cannot be decoded leaves the target
//   exactly as it was (size, pixels and drawing properties).
// Threads. Loaders may run on several threads at once, each with its own target.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "image/bitmap32.h"

namespace tessaro {

// Results of DetectPictureType.
constexpr int kPictureJpeg = 1;
constexpr int kPictureBmp = 2;
constexpr int kPictureNone = 3;  // missing, unreadable, or of no format below
constexpr int kPicturePng = 4;
constexpr int kPictureTiff = 5;
constexpr int kPictureWebp = 6;
constexpr int kPictureHeif = 7;  // HEIC, HEIF

// kPictureBmp when the file starts with "BM"; kPictureJpeg when it starts with
// 0xFF 0xD8 and ends with 0xFF 0xD9 (so a JPEG followed by any trailing byte is not
// recognised); PNG, TIFF, WebP and HEIF by their signatures at the start (the PNG
// signature, "II*\0" or "MM\0*", "RIFF" with "WEBP" at 8, an "ftyp" box at 4 with a
// HEIF brand); kPictureNone otherwise, for files shorter than two bytes and for
// missing files. The extension plays no part.
int DetectPictureType(const std::filesystem::path& fileName);

// The kinds of picture LoadPicture decodes, for messages: "JPEG or BMP".
const char* DecodedPictureKinds();

// What LoadPicture did. Only Decoded changes the target.
enum class TPictureLoad {
  Decoded,
  Missing,      // no such file, or it cannot be opened (a folder, no permission)
  NotAPicture,  // a readable file of no format we read (kPictureNone)
  Damaged,      // a picture format by its first bytes, but the decoder refused it
  TooLarge,     // a picture of more than kMaxPicturePixels, which no decoder allocates
};

// The most pixels a picture may have to be decoded: 2^28 (1 GiB of TColor32), the
// cap every decoder applies before it allocates.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t(1) << 28;
// "more pixels than the program handles (at most 268,435,456, about 16384 x 16384)".
std::string TooManyPixelsText();

// The cheap look at a file that tells whether LoadPicture can be expected to decode
// it, without decoding it: the file exists, is of a format by its first bytes, and its
// header (JPEG, BMP, PNG, TIFF, WebP) parses and gives a size within
// kMaxPicturePixels; HEIF goes by its first bytes only. Decoded means it passed, the
// other values as LoadPicture gives them. Reads the start of the file only; never throws.
TPictureLoad ProbePicture(const std::filesystem::path& fileName);

// The size a caller will reduce a picture to, in upright pixels; 0 x 0 asks for the
// picture at full size. A decoder that can reduce while it decodes (JPEG's DCT
// scaling by 1/2, 1/4 or 1/8) delivers the smallest reduction that is still at least
// twice this on both axes, so the area averaging that follows keeps the picture's
// detail; a picture smaller than that comes at full size. Callers that draw pixels
// 1:1 (the main image, previews at the picture's size) ask for full size.
struct TPictureNeed {
  int Width = 0, Height = 0;
  bool FullSize() const { return Width <= 0 || Height <= 0; }
};

// How a decoded picture relates to the file: the stored size and EXIF orientation of
// a JPEG (which may be decoded at 1/2, 1/4 or 1/8 of it), or none for formats that
// always decode at full size.
struct TDecodedScale {
  bool Scalable = false;  // a JPEG; the fields below then hold
  int StoredWidth = 0, StoredHeight = 0;
  int Orientation = 1;
  int Denominator = 1;
};

// What the signature's 64 x 64 reduction needs.
inline constexpr TPictureNeed kSignatureNeed{64, 64};

// Program-wide: true makes every decode full size whatever the caller needs (the
// command line's --full-size-decode; slower, for comparison and for users who want
// the best the file holds). False by default.
void SetFullSizeDecoding(bool on);
bool FullSizeDecoding();

// Decodes the file by its detected type (JPEG, BMP, PNG, TIFF, WebP, HEIF) into target,
// turned upright by its EXIF orientation and reduced while decoding as far as need
// allows. Inside a job (TPictureCacheScope) a picture asked for at a reduced size that
// was decoded before at the same scale comes from the job's cache, with the same pixels.
TPictureLoad LoadPicture(TBitmap32& target, const std::filesystem::path& fileName,
                         TPictureNeed need = {});

// LoadPicture without the job's cache: always decodes the file, and says in scale
// (when given) how the picture relates to it.
TPictureLoad DecodePicture(TBitmap32& target, const std::filesystem::path& fileName,
                           TPictureNeed need, TDecodedScale* scale = nullptr);

// What the codecs report. The target bitmap is changed only when Status is Ok.
enum class TDecodeStatus { Ok, CannotOpen, Invalid, TooLarge };
struct TDecodeResult {
  TDecodeStatus Status = TDecodeStatus::Invalid;
  int JpegMessageCode = 0;  // libjpeg's msg_code when a JPEG decode failed
  bool Ok() const { return Status == TDecodeStatus::Ok; }
};

// For the decoders: one spare pixel buffer per thread. A decoder takes it, sizes it
// to the picture (SetSize keeps a buffer that already has the size), fills it, swaps
// it into the target and hands back the target's previous buffer. Loading many
// pictures of one size into one bitmap (the library signatures, the commonest load
// in the program) then allocates nothing and touches no fresh memory after the
// second picture. A buffer over kMaxSparePixels (64 MiB) is freed instead of kept.
constexpr std::int64_t kMaxSparePixels = std::int64_t(1) << 24;
void TakeSpareBitmap(TBitmap32& into);  // into's own pixels are dropped
void KeepSpareBitmap(TBitmap32& from);  // from is left empty

}  // namespace tessaro
