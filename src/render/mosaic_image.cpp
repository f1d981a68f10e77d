// The page files as one libvips image, and a libvips save run beside the caller.
#include "render/mosaic_image.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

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
#include "core/project_record.h"
#include "render/render_job.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"
#include "render/write_failure.h"

namespace tessaro::render_detail {

// Starts libvips once per process; the outcome is kept in ok, so a failed start is never retried
// and every later call throws.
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

// Takes and clears the libvips error buffer, so the next failure's text starts empty, and drops
// trailing newlines so the text fits inside a message.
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

// Read through memcpy so header bytes need no alignment; the value is in host byte order.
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

// Fills a region of a page image from its file: each row read with pread (safe from
// libvips's worker threads at once), B, G, R, A turned into R, G, B. Nothing is mapped
// or cached here, so memory stays at the regions libvips asks for.
int GeneratePageRows(VipsRegion* out, void*, void* a, void*, gboolean*) {
  const auto* page = static_cast<const TPageFile*>(a);
  const VipsRect& r = out->valid;
  std::vector<unsigned char> row(std::size_t(r.width) * 4);
  for (int y = r.top; y < r.top + r.height; ++y) {
    // BMP rows are normally stored bottom first: on a 100-row page, image row 0 is file row 99.
    const std::int64_t fileRow = page->BottomUp ? page->Height - 1 - y : y;
    // E.g. pixels at offset 54, width 1000, region left 10, file row 2: 54 + (2 * 1000 + 10) * 4 =
    // 8094.
    const std::int64_t at = page->PixelOffset + (fileRow * page->Width + r.left) * 4;
    std::size_t done = 0;
    while (done < row.size()) {
      const ssize_t n = ::pread(page->Fd, row.data() + done, row.size() - done, off_t(at + std::int64_t(done)));
      // Zero bytes means the file ended early and fails the region like an error; only EINTR is
      // retried, and a short read continues where it stopped.
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        vips_error("tessaro", "a page file cannot be read");
        return -1;
      }
      done += std::size_t(n);
    }
    unsigned char* rgb = VIPS_REGION_ADDR(out, r.left, y);
    const unsigned char* bgra = row.data();
    for (int x = 0; x < r.width; ++x, rgb += 3, bgra += 4) {
      rgb[0] = bgra[2];
      rgb[1] = bgra[1];
      rgb[2] = bgra[0];
    }
  }
  return 0;
}

// Checks a page file's header and opens it for reading.
TPageFile OpenPage(const std::filesystem::path& file, int pageWidth, int pageHeight) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) NotAPage(file, "is missing");
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // The 54 bytes are the 14-byte file header and the 40-byte info header: pixel offset at 10,
  // header size at 14, width at 18, height at 22, bits per pixel at 28, compression at 30.
  unsigned char h[54] = {};
  std::ifstream in(file, std::ios::binary);
  if (ec || !in.read(reinterpret_cast<char*>(h), sizeof h)) NotAPage(file, "cannot be read");
  const std::int32_t offset = I32(h + 10), headerSize = I32(h + 14), width = I32(h + 18),
                     height = I32(h + 22), compression = I32(h + 30);
  // A negative height marks rows stored top first; rows is its magnitude either way.
  const bool topDown = height < 0;
  const std::int64_t rows = topDown ? -std::int64_t(height) : height;
  if (h[0] != 'B' || h[1] != 'M' || headerSize < 40 || U16(h + 28) != 32 ||
      (compression != 0 && compression != 3))
    NotAPage(file, "is not a 32-bit BMP page");
  if (width != pageWidth || rows != pageHeight)
    NotAPage(file, "is " + std::to_string(width) + "x" + std::to_string(rows) +
                       " pixels, not the page size " + std::to_string(pageWidth) + "x" +
                       std::to_string(pageHeight));
  // Summed in uintmax_t so a large page cannot overflow; width is already known to equal pageWidth
  // here.
  if (offset < 54 || std::uintmax_t(offset) + std::uintmax_t(width) * std::uintmax_t(rows) * 4 > size)
    NotAPage(file, "is shorter than its pixels");
  TPageFile page;
  // The ifstream serves only the header; pixels are read through this descriptor, which ClosePages
  // closes.
  page.Fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (page.Fd < 0) NotAPage(file, "cannot be opened");
  page.PixelOffset = offset;
  page.Width = width;
  page.Height = int(rows);
  page.BottomUp = !topDown;
  return page;
}

// The page as a libvips image whose pixels come from GeneratePageRows.
VipsImage* PageImage(const TPageFile& page) {
  VipsImage* image = vips_image_new();
  vips_image_init_fields(image, page.Width, page.Height, 3, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE,
                         VIPS_INTERPRETATION_sRGB, 1.0, 1.0);
  // The callback keeps a pointer into pages_, so that vector must not grow while the image lives;
  // the constructor fills it completely before any PageImage is made.
  if (vips_image_pipelinev(image, VIPS_DEMAND_STYLE_THINSTRIP, nullptr) ||
      vips_image_generate(image, nullptr, GeneratePageRows, nullptr, const_cast<TPageFile*>(&page),
                          nullptr)) {
    g_object_unref(image);
    throw TRenderError(VipsErrorText());
  }
  return image;
}

}  // namespace

TMosaicImage::TMosaicImage(const TtsProject07& p) {
  StartVips();
  CheckProjectGeometry(p);
  const TPageGrid grid = PageGridOf(p.MosaicWidth, p.MosaicHeight, p.PageWidth, p.PageHeight);
  // Row by row, as the join lays them out. Every page is checked before any is read.
  try {
    for (int r = 0; r < grid.Rows; ++r)
      for (int c = 0; c < grid.Columns; ++c)
        pages_.push_back(OpenPage(ProjectFile(p, PageFileName(grid, c, r)), p.PageWidth, p.PageHeight));
  } catch (...) {
    ClosePages();
    throw;
  }
  std::vector<VipsImage*> images;
  for (const TPageFile& page : pages_) images.push_back(PageImage(page));
  TVipsRef joined, cut, stamped;
  // The join keeps its own references to its inputs, so the page images are dropped right after
  // it, whether it failed or not.
  const int failed = vips_arrayjoin(images.data(), &joined.p, int(images.size()), "across", grid.Columns, nullptr);
  for (VipsImage* image : images) g_object_unref(image);
  if (failed) {
    ClosePages();
    throw TRenderError("The pages cannot be joined: " + VipsErrorText());
  }
  // Edge pages reach past the mosaic; the join keeps every page's full size.
  const double pixelsPerMm = (p.OutputDPI > 0 ? p.OutputDPI : 72) / 25.4;
  // E.g. a 2500-pixel-wide mosaic on 1000-pixel pages joins to 3000 pixels and is cut back to
  // 2500. libvips keeps resolution in pixels per millimetre: 300 DPI gives about 11.81.
  if (vips_extract_area(joined.p, &cut.p, 0, 0, p.MosaicWidth, p.MosaicHeight, nullptr) ||
      vips_copy(cut.p, &stamped.p, "interpretation", VIPS_INTERPRETATION_sRGB, "xres", pixelsPerMm,
                "yres", pixelsPerMm, nullptr)) {
    ClosePages();
    throw TRenderError(VipsErrorText());
  }
  // joined and cut drop their references at scope end; only stamped's is kept.
  image_ = stamped.release();
}

void TMosaicImage::ClosePages() {
  for (const TPageFile& page : pages_)
    if (page.Fd >= 0) ::close(page.Fd);
  pages_.clear();
}

TMosaicImage::~TMosaicImage() {
  // The pipeline reads the page files until its last reference goes.
  if (image_) g_object_unref(image_);
  ClosePages();
}

namespace {

// Written by the eval callback on libvips threads and read by the polling loop in RunVipsSave,
// hence atomics.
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
  // A stop already requested saves nothing and returns false at once.
  if (stop && stop->load()) return false;
  TSaveWatch watch;
  vips_image_set_progress(image, TRUE);
  const gulong handler = g_signal_connect(image, "eval", G_CALLBACK(OnEval), &watch);
  std::atomic<bool> finished{false};
  int status = 0;
  std::string error;
  // save runs on its own thread while this one shows progress and watches the stop flag;
  // vips_thread_shutdown frees that thread's libvips state before it ends.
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
    // Polls every 50 ms; the percent is passed on only when it changed.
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
  // After the join the worker's status and error are visible here. The kill is cleared so the
  // image can be evaluated again; a killed save returns false even when it also failed.
  const bool killed = watch.Kill.load();
  vips_image_set_kill(image, FALSE);
  if (killed) return false;
  if (status) throw TLibrarySaveError(error.empty() ? "The image library failed" : error);
  progress.SetPercent(100);
  return true;
}

}  // namespace tessaro::render_detail
