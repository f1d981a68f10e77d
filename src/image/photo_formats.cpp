/*
 * Loads pictures through Qt's QImageReader and through libheif, both into opaque 32-bit pixels.
 * Each loader first checks that the path is a non-folder file fopen can open. It checks the size
 * against kMaxJpegPixels before decoding and again on the decoded image. It builds the picture in
 * the thread's spare bitmap and swaps it into target only on success, so a failed load leaves
 * target unchanged. libheif objects are held in unique_ptrs with their release functions, so every
 * early return frees them.
 */
#include "image/photo_formats.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <libheif/heif.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>

#include "image/jpeg_codec.h"  // kMaxJpegPixels: one cap for every decoder

namespace tessaro {

namespace {

bool CanOpen(const std::filesystem::path& fileName) {
  std::error_code ec;
  if (std::filesystem::is_directory(fileName, ec)) return false;
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool SizeAllowed(std::int64_t w, std::int64_t h) {
  // The product is taken in unsigned 64 bits, so 65535 x 65535 cannot overflow; zero or negative
  // sides are refused.
  return w > 0 && h > 0 && std::uint64_t(w) * std::uint64_t(h) <= kMaxJpegPixels;
}

}  // namespace

TDecodeResult LoadQtPicture(TBitmap32& target, const std::filesystem::path& fileName) {
  if (!CanOpen(fileName)) return {TDecodeStatus::CannotOpen, 0};
  try {
    QImageReader reader(QString::fromStdString(fileName.string()));
    reader.setAutoTransform(true);  // EXIF orientation
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // A size the reader cannot tell does not stop the read; the decoded image is checked below
    // instead.
    if (size.isValid() && !SizeAllowed(size.width(), size.height()))
      return {TDecodeStatus::TooLarge, 0};
    QImage image;
    if (!reader.read(&image) || image.isNull()) return {TDecodeStatus::Invalid, 0};
    // 0xFFRRGGBB words: in memory B, G, R, 255, as TColor32.
    image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || !SizeAllowed(image.width(), image.height()))
      return {TDecodeStatus::Invalid, 0};
    TBitmap32 picture;
    TakeSpareBitmap(picture);
    picture.SetSize(image.width(), image.height());
    // Copied row by row because the bitmap and the QImage each give their own row start through
    // ScanLine and constScanLine.
    for (int y = 0; y < image.height(); ++y)
      std::memcpy(picture.ScanLine(y), image.constScanLine(y), std::size_t(image.width()) * 4);
    target.SwapPixels(picture);
    // The target's previous pixel buffer becomes this thread's spare.
    KeepSpareBitmap(picture);
    return {TDecodeStatus::Ok, 0};
  } catch (const std::exception&) {  // out of memory
    return {TDecodeStatus::Invalid, 0};
  }
}

TDecodeResult ReadQtPictureHeader(const std::filesystem::path& fileName) {
  if (!CanOpen(fileName)) return {TDecodeStatus::CannotOpen, 0};
  try {
    QImageReader reader(QString::fromStdString(fileName.string()));
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // Format and size are checked before the pixel cap, so a header Qt cannot size gives Invalid
    // rather than TooLarge.
    if (!reader.canRead() || !size.isValid()) return {TDecodeStatus::Invalid, 0};
    if (!SizeAllowed(size.width(), size.height())) return {TDecodeStatus::TooLarge, 0};
    return {TDecodeStatus::Ok, 0};
  } catch (const std::exception&) {
    return {TDecodeStatus::Invalid, 0};
  }
}

TDecodeResult LoadHeif(TBitmap32& target, const std::filesystem::path& fileName) {
  if (!CanOpen(fileName)) return {TDecodeStatus::CannotOpen, 0};
  const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                            heif_context_free);
  if (!context) return {TDecodeStatus::Invalid, 0};
  if (heif_context_read_from_file(context.get(), fileName.c_str(), nullptr).code != heif_error_Ok)
    return {TDecodeStatus::Invalid, 0};
  heif_image_handle* rawHandle = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
    return {TDecodeStatus::Invalid, 0};
  const std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
      rawHandle, heif_image_handle_release);
  // The handle's stated size is checked before heif_decode_image allocates any pixels.
  if (!SizeAllowed(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())))
    return {TDecodeStatus::TooLarge, 0};
  heif_image* rawImage = nullptr;
  // Rotation and mirroring are applied by default: the image comes out upright.
  if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                        nullptr)
          .code != heif_error_Ok)
    return {TDecodeStatus::Invalid, 0};
  const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
  // Width and height are read again from the decoded image, since an applied rotation can swap
  // them.
  const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* data = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  // stride of at least 4 * w keeps the four-byte reads of each row inside its plane row.
  if (!data || !SizeAllowed(w, h) || stride < 4 * w) return {TDecodeStatus::Invalid, 0};
  try {
    TBitmap32 picture;
    TakeSpareBitmap(picture);
    picture.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* s = data + std::size_t(y) * std::size_t(stride);
      TColor32* d = picture.ScanLine(y);
      // The fourth byte of each interleaved RGBA pixel, its alpha, is dropped.
      for (int x = 0; x < w; ++x, s += 4) d[x] = Color32(s[0], s[1], s[2]);  // opaque
    }
    target.SwapPixels(picture);
    KeepSpareBitmap(picture);
  } catch (const std::exception&) {
    return {TDecodeStatus::Invalid, 0};
  }
  return {TDecodeStatus::Ok, 0};
}

}  // namespace tessaro
