// The whole mosaic as one picture file.
#include "render/mosaic_export.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "core/job_progress.h"
#include "core/project_files.h"
#include "library/app_state.h"
#include "render/mosaic_image.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"
#include "render/write_failure.h"

namespace tessaro {

std::optional<TExportFormat> ExportFormatOf(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".jpg" || ext == ".jpeg") return TExportFormat::Jpeg;
  if (ext == ".png") return TExportFormat::Png;
  if (ext == ".tif" || ext == ".tiff") return TExportFormat::Tiff;
  return std::nullopt;
}

const char* ExportFormatName(TExportFormat format) {
  switch (format) {
    case TExportFormat::Jpeg: return "JPEG";
    case TExportFormat::Png: return "PNG";
    case TExportFormat::Tiff: return "TIFF";
  }
  return "";
}

namespace {

const char* ExtensionOf(TExportFormat format) {
  switch (format) {
    case TExportFormat::Jpeg: return ".jpg";
    case TExportFormat::Png: return ".png";
    case TExportFormat::Tiff: return ".tif";
  }
  return "";
}

}  // namespace

std::filesystem::path WithExportSuffix(const std::filesystem::path& file, TExportFormat format) {
  if (file.empty()) return file;
  const std::optional<TExportFormat> named = ExportFormatOf(file);
  if (named == format) return file;
  std::filesystem::path renamed = file;
  if (named)
    renamed.replace_extension(ExtensionOf(format));
  else
    renamed += ExtensionOf(format);
  return renamed;
}

std::filesystem::path ExportFileProposal(const TtsProject07& project,
                                         std::optional<TExportFormat> picture) {
  std::string name = ProjectFolderName(project);
  if (name.empty()) return {};
  name += picture ? ExtensionOf(*picture) : "-web";
  return std::filesystem::path(project.Projectpath) / name;
}

std::string CheckExportSize(TExportFormat format, long long width, long long height) {
  if (format == TExportFormat::Jpeg && (width > kMaxJpegSide || height > kMaxJpegSide))
    return "The mosaic is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; a JPEG holds at most " + std::to_string(kMaxJpegSide) +
           " pixels a side: export it as PNG or TIFF, or as a deep-zoom page";
  return {};
}

bool NeedsBigTiff(long long width, long long height) {
  // Room is left below 4 GB for the tile tables beside the pixels.
  const long long worstBytes = width * height * 3 * 3 / 2;
  return worstBytes > 0xF0000000LL;
}

TExportResult ExportMosaicPicture(TAppState& state, const std::filesystem::path& file,
                                  const TExportSettings& settings, IJobProgress& progress,
                                  const TStopFlag* stop) {
  render_detail::TEngineGuard guard(state);
  const TtsProject07& p = state.CurrentProject;
  const std::optional<TExportFormat> format = settings.Format ? settings.Format : ExportFormatOf(file);
  if (!format)
    throw TRenderError("Cannot tell the picture format of " + file.string() +
                       ": name it .jpg, .png or .tif");
  if (ExportFormatOf(file) != format)
    throw TRenderError(file.string() + " is not named as a " + ExportFormatName(*format) +
                       " picture: name it " + WithExportSuffix(file, *format).filename().string() +
                       ", or choose the format its name says");
  CheckProjectGeometry(p);
  if (std::string refused = CheckExportSize(*format, p.MosaicWidth, p.MosaicHeight); !refused.empty())
    throw TRenderError(refused);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
  if (!std::filesystem::is_directory(folder, ec))
    throw TRenderError("The folder " + folder.string() + " does not exist");

  progress.SetStep(std::string("Export ") + ExportFormatName(*format));
  progress.SetDetail(file.string());
  render_detail::TMosaicImage mosaic(p);
  std::filesystem::path temp = file;
  temp += ".part";
  const int quality = std::clamp(settings.JpegQuality, 1, 100);
  const long long pixels = (long long)p.MosaicWidth * p.MosaicHeight;
  auto save = [&](VipsImage* image) -> int {
    switch (*format) {
      case TExportFormat::Jpeg:
        // No optimised Huffman tables: libjpeg would hold the whole picture's
        // coefficients in memory to count them first.
        return vips_jpegsave(image, temp.c_str(), "Q", quality, nullptr);
      case TExportFormat::Png:
        // The deflate stream is serial: the fastest level with each row differenced
        // from its left neighbour. On mosaics that is about half the time of level 6
        // without a filter and a third smaller; better filters or levels cost more time
        // than they save in size.
        return vips_pngsave(image, temp.c_str(), "compression", 1, "filter",
                            VIPS_FOREIGN_PNG_FILTER_SUB, nullptr);
      case TExportFormat::Tiff: {
        const bool tiled = pixels > kTiledTiffPixels;
        // libtiff compresses on one thread, and the deflate level cannot be chosen
        // through libvips: LZW (baseline TIFF, read everywhere) with differencing is
        // about four times faster than deflate on mosaics for a file 5 to 20 % larger.
        return vips_tiffsave(image, temp.c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW,
                             "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, "tile", tiled,
                             "tile_width", 256, "tile_height", 256, "bigtiff",
                             NeedsBigTiff(p.MosaicWidth, p.MosaicHeight), "resunit",
                             VIPS_FOREIGN_TIFF_RESUNIT_INCH, nullptr);
      }
    }
    return -1;
  };
  TExportResult result;
  result.Width = p.MosaicWidth;
  result.Height = p.MosaicHeight;
  bool finished = false;
  try {
    finished = render_detail::RunVipsSave(mosaic.Image(), save, progress, stop);
    if (finished) std::filesystem::rename(temp, file);
  } catch (...) {
    // The cause is read while the partial file still fills the disk.
    try {
      RethrowAsWriteFailure(file, temp);
    } catch (...) {
      std::filesystem::remove(temp, ec);
      throw;
    }
  }
  if (!finished) {
    std::filesystem::remove(temp, ec);
    result.Stopped = true;
    progress.Log("Export stopped; nothing was written to " + file.string());
    return result;
  }
  result.Written = file;
  progress.Log("Mosaic exported to " + file.string());
  return result;
}

}  // namespace tessaro
