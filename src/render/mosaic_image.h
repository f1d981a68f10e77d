// The whole mosaic as one libvips image over the page files, for the exports. The
// pages are neither decoded whole nor mapped: libvips asks for the rows it needs while
// it writes and they are read from the files then, so memory stays bounded by a few
// strips of the mosaic's width whatever its size.
// Internal to the render layer (the only one that links libvips).
//
// Errors. TMosaicImage raises TRenderError naming a page file that is missing or is
// not a 32-bit uncompressed page of the project's page size; RunVipsSave raises
// TLibrarySaveError (write_failure.h) with libvips's message. What IJobProgress
// raises goes through after the save has been stopped.
#pragma once

#include <vips/vips.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace tessaro {

class TtsProject07;
class IJobProgress;

namespace render_detail {

// One open page file and where its rows are.
struct TPageFile {
  int Fd = -1;
  std::int64_t PixelOffset = 0;
  int Width = 0, Height = 0;
  bool BottomUp = true;
};

// Starts libvips once per process; raises TRenderError when it cannot.
void StartVips();

class TMosaicImage {
 public:
  // The pages of project's folder joined and cut to the mosaic's size, RGB, with the
  // project's resolution.
  explicit TMosaicImage(const TtsProject07& project);
  ~TMosaicImage();
  TMosaicImage(const TMosaicImage&) = delete;
  TMosaicImage& operator=(const TMosaicImage&) = delete;

  VipsImage* Image() const { return image_; }

 private:
  void ClosePages();

  std::vector<TPageFile> pages_;  // open while image_ may read them
  VipsImage* image_ = nullptr;
};

// Runs save (a libvips saver over image, returning its status) on a worker thread
// while the calling thread reports its percentage through progress and lets
// messages run. A set stop flag cancels the save. Returns false when it was stopped.
bool RunVipsSave(VipsImage* image, const std::function<int(VipsImage*)>& save,
                 IJobProgress& progress, const std::atomic<bool>* stop);

// libvips's error text (and clears it).
std::string VipsErrorText();

}  // namespace render_detail
}  // namespace tessaro
