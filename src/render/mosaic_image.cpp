// The page files as one libvips image, and a libvips save run beside the caller.
#include "render/mosaic_image.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/job_progress.h"
#include "core/ootsfunction2007.h"
#include "render/ootsrender.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"

namespace tessaro::render_detail {

void StartVips() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = vips_init("tessaro") == 0;
    if (ok) {
      // Nothing is evaluated twice here; a cache would only keep page files open.
      vips_cache_set_max(0);
    }
  });
  if (!ok) throw TRenderError("The image library (libvips) cannot start: " + VipsErrorText());
}

std::string VipsErrorText() {
  std::string text = vips_error_buffer();
  vips_error_clear();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

namespace {

// A reference owned here, dropped on every path.
struct TVipsRef {
  VipsImage* p = nullptr;
  TVipsRef() = default;
  TVipsRef(const TVipsRef&) = delete;
  TVipsRef& operator=(const TVipsRef&) = delete;
  ~TVipsRef() {
    if (p) g_object_unref(p);
  }
  VipsImage* release() {
    VipsImage* r = p;
    p = nullptr;
    return r;
  }
};

std::int32_t I32(const unsigned char* b) {
  std::int32_t v;
  std::memcpy(&v, b, 4);
  return v;
}
std::uint16_t U16(const unsigned char* b) {
  std::uint16_t v;
  std::memcpy(&v, b, 2);
  return v;
}

[[noreturn]] void NotAPage(const std::filesystem::path& file, const std::string& why) {
  throw TRenderError("The page " + file.string() + " " + why +
                     ": draw the pages again (redraw) before exporting");
}

// One page file as RGB rows top first, mapped from the file.
VipsImage* OpenPage(const std::filesystem::path& file, int pageWidth, int pageHeight) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) NotAPage(file, "is missing");
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  unsigned char h[54] = {};
  std::ifstream in(file, std::ios::binary);
  if (ec || !in.read(reinterpret_cast<char*>(h), sizeof h)) NotAPage(file, "cannot be read");
  const std::int32_t offset = I32(h + 10), headerSize = I32(h + 14), width = I32(h + 18),
                     height = I32(h + 22), compression = I32(h + 30);
  const bool topDown = height < 0;
  const std::int64_t rows = topDown ? -std::int64_t(height) : height;
  if (h[0] != 'B' || h[1] != 'M' || headerSize < 40 || U16(h + 28) != 32 ||
      (compression != 0 && compression != 3))
    NotAPage(file, "is not a 32-bit BMP page");
  if (width != pageWidth || rows != pageHeight)
    NotAPage(file, "is " + std::to_string(width) + "x" + std::to_string(rows) +
                       " pixels, not the page size " + std::to_string(pageWidth) + "x" +
                       std::to_string(pageHeight));
  if (offset < 54 || std::uintmax_t(offset) + std::uintmax_t(width) * std::uintmax_t(rows) * 4 > size)
    NotAPage(file, "is shorter than its pixels");

  TVipsRef raw, flipped, rgb;
  if (vips_rawload(file.c_str(), &raw.p, width, int(rows), 4, "offset", guint64(offset), nullptr))
    throw TRenderError("The page " + file.string() + " cannot be opened: " + VipsErrorText());
  VipsImage* upright = raw.p;
  if (!topDown) {
    if (vips_flip(raw.p, &flipped.p, VIPS_DIRECTION_VERTICAL, nullptr))
      throw TRenderError(VipsErrorText());
    upright = flipped.p;
  }
  // B, G, R, A in the file: R, G, B for every writer.
  TVipsRef b, g, r;
  if (vips_extract_band(upright, &b.p, 0, nullptr) || vips_extract_band(upright, &g.p, 1, nullptr) ||
      vips_extract_band(upright, &r.p, 2, nullptr))
    throw TRenderError(VipsErrorText());
  VipsImage* bands[3] = {r.p, g.p, b.p};
  if (vips_bandjoin(bands, &rgb.p, 3, nullptr)) throw TRenderError(VipsErrorText());
  return rgb.release();
}

}  // namespace

TMosaicImage::TMosaicImage(const TtsProject07& p) {
  StartVips();
  CheckProjectGeometry(p);
  const TPageGrid grid = PageGridOf(p.MosaicWidth, p.MosaicHeight, p.PageWidth, p.PageHeight);
  // Row by row, as the join lays them out.
  std::vector<VipsImage*> pages;
  auto dropPages = [&] {
    for (VipsImage* page : pages) g_object_unref(page);
    pages.clear();
  };
  try {
    for (int r = 0; r < grid.Rows; ++r)
      for (int c = 0; c < grid.Columns; ++c)
        pages.push_back(OpenPage(ProjectFile(p, PageFileName(grid, c, r)), p.PageWidth, p.PageHeight));
  } catch (...) {
    dropPages();
    throw;
  }
  TVipsRef joined, cut, stamped;
  int failed = vips_arrayjoin(pages.data(), &joined.p, int(pages.size()), "across", grid.Columns, nullptr);
  dropPages();
  if (failed) throw TRenderError("The pages cannot be joined: " + VipsErrorText());
  // Edge pages reach past the mosaic; the join keeps every page's full size.
  if (vips_extract_area(joined.p, &cut.p, 0, 0, p.MosaicWidth, p.MosaicHeight, nullptr))
    throw TRenderError(VipsErrorText());
  const double pixelsPerMm = (p.OutputDPI > 0 ? p.OutputDPI : 72) / 25.4;
  if (vips_copy(cut.p, &stamped.p, "interpretation", VIPS_INTERPRETATION_sRGB, "xres", pixelsPerMm,
                "yres", pixelsPerMm, nullptr))
    throw TRenderError(VipsErrorText());
  image_ = stamped.release();
}

TMosaicImage::~TMosaicImage() {
  if (image_) g_object_unref(image_);
}

namespace {

struct TSaveWatch {
  std::atomic<int> Percent{0};
  std::atomic<bool> Kill{false};
};

void OnEval(VipsImage* image, VipsProgress* progress, void* data) {
  auto* watch = static_cast<TSaveWatch*>(data);
  watch->Percent.store(progress->percent, std::memory_order_relaxed);
  if (watch->Kill.load(std::memory_order_relaxed)) vips_image_set_kill(image, TRUE);
}

}  // namespace

bool RunVipsSave(VipsImage* image, const std::function<int(VipsImage*)>& save,
                 IJobProgress& progress, const std::atomic<bool>* stop) {
  if (stop && stop->load()) return false;
  TSaveWatch watch;
  vips_image_set_progress(image, TRUE);
  const gulong handler = g_signal_connect(image, "eval", G_CALLBACK(OnEval), &watch);
  std::atomic<bool> finished{false};
  int status = 0;
  std::string error;
  std::thread worker([&] {
    status = save(image);
    if (status) error = VipsErrorText();
    vips_thread_shutdown();
    finished.store(true);
  });
  auto stopSave = [&] {
    watch.Kill.store(true);
    vips_image_set_kill(image, TRUE);
  };
  try {
    int shown = -1;
    while (!finished.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const int percent = watch.Percent.load(std::memory_order_relaxed);
      if (percent != shown) progress.SetPercent(shown = percent);
      progress.ProcessMessages();
      if (stop && stop->load()) stopSave();
    }
  } catch (...) {
    stopSave();
    worker.join();
    g_signal_handler_disconnect(image, handler);
    throw;
  }
  worker.join();
  g_signal_handler_disconnect(image, handler);
  const bool killed = watch.Kill.load();
  vips_image_set_kill(image, FALSE);
  if (killed) return false;
  if (status) throw TRenderError(error.empty() ? "The image library failed" : error);
  progress.SetPercent(100);
  return true;
}

}  // namespace tessaro::render_detail
