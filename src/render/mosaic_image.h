// The whole mosaic as one libvips image over the page files, for the exports. The
// pages are mapped, not decoded: libvips reads the rows it needs while it writes, so
// memory stays bounded by a few strips of the mosaic's width whatever its size.
// Internal to the render layer (the only one that links libvips).
//
// Errors. TMosaicImage raises TRenderError naming a page file that is missing or is
// not a 32-bit uncompressed page of the project's page size; RunVipsSave raises
// TRenderError with libvips's message. What IJobProgress raises goes through after
// the save has been stopped.
#pragma once

#include <vips/vips.h>

#include <atomic>
#include <filesystem>
#include <functional>

namespace tessaro {

class TtsProject07;
class IJobProgress;

namespace render_detail {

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
