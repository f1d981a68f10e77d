// Writing a picture as PNG, TIFF, WebP (through Qt's writers) or HEIC (through
// libheif's encoder), for the tests of the formats the program reads besides JPEG and
// BMP. Opaque pixels only; WebP is written lossless, HEIC at high quality (lossy).
#pragma once

#include <QImage>
#include <QString>

#include <libheif/heif.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "image/bitmap32.h"

namespace tessaro::testing_support {

inline QImage ToQImage(const TBitmap32& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y)
    std::memcpy(image.scanLine(y), picture.ScanLine(y), std::size_t(picture.Width()) * 4);
  return image;
}

// format: "png", "tiff", "webp" or "heic".
inline void SavePhotoFormat(const TBitmap32& picture, const std::filesystem::path& file,
                            const std::string& format) {
  if (format != "heic") {
    if (!ToQImage(picture).save(QString::fromStdString(file.string()), format.c_str(), 100))
      throw std::runtime_error("cannot write " + file.string() + " as " + format);
    return;
  }
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  bool ok = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
                heif_error_Ok &&
            heif_image_create(picture.Width(), picture.Height(), heif_colorspace_RGB,
                              heif_chroma_interleaved_RGB, &image)
                    .code == heif_error_Ok &&
            heif_image_add_plane(image, heif_channel_interleaved, picture.Width(), picture.Height(), 8)
                    .code == heif_error_Ok;
  if (ok) {
    int stride = 0;
    std::uint8_t* data = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const TColor32 c = picture.Pixel(x, y);
        std::uint8_t* d = data + std::size_t(y) * std::size_t(stride) + 3 * std::size_t(x);
        d[0] = std::uint8_t(c >> 16);
        d[1] = std::uint8_t(c >> 8);
        d[2] = std::uint8_t(c);
      }
    heif_encoder_set_lossy_quality(encoder, 95);
    ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok &&
         heif_context_write_to_file(context, file.c_str()).code == heif_error_Ok;
  }
  if (image) heif_image_release(image);
  if (encoder) heif_encoder_release(encoder);
  heif_context_free(context);
  if (!ok) throw std::runtime_error("cannot write " + file.string() + " as HEIC");
}

}  // namespace tessaro::testing_support
