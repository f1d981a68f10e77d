// Exports of a rendered mosaic: all its pages as one picture file (JPEG, PNG, TIFF),
// or a deep-zoom (DZI) tile pyramid with an index.html that shows it in a zooming
// viewer, offline from its folder. The project API's ExportMosaicPicture and
// ExportDeepZoom run them; these are their settings and the checks a front end shows
// before it starts one.
//
// Errors. The functions here only compute; they never throw.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessaro {

class TtsProject07;

enum class TExportFormat { Jpeg, Png, Tiff };

// The format a file name asks for: .jpg/.jpeg, .png, .tif/.tiff, any case; none for
// another extension.
std::optional<TExportFormat> ExportFormatOf(const std::filesystem::path& file);

// The format's name for messages and lists: "JPEG", "PNG", "TIFF".
const char* ExportFormatName(TExportFormat format);

// file named for format, so a name never promises another format than its content:
// unchanged when its extension already names format, the extension replaced when it
// names another picture format ("b.png" for TIFF is "b.tif"), format's extension
// (".jpg", ".png", ".tif") added otherwise ("b.v2" is "b.v2.tif"); empty stays empty.
std::filesystem::path WithExportSuffix(const std::filesystem::path& file, TExportFormat format);

// What an export dialog proposes for the project: "<folder>/<folder name>.jpg" (or the
// format's extension) for a picture, the folder "<folder>/<folder name>-web" for a
// deep-zoom page (picture empty); empty when the project has no folder.
std::filesystem::path ExportFileProposal(const TtsProject07& project,
                                         std::optional<TExportFormat> picture);

// JPEG stores each side in 16 bits.
inline constexpr int kMaxJpegSide = 65535;

// The message refusing a width x height mosaic in format, empty when it can be
// written: JPEG up to kMaxJpegSide a side.
std::string CheckExportSize(TExportFormat format, long long width, long long height);

// TIFFs of more pixels than this are written in tiles (256 x 256), so a reader can
// open a part of the picture.
inline constexpr long long kTiledTiffPixels = 64LL * 1024 * 1024;

// Whether a width x height TIFF is written as BigTIFF: when its compressed pixels
// could pass the 4 GB that classic TIFF's 32-bit offsets reach. TIFFs are LZW with
// horizontal differencing, which spends at most 12 bits on a byte of noise.
bool NeedsBigTiff(long long width, long long height);

struct TExportSettings {
  // None: by the file name's extension. Given, the file's extension must name it.
  std::optional<TExportFormat> Format;
  int JpegQuality = 90;                 // 1..100
};

struct TDeepZoomSettings {
  bool PngTiles = false;  // lossless tiles instead of JPEG
  int JpegQuality = 90;   // 1..100, for JPEG tiles
  int TileSize = 254;     // tile edge without the overlap
  int Overlap = 1;
  std::string Title;      // the page's title; empty: the project's name
};

// What an export did.
struct TExportResult {
  bool Stopped = false;          // the stop flag ended it; nothing is left under the final name
  std::filesystem::path Written;  // the picture file, or the folder's index.html
  int Width = 0, Height = 0;     // the mosaic's size in pixels
};

// The names a deep-zoom export puts into its folder.
inline constexpr const char* kDeepZoomName = "mosaic";            // mosaic.dzi, mosaic_files/
inline constexpr const char* kDeepZoomPage = "index.html";
inline constexpr const char* kViewerFolder = "openseadragon";     // in the install folder too

}  // namespace tessaro
