// The other formats phones and cameras write: PNG, TIFF and WebP through Qt's image
// readers (the TIFF and WebP readers come with the Qt image format plugins), HEIC
// and HEIF through libheif. Pictures come out upright (EXIF orientation, or HEIF's
// rotation and mirror properties) and opaque, at full size.
//
// Errors. Like every loader (picture_files.h): never throws, leaves the target as it
// was unless the result is Ok.
#pragma once

#include <filesystem>

#include "image/bitmap32.h"
#include "image/picture_files.h"

namespace tessaro {

TDecodeResult LoadQtPicture(TBitmap32& target, const std::filesystem::path& fileName);
// The header only: Ok when Qt's reader knows the format and reads a size within the
// pixel cap (TooLarge beyond it).
TDecodeResult ReadQtPictureHeader(const std::filesystem::path& fileName);
TDecodeResult LoadHeif(TBitmap32& target, const std::filesystem::path& fileName);

}  // namespace tessaro
