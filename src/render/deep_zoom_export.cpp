// The deep-zoom web page: a DZI tile pyramid of the whole mosaic, index.html and the
// zooming viewer beside it.
#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/job_progress.h"
#include "core/write_failure_text.h"
#include "library/app_state.h"
#include "render/mosaic_export.h"
#include "render/mosaic_image.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"
#include "render/write_failure.h"

namespace tessaro {

namespace fs = std::filesystem;

namespace {

std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The file extension of the tiles, which the viewer puts into their addresses.
std::string TileExtension(const TDeepZoomSettings& s) { return s.PngTiles ? "png" : "jpg"; }

// The tile source is written into the page rather than fetched from mosaic.dzi:
// browsers refuse requests between files opened from disk, and the page is meant to
// work from its folder. "#zoom=Z&x=X&y=Y" in the address opens it Z screen pixels per
// mosaic pixel around mosaic pixel (X, Y).
std::string IndexPage(const std::string& title, int width, int height,
                      const TDeepZoomSettings& s) {
  const std::string format = TileExtension(s);
  return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)" + HtmlEscaped(title) + R"(</title>
<style>
  html, body { margin: 0; height: 100%; background: #202020; }
  #mosaic { position: absolute; inset: 0; }
</style>
<script src="openseadragon/openseadragon.min.js"></script>
</head>
<body>
<div id="mosaic"></div>
<script>
  var viewer = OpenSeadragon({
    id: "mosaic",
    prefixUrl: "openseadragon/images/",
    drawer: "canvas",
    maxZoomPixelRatio: 8,
    imageSmoothingEnabled: false,
    showNavigator: true,
    tileSources: {
      Image: {
        xmlns: "http://schemas.microsoft.com/deepzoom/2008",
        Url: ")" + std::string(kDeepZoomName) + R"(_files/",
        Format: ")" + format + R"(",
        Overlap: ")" + std::to_string(s.Overlap) + R"(",
        TileSize: ")" + std::to_string(s.TileSize) + R"(",
        Size: { Width: ")" + std::to_string(width) + R"(", Height: ")" + std::to_string(height) + R"(" }
      }
    }
  });
  viewer.addHandler("open", function () {
    var args = new URLSearchParams(location.hash.slice(1));
    if (!args.has("zoom")) return;
    var vp = viewer.viewport;
    var at = vp.imageToViewportCoordinates(Number(args.get("x")), Number(args.get("y")));
    vp.zoomTo(vp.imageToViewportZoom(Number(args.get("zoom"))), null, true);
    vp.panTo(at, true);
  });
</script>
</body>
</html>
)";
}

void WriteTextAtomically(const fs::path& file, const std::string& text) {
  fs::path temp = file;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      const std::error_code cause = ProbeWriteFailureCause(file);
      std::error_code ec;
      fs::remove(temp, ec);
      throw TWriteFailureError(file, cause);
    }
  }
  fs::rename(temp, file);
}

}  // namespace

TExportResult ExportDeepZoom(TAppState& state, const fs::path& folder,
                             const TDeepZoomSettings& settings, IJobProgress& progress,
                             const TStopFlag* stop) {
  render_detail::TEngineGuard guard(state);
  const TtsProject07& p = state.CurrentProject;
  CheckProjectGeometry(p);
  if (settings.TileSize < 16 || settings.TileSize > 8192 || settings.Overlap < 0 ||
      settings.Overlap > settings.TileSize / 2)
    throw TRenderError("Deep-zoom tiles must be 16..8192 pixels with an overlap of at most half a tile");
  std::error_code ec;
  const fs::path viewer = state.AppDir / kViewerFolder;
  if (!fs::is_regular_file(viewer / "openseadragon.min.js", ec))
    throw TRenderError("The zooming viewer is missing from the install folder (" + viewer.string() +
                       "); install the program again");
  // As a picture export: the folder the page goes into may be new, the one holding
  // it must exist, so a mistyped path does not grow a tree of folders.
  const fs::path parent = fs::absolute(folder).lexically_normal().parent_path();
  if (!fs::is_directory(parent, ec))
    throw TRenderError("The folder " + parent.string() + " does not exist");
  render_detail::TMosaicImage mosaic(p);  // checks every page before the folder is made
  const bool created = fs::create_directory(folder, ec);
  if (!fs::is_directory(folder, ec))
    throw TWriteFailureError(folder, ec ? ec : ProbeWriteFailureCause(folder));

  progress.SetStep("Export deep zoom");
  progress.SetDetail(folder.string());
  const std::string partName = std::string(kDeepZoomName) + ".part";
  const fs::path partBase = folder / partName;
  auto removePart = [&] {
    fs::remove(folder / (partName + ".dzi"), ec);
    fs::remove_all(folder / (partName + "_files"), ec);
  };
  removePart();
  // A failed or stopped export leaves no folder it made and left empty.
  auto removeMadeFolder = [&] {
    if (created) fs::remove(folder, ec);
  };
  // Appended piecewise: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
  std::string suffix = ".";
  suffix += TileExtension(settings);
  if (!settings.PngTiles) {
    suffix += "[Q=";
    suffix += std::to_string(std::clamp(settings.JpegQuality, 1, 100));
    suffix += "]";
  }
  auto save = [&](VipsImage* image) -> int {
    return vips_dzsave(image, partBase.c_str(), "suffix", suffix.c_str(), "tile_size",
                       settings.TileSize, "overlap", settings.Overlap, "depth",
                       VIPS_FOREIGN_DZ_DEPTH_ONEPIXEL, nullptr);
  };
  TExportResult result;
  result.Width = p.MosaicWidth;
  result.Height = p.MosaicHeight;
  bool finished = false;
  try {
    finished = render_detail::RunVipsSave(mosaic.Image(), save, progress, stop);
  } catch (...) {
    // The cause is read while the partial tiles still fill the disk.
    try {
      RethrowAsWriteFailure(folder / (std::string(kDeepZoomName) + "_files"),
                            folder / (partName + "_files"));
    } catch (...) {
      removePart();
      removeMadeFolder();
      throw;
    }
  }
  if (!finished) {
    removePart();
    removeMadeFolder();
    result.Stopped = true;
    progress.Log("Export stopped; " + folder.string() + " keeps what it had");
    return result;
  }
  // libvips leaves its own description of the picture beside the tiles; the viewer
  // reads none of it.
  fs::remove(folder / (partName + "_files") / "vips-properties.xml", ec);
  // The new pyramid replaces an earlier one only once it is complete.
  const fs::path dzi = folder / (std::string(kDeepZoomName) + ".dzi");
  const fs::path tiles = folder / (std::string(kDeepZoomName) + "_files");
  result.Written = folder / kDeepZoomPage;
  fs::path writing = tiles;
  try {
    fs::remove_all(tiles);
    fs::rename(folder / (partName + "_files"), tiles);
    writing = dzi;
    fs::rename(folder / (partName + ".dzi"), dzi);
    writing = folder / kViewerFolder;
    fs::copy(viewer, writing, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string title = settings.Title.empty() ? p.Projectname : settings.Title;
    writing = result.Written;
    WriteTextAtomically(result.Written, IndexPage(title.empty() ? "Mosaic" : title,
                                                  p.MosaicWidth, p.MosaicHeight, settings));
  } catch (...) {
    removePart();
    RethrowAsWriteFailure(writing);
  }
  progress.Log("Deep-zoom page written to " + result.Written.string());
  return result;
}

}  // namespace tessaro
