// The deep-zoom page in a real headless browser: it loads from its folder, shows the
// mosaic, and zoomed in shows a cell picture's own pixels.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/project_files.h"
#include "library/app_state.h"
#include "render/mosaic_export.h"
#include "render/project_api.h"
#include "support/run_program.h"
#include "support_job_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::ReadPicture;
using render_testing::TJobFixture;
using render_testing::TJobGeometry;
using render_testing::TJobRecorder;

std::string Browser() {
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    if (testing_support::OnPath(name)) return name;
  }
  return {};
}

constexpr int kShotWidth = 480, kShotHeight = 360;

// A screenshot of the page at address (file URL with its hash).
QImage Screenshot(const std::string& browser, const fs::path& page, const std::string& hash,
                  const fs::path& shot) {
  const std::string command =
      browser + " --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run" +
      " --user-data-dir='" + (shot.parent_path() / "profile").string() + "'" +
      " --window-size=" + std::to_string(kShotWidth) + "," + std::to_string(kShotHeight) +
      " --virtual-time-budget=8000 --screenshot='" + shot.string() + "' 'file://" +
      page.string() + hash + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
}

int Distance(QRgb a, TColor32 b) {
  return std::max({std::abs(qRed(a) - int(RedOf(b))), std::abs(qGreen(a) - int(GreenOf(b))),
                   std::abs(qBlue(a) - int(BlueOf(b)))});
}

TEST(DeepZoomPage, LoadsShowsTheMosaicAndZoomsToCellPixels) {
  const std::string browser = Browser();
  if (browser.empty()) GTEST_SKIP() << "no Chromium to load the page in";
  // 128 x 96 in four pages, cells of 32 in the five picture colours.
  TJobFixture f(TJobGeometry{128, 96, 32, 32, 64, 48});
  const auto state = f.RenderAndOpen();
  fs::copy(fs::path(TESSARO_DATA_DIR) / kViewerFolder, f.AppDir / kViewerFolder,
           fs::copy_options::recursive);
  // The default JPEG tiles, as a user gets them.
  TJobRecorder progress;
  const fs::path page = ExportDeepZoom(*state, f.Temp / "web", {}, progress).Written;

  TBitmap32 mosaic(128, 96);
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) {
      const TBitmap32 p = ReadPicture(f.File("output_x" + std::to_string(c) + "y" + std::to_string(r) + ".bmp"));
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) mosaic.SetPixel(c * 64 + x, r * 48 + y, p.Pixel(x, y));
    }

  // The whole mosaic filling the window (3.75 screen pixels per mosaic pixel): the
  // middle of each cell shows that cell. (Headless Chromium lays the page out in a
  // slightly other size than it shoots, so the points are cell middles, which a few
  // pixels of offset do not move out of their cell.)
  const QImage home = Screenshot(browser, page, "#zoom=3.75&x=64&y=48", f.Temp / "home.png");
  ASSERT_EQ(home.width(), kShotWidth);
  const int cx = kShotWidth / 2, cy = kShotHeight / 2;
  const double scale = 3.75;
  for (const auto& [mx, my] : {std::pair{64, 48}, std::pair{16, 16}, std::pair{48, 16}, std::pair{80, 48}, std::pair{112, 80}}) {
    SCOPED_TRACE(std::to_string(mx) + "," + std::to_string(my));
    const QRgb shown = home.pixel(int(cx + (mx + 0.5 - 64) * scale), int(cy + (my + 0.5 - 48) * scale));
    EXPECT_LE(Distance(shown, mosaic.Pixel(mx, my)), 16);
  }

  // Zoomed to 16 screen pixels per mosaic pixel around (20, 20): the deepest level's
  // pixels, each a block of 16 x 16 on screen.
  const QImage deep = Screenshot(browser, page, "#zoom=16&x=20.5&y=20.5", f.Temp / "deep.png");
  ASSERT_EQ(deep.width(), kShotWidth);
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
      EXPECT_LE(Distance(deep.pixel(cx + dx * 16, cy + dy * 16), mosaic.Pixel(20 + dx, 20 + dy)), 16);
    }
  // Twice as far in, a single mosaic pixel covers 32 screen pixels.
  const QImage deeper = Screenshot(browser, page, "#zoom=32&x=20.5&y=20.5", f.Temp / "deeper.png");
  EXPECT_EQ(deeper.pixel(cx - 12, cy - 12), deeper.pixel(cx + 12, cy + 12));
}

}  // namespace
}  // namespace tessaro
