// Helper of bench/peak_memory_mixed_sizes.sh (not a benchmark): a folder of own
// photos as a camera roll of many cameras gives them, every one of another size.
//
//   mixed_photos DIR [COUNT [MAX_MP]]
//
// Writes DIR/main.jpg (1600 x 1200) and DIR/photos/p10000.jpg ... : COUNT (default
// 200) shaded JPEGs (quality 85) whose areas rise evenly up to MAX_MP megapixels
// (default 12), in landscape, portrait, square and wide shapes, no two of one size.
// The same arguments always give the same files.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "bench/bench_support.h"
#include "image/random.h"
#include "image/jpeg_codec.h"

using namespace tessaro;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: mixed_photos DIR [COUNT [MAX_MP]]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 200;
  const double maxMp = argc > 3 ? std::atof(argv[3]) : 12.0;
  if (count < 1 || count > 10000 || !(maxMp > 0.01 && maxMp <= 100.0)) {
    std::fprintf(stderr, "mixed_photos: COUNT is 1..10000, MAX_MP 0.01..100\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir / "photos", ec);
  if (ec) {
    std::fprintf(stderr, "mixed_photos: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }

  TRandom rng(2007);
  try {
    SaveJpeg(bench::ShadedPicture(1600, 1200, rng), dir / "main.jpg", 85, false);
    const double aspects[] = {4.0 / 3.0, 3.0 / 4.0, 3.0 / 2.0, 1.0, 16.0 / 9.0, 2.0 / 3.0};
    std::set<std::pair<int, int>> sizes;
    for (int i = 0; i < count; ++i) {
      const double pixels = maxMp * 1e6 * (i + 1) / count;
      const double aspect = aspects[i % std::size(aspects)];
      int w = int(std::lround(std::sqrt(pixels * aspect)));
      const int h = std::max(1, int(pixels / w));  // never above the area asked for
      while (!sizes.insert({w, h}).second) --w;
      const std::string name = "p" + std::to_string(10000 + i) + ".jpg";
      SaveJpeg(bench::ShadedPicture(w, h, rng), dir / "photos" / name, 85, false);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mixed_photos: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", dir.c_str());
  return 0;
}
