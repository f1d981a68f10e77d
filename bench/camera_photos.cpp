// Helper of bench/compare_camera_photos.sh (not a benchmark): a camera roll.
//
//   camera_photos DIR [COUNT [WxH]]
//
// Writes DIR/main.jpg and DIR/photos/c10000.jpg ...: COUNT (default 300) JPEGs of
// W x H (default 4000 x 3000, quality 90) with photo-like content: a smooth field of
// colours, hard-edged shapes and fine grain, each picture different. Every twentieth
// is a portrait stored lying on its side with an EXIF orientation (6 and 8 in turn),
// as phones store them. main.jpg has the same size and kind of content. The same
// arguments always give the same files. Two threads.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "image/exif_orientation.h"
#include "image/jpeg_codec.h"
#include "image/image_functions.h"
#include "image/random.h"

using namespace tessaro;

namespace {

TBitmap32 Scene(int w, int h, std::uint64_t seed) {
  TRandom rng(seed);
  // A coarse random field enlarged by the spline resampler: skies, walls, faces.
  TBitmap32 coarse(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      coarse.SetPixelS(x, y, Color32(std::uint8_t(rng.Random(256)), std::uint8_t(rng.Random(256)),
                                     std::uint8_t(rng.Random(256))));
  TBitmap32 picture;
  ResampleBitmap(coarse, picture, w, h);
  // Hard edges: windows, furniture, text.
  for (int i = 0; i < 40; ++i) {
    const int x = rng.Random(w), y = rng.Random(h);
    const int rw = 20 + rng.Random(std::max(1, w / 6)), rh = 20 + rng.Random(std::max(1, h / 6));
    picture.FillRectS(TRect{x, y, x + rw, y + rh},
                      Color32(std::uint8_t(rng.Random(256)), std::uint8_t(rng.Random(256)),
                              std::uint8_t(rng.Random(256))));
  }
  // Grain.
  std::uint32_t s = std::uint32_t(seed) * 2654435761u + 1;
  for (int y = 0; y < h; ++y) {
    auto* p = reinterpret_cast<std::uint8_t*>(picture.ScanLine(y));
    for (int x = 0; x < 4 * w; ++x) {
      s = s * 1664525u + 1013904223u;
      if ((x & 3) == 3) continue;
      p[x] = std::uint8_t(std::clamp(int(p[x]) + int(s >> 29) - 4, 0, 255));
    }
  }
  picture.ResetAlpha(255);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: camera_photos DIR [COUNT [WxH]]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 300;
  int w = 4000, h = 3000;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &w, &h) != 2) w = 0;
  if (count < 1 || count > 10000 || w < 16 || h < 16 || w > 20000 || h > 20000) {
    std::fprintf(stderr, "camera_photos: COUNT is 1..10000, W and H 16..20000\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir / "photos", ec);
  if (ec) {
    std::fprintf(stderr, "camera_photos: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  std::atomic<int> next{-1};  // -1 is the main image
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (int i = next.fetch_add(1); i < count && !failed; i = next.fetch_add(1)) {
      try {
        if (i < 0) {
          SaveJpeg(Scene(w, h, 77), dir / "main.jpg", 90, false);
          continue;
        }
        std::string name = "c";  // piecewise: GCC 12 warns falsely on "c" + std::string
        name += std::to_string(10000 + i);
        name += ".jpg";
        const std::filesystem::path file = dir / "photos" / name;
        if (i % 20 == 19) {
          // Upright h x w; stored w x h turned the other way, with the turn to undo.
          const int orientation = (i / 20) % 2 ? 8 : 6;
          TBitmap32 stored = Scene(h, w, std::uint64_t(1000 + i));
          TurnUpright(stored, orientation == 6 ? 8 : 6);
          SaveJpeg(stored, file, 90, false, orientation);
        } else {
          SaveJpeg(Scene(w, h, std::uint64_t(1000 + i)), file, 90, false);
        }
      } catch (const std::exception& e) {
        std::fprintf(stderr, "camera_photos: %s\n", e.what());
        failed = true;
      }
    }
  };
  std::thread other(work);
  work();
  other.join();
  if (failed) return 1;
  std::printf("%s\n", dir.c_str());
  return 0;
}
