/*
 * Chooses a decoder for a file by its leading bytes and turns codec results into TPictureLoad.
 * DetectPictureType reads up to 16 bytes, plus the last two for JPEG. DecodePicture dispatches on
 * that type, and LoadPicture puts the job's decoded-picture cache in front of DecodePicture for
 * reduced-size loads. ProbePicture makes the same dispatch but reads headers only. A thread-local
 * spare bitmap, passed between TakeSpareBitmap and KeepSpareBitmap, lets decoders reuse one pixel
 * buffer per thread.
 */
#include "image/picture_files.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include "image/bmp_codec.h"
#include "image/decoded_picture_cache.h"
#include "image/jpeg_codec.h"
#include "image/photo_formats.h"

namespace tessaro {
namespace {

// Relaxed ordering is enough because the flag guards no other memory.
std::atomic<bool> gFullSizeDecoding{false};

TBitmap32& Spare() {
  // thread_local gives each thread its own spare, so concurrent loaders never share a buffer.
  thread_local TBitmap32 spare;
  return spare;
}

// The formats told by their first 16 bytes beyond JPEG and BMP.
int OtherFormat(const unsigned char* head, std::streamsize n) {
  // Checks that text fits inside the n bytes read before comparing, so a short file never matches
  // past its end.
  auto is = [&](std::size_t at, const char* text) {
    const std::size_t len = std::strlen(text);
    return std::streamsize(at + len) <= n && std::memcmp(head + at, text, len) == 0;
  };
  if (is(0, "\x89PNG\r\n\x1a\n")) return kPicturePng;
  // TIFF is tested byte by byte because its signatures contain a zero byte, which strlen would cut
  // short.
  if (n >= 4 && ((head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
                 (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42)))
    return kPictureTiff;
  if (is(0, "RIFF") && is(8, "WEBP")) return kPictureWebp;
  // The ftyp box's major brand sits at offsets 8..11, for example "mif1".
  if (is(4, "ftyp"))
    for (const char* brand : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"})
      if (is(8, brand)) return kPictureHeif;
  return kPictureNone;
}

TPictureLoad LoadOf(TDecodeStatus status) {
  switch (status) {
    case TDecodeStatus::Ok:
      return TPictureLoad::Decoded;
    case TDecodeStatus::CannotOpen:  // gone between the look at its first bytes and the decode
      return TPictureLoad::Missing;
    case TDecodeStatus::TooLarge:
      return TPictureLoad::TooLarge;
    case TDecodeStatus::Invalid:
      break;
  }
  return TPictureLoad::Damaged;
}

}  // namespace

void SetFullSizeDecoding(bool on) { gFullSizeDecoding.store(on, std::memory_order_relaxed); }
bool FullSizeDecoding() { return gFullSizeDecoding.load(std::memory_order_relaxed); }

void TakeSpareBitmap(TBitmap32& into) {
  // Emptying into first leaves the spare empty after the swap, so no buffer is held twice.
  into.SetSize(0, 0);
  into.SwapPixels(Spare());
}

void KeepSpareBitmap(TBitmap32& from) {
  // 2^24 pixels is 64 MiB: 4000 x 3000 = 12M pixels is kept, while 5000 x 4000 = 20M is not
  // swapped. Either way, the SetSize leaves from empty, which frees the previous spare after a
  // swap.
  if (std::int64_t(from.Width()) * from.Height() <= kMaxSparePixels) Spare().SwapPixels(from);
  from.SetSize(0, 0);
}

int DetectPictureType(const std::filesystem::path& fileName) {
  std::error_code ec;
  if (std::filesystem::is_directory(fileName, ec)) return kPictureNone;
  std::filebuf f;
  if (!f.open(fileName, std::ios::in | std::ios::binary)) return kPictureNone;
  try {
    unsigned char head[16] = {}, tail[2];
    const std::streamsize got = f.sgetn(reinterpret_cast<char*>(head), 16);
    if (got < 2) return kPictureNone;
    // "BM" needs only two bytes, so it is tested first; the JPEG test below overrides any earlier
    // result.
    int result = head[0] == 'B' && head[1] == 'M' ? kPictureBmp : OtherFormat(head, got);
    // The JPEG test also needs the trailing FF D9, read by seeking two bytes back from the end; if
    // the seek or read fails, result stays as found.
    if (head[0] == 0xFF && head[1] == 0xD8 && f.pubseekoff(-2, std::ios::end, std::ios::in) >= 0 &&
        f.sgetn(reinterpret_cast<char*>(tail), 2) == 2 && tail[0] == 0xFF && tail[1] == 0xD9)
      result = kPictureJpeg;
    return result;
  } catch (const std::exception&) {  // libstdc++ throws on read errors
    return kPictureNone;
  }
}

const char* DecodedPictureKinds() { return "JPEG, BMP, PNG, TIFF, WebP or HEIC"; }

TPictureLoad LoadPicture(TBitmap32& target, const std::filesystem::path& fileName,
                         TPictureNeed need) {
  // Only pictures used at a reduced size are kept: library pictures, read again and
  // again. What is drawn 1:1 (the main image, the pages a job writes and shows again)
  // is read when it is needed, so a page rewritten in place is never served stale.
  const std::shared_ptr<TDecodedPictureCache> cache =
      need.FullSize() ? nullptr : CurrentPictureCache();
  // The cache was chosen by the caller's need; with forced full size, a reduced request still goes
  // through the cache, but with a full-size need.
  if (FullSizeDecoding()) need = TPictureNeed{};
  if (cache && cache->Find(fileName, need, target)) return TPictureLoad::Decoded;
  TDecodedScale scale;
  const TPictureLoad load = DecodePicture(target, fileName, need, &scale);
  // Only a Decoded picture is stored, with the scale DecodePicture reported.
  if (load == TPictureLoad::Decoded && cache) cache->Store(fileName, scale, target);
  return load;
}

TPictureLoad DecodePicture(TBitmap32& target, const std::filesystem::path& fileName,
                           TPictureNeed need, TDecodedScale* scale) {
  TDecodeResult result;
  // Keeps Scalable false unless LoadJpeg fills it; *scale is written only on success.
  TDecodedScale decoded;  // formats other than JPEG decode at full size whatever the need
  switch (DetectPictureType(fileName)) {
    case kPictureJpeg:
      result = LoadJpeg(target, fileName, need, &decoded);
      break;
    case kPictureBmp:
      result = LoadBmp(target, fileName);
      break;
    case kPicturePng:
    case kPictureTiff:
    case kPictureWebp:
      result = LoadQtPicture(target, fileName);
      break;
    case kPictureHeif:
      result = LoadHeif(target, fileName);
      break;
    default: {
      std::error_code ec;
      // An unrecognised path is Missing when it is a folder or cannot be opened, and NotAPicture
      // otherwise.
      if (std::filesystem::is_directory(fileName, ec)) return TPictureLoad::Missing;
      std::filebuf f;
      return f.open(fileName, std::ios::in | std::ios::binary) ? TPictureLoad::NotAPicture
                                                               : TPictureLoad::Missing;
    }
  }
  if (!result.Ok()) return LoadOf(result.Status);
  if (scale) *scale = decoded;
  return TPictureLoad::Decoded;
}

std::string TooManyPixelsText() {
  return "more pixels than the program handles (at most 268,435,456, about 16384 x 16384)";
}

TPictureLoad ProbePicture(const std::filesystem::path& fileName) {
  std::error_code ec;
  // A FIFO or device would block the reader; it is no picture anyway.
  if (!std::filesystem::is_regular_file(fileName, ec)) return TPictureLoad::Missing;
  switch (DetectPictureType(fileName)) {
    case kPictureJpeg:
      return LoadOf(ReadJpegHeader(fileName).Status);
    case kPictureBmp:
      return LoadOf(ReadBmpHeader(fileName).Status);
    case kPicturePng:
    case kPictureTiff:
    case kPictureWebp:
      return LoadOf(ReadQtPictureHeader(fileName).Status);
    case kPictureHeif:
      // HEIF is reported Decoded from its first bytes, without reading its header.
      return TPictureLoad::Decoded;
    default: {
      std::filebuf f;
      return f.open(fileName, std::ios::in | std::ios::binary) ? TPictureLoad::NotAPicture
                                                               : TPictureLoad::Missing;
    }
  }
}

}  // namespace tessaro
