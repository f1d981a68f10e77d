// Exports of a rendered mosaic: one picture file of all pages in each format, the
// deep-zoom pyramid, and the refusals that come before anything is written.
#include <gtest/gtest.h>

#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/project_files.h"
#include "library/app_state.h"
#include "render/mosaic_export.h"
#include "render/project_api.h"
#include "render/write_failure.h"
#include "support_job_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::ReadPicture;
using render_testing::TJobFixture;
using render_testing::TJobGeometry;
using render_testing::TJobRecorder;

// 64 x 48 in 2 x 2 pages of 40 x 30: the right and bottom pages reach past the mosaic.
struct TExportFixture {
  TExportFixture()
      : f(TJobGeometry{64, 48, 16, 16, 40, 30}),
        state(f.RenderAndOpen([](TtsProject07& p) { p.OutputDPI = 300; })) {}
  // The viewer the install folder holds, from the source tree.
  void InstallViewer() const {
    fs::copy(fs::path(TESSARO_DATA_DIR) / kViewerFolder, f.AppDir / kViewerFolder,
             fs::copy_options::recursive);
  }
  // The pages put side by side and cut to the mosaic.
  TBitmap32 SideBySide() const {
    TBitmap32 whole(64, 48);
    for (int c = 0; c < 2; ++c)
      for (int r = 0; r < 2; ++r) {
        const TBitmap32 page =
            ReadPicture(f.File("output_x" + std::to_string(c) + "y" + std::to_string(r) + ".bmp"));
        EXPECT_EQ(page.Width(), 40);
        for (int y = 0; y < 30 && r * 30 + y < 48; ++y)
          for (int x = 0; x < 40 && c * 40 + x < 64; ++x)
            whole.SetPixel(c * 40 + x, r * 30 + y, page.Pixel(x, y));
      }
    return whole;
  }
  TJobFixture f;
  std::unique_ptr<TAppState> state;
};

// A picture file decoded by the image library: RGB rows and its resolution in dpi.
struct TDecoded {
  int Width = 0, Height = 0, Bands = 0;
  std::vector<unsigned char> Pixels;
  double Dpi = 0;
  unsigned char At(int x, int y, int b) const { return Pixels[(std::size_t(y) * Width + x) * Bands + b]; }
};
TDecoded Decode(const fs::path& file) {
  TDecoded d;
  VipsImage* image = vips_image_new_from_file(file.c_str(), nullptr);
  if (!image) {
    ADD_FAILURE() << "cannot decode " << file << ": " << vips_error_buffer();
    vips_error_clear();
    return d;
  }
  d.Width = image->Xsize;
  d.Height = image->Ysize;
  d.Bands = image->Bands;
  d.Dpi = image->Xres * 25.4;
  std::size_t size = 0;
  void* mem = vips_image_write_to_memory(image, &size);
  d.Pixels.assign(static_cast<unsigned char*>(mem), static_cast<unsigned char*>(mem) + size);
  g_free(mem);
  g_object_unref(image);
  return d;
}

// Largest difference of any channel between the decoded picture at (ox + x, oy + y)
// and the bitmap's pixel (x, y).
int MaxDifference(const TDecoded& d, const TBitmap32& b, int ox = 0, int oy = 0) {
  int worst = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TColor32 c = b.Pixel(x, y);
      worst = std::max({worst, std::abs(d.At(ox + x, oy + y, 0) - RedOf(c)),
                        std::abs(d.At(ox + x, oy + y, 1) - GreenOf(c)),
                        std::abs(d.At(ox + x, oy + y, 2) - BlueOf(c))});
    }
  return worst;
}

TEST(ExportMosaicPicture, EveryFormatEqualsThePagesSideBySide) {
  TExportFixture e;
  const TBitmap32 expected = e.SideBySide();
  struct Case {
    const char* name;
    int tolerance;
  };
  const Case cases[] = {{"whole.png", 0}, {"whole.tif", 0}, {"whole.TIFF", 0}, {"whole.jpg", 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = e.f.Temp / c.name;
    TJobRecorder progress;
    const TExportResult r = ExportMosaicPicture(*e.state, file, {}, progress);
    EXPECT_FALSE(r.Stopped);
    EXPECT_EQ(r.Written, file);
    EXPECT_EQ(progress.Percents.back(), 100);
    const TDecoded d = Decode(file);
    ASSERT_EQ(d.Width, 64);
    ASSERT_EQ(d.Height, 48);
    ASSERT_EQ(d.Bands, 3);
    EXPECT_LE(MaxDifference(d, expected), c.tolerance);
    EXPECT_NEAR(d.Dpi, 300, 0.5);
    EXPECT_FALSE(fs::exists(e.f.Temp / (std::string(c.name) + ".part")));
  }
  // A JPEG a little off: its loss is bounded, its mean is close.
  const TDecoded jpeg = Decode(e.f.Temp / "whole.jpg");
  double sum = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) sum += std::abs(jpeg.At(x, y, 1) - GreenOf(expected.Pixel(x, y)));
  EXPECT_LT(sum / (64 * 48), 6);
}

TEST(ExportMosaicPicture, RefusalsComeBeforeAnyFile) {
  TExportFixture e;
  struct Case {
    const char* name;
    const char* file;
    void (*tune)(TtsProject07&);
    std::string message;
  };
  const Case cases[] = {
      {"JPEG beyond its side limit", "wide.jpg",
       [](TtsProject07& p) {
         p.MosaicWidth = 70000;
         p.MosaicHeight = 30;
         p.PageWidth = 7000;
       },
       "The mosaic is 70000 x 30 pixels; a JPEG holds at most 65535 pixels a side: export it "
       "as PNG or TIFF, or as a deep-zoom page"},
      {"unknown extension", "whole.gif", nullptr, ""},
      {"missing page", "whole.png", [](TtsProject07& p) { p.Projectpath += "-moved"; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TExportFixture fresh;
    if (c.tune) c.tune(fresh.state->CurrentProject);
    const fs::path file = fresh.f.Temp / c.file;
    TJobRecorder progress;
    std::string message;
    try {
      ExportMosaicPicture(*fresh.state, file, {}, progress);
      ADD_FAILURE() << "not refused";
    } catch (const TRenderError& err) {
      message = err.what();
    }
    if (!c.message.empty()) {
      EXPECT_EQ(message, c.message);
    }
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
  }
  // A page of another size is named.
  TExportFixture wrong;
  TBitmap32 small(10, 10);
  small.SaveToFileWithDPI(wrong.f.File("output_x1y0.bmp"), 72);
  TJobRecorder progress;
  try {
    ExportMosaicPicture(*wrong.state, wrong.f.Temp / "whole.png", {}, progress);
    ADD_FAILURE() << "not refused";
  } catch (const TRenderError& err) {
    EXPECT_NE(std::string(err.what()).find("output_x1y0.bmp is 10x10 pixels, not the page size 40x30"),
              std::string::npos)
        << err.what();
  }
  EXPECT_FALSE(fs::exists(wrong.f.Temp / "whole.png"));
}

TEST(ExportMosaicPicture, ChosenFormatAndNameNeverDisagree) {
  struct Case {
    const char* file;
    TExportFormat format;
    const char* named;
  };
  const Case cases[] = {
      {"/m/b.tif", TExportFormat::Tiff, "/m/b.tif"},   {"/m/b.TIFF", TExportFormat::Tiff, "/m/b.TIFF"},
      {"/m/b.png", TExportFormat::Tiff, "/m/b.tif"},   {"/m/b.jpeg", TExportFormat::Png, "/m/b.png"},
      {"/m/b", TExportFormat::Jpeg, "/m/b.jpg"},       {"/m/b.v2", TExportFormat::Png, "/m/b.v2.png"},
      {"/m/b.gif", TExportFormat::Tiff, "/m/b.gif.tif"}, {"", TExportFormat::Png, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithExportSuffix(c.file, c.format), fs::path(c.named)) << c.file;

  // TIFF data into "b.png" is refused before anything is written.
  TExportFixture e;
  TExportSettings tiff;
  tiff.Format = TExportFormat::Tiff;
  TJobRecorder progress;
  const fs::path file = e.f.Temp / "b.png";
  std::string message;
  try {
    ExportMosaicPicture(*e.state, file, tiff, progress);
    ADD_FAILURE() << "not refused";
  } catch (const TRenderError& err) {
    message = err.what();
  }
  EXPECT_EQ(message, file.string() + " is not named as a TIFF picture: name it b.tif, or choose the "
                                     "format its name says");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(e.f.Temp / "b.png.part"));
  // Named for it, the chosen format is written.
  ExportMosaicPicture(*e.state, e.f.Temp / "b.tif", tiff, progress);
  EXPECT_EQ(Decode(e.f.Temp / "b.tif").Width, 64);
}

// Classic TIFF ends at 4 GB of offsets: a mosaic whose compressed pixels could pass
// that is written as BigTIFF, and a noise picture (what compresses worst) stays
// within the bound that decision assumes, pixel for pixel.
TEST(ExportMosaicPicture, TiffOfNoiseStaysWithinTheBigTiffBound) {
  struct Case {
    long long width, height;
    bool big;
  };
  const Case cases[] = {{30720, 15680, false},  // eight print pages
                        {30000, 29800, false},  // just below 4 GB at 12 bits a byte
                        {30000, 29900, true},
                        {61440, 54880, true}};
  for (const Case& c : cases)
    EXPECT_EQ(NeedsBigTiff(c.width, c.height), c.big) << c.width << " x " << c.height;

  TExportFixture e;
  std::mt19937 random(7);
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) {
      std::fstream page(e.f.File("output_x" + std::to_string(c) + "y" + std::to_string(r) + ".bmp"),
                        std::ios::in | std::ios::out | std::ios::binary);
      char header[14];
      ASSERT_TRUE(page.read(header, sizeof header));
      std::int32_t offset;
      std::memcpy(&offset, header + 10, 4);
      std::vector<char> noise(40 * 30 * 4);
      for (char& byte : noise) byte = char(random());
      page.seekp(offset);
      ASSERT_TRUE(page.write(noise.data(), std::streamsize(noise.size())));
    }
  const TBitmap32 expected = e.SideBySide();
  for (const char* name : {"noise.tif", "noise.png"}) {
    SCOPED_TRACE(name);
    TJobRecorder progress;
    ExportMosaicPicture(*e.state, e.f.Temp / name, {}, progress);
    const TDecoded d = Decode(e.f.Temp / name);
    ASSERT_EQ(d.Width, 64);
    ASSERT_EQ(d.Height, 48);
    EXPECT_EQ(MaxDifference(d, expected), 0);
  }
  // The header and its tables are a few hundred bytes.
  EXPECT_LE(fs::file_size(e.f.Temp / "noise.tif"), 64 * 48 * 3 * 3 / 2 + 1024);
}

// A full disk, made real without privileges: the temporary name leads to /dev/full.
TEST(ExportMosaicPicture, FullDiskSaysSoNamingTheChosenFile) {
  for (const char* name : {"whole.png", "whole.jpg", "whole.tif"}) {
    SCOPED_TRACE(name);
    TExportFixture e;
    const fs::path file = e.f.Temp / name;
    const fs::path part = file.string() + ".part";
    fs::create_symlink("/dev/full", part);
    TJobRecorder progress;
    std::string message;
    try {
      ExportMosaicPicture(*e.state, file, {}, progress);
      ADD_FAILURE() << "no failure";
    } catch (const TWriteFailureError& err) {
      message = err.what();
    }
    EXPECT_EQ(message.rfind("The disk is full: ", 0), 0u) << message;
    EXPECT_NE(message.find(" free in " + e.f.Temp.Path().string() + ". " + file.string() +
                           " could not be written."),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find(".part"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(fs::symlink_status(part)));
  }
}

TEST(ExportMosaicPicture, StopLeavesNothingUnderTheName) {
  TExportFixture e;
  TStopFlag stop{true};
  TJobRecorder progress;
  const TExportResult r = ExportMosaicPicture(*e.state, e.f.Temp / "whole.png", {}, progress, &stop);
  EXPECT_TRUE(r.Stopped);
  EXPECT_FALSE(fs::exists(e.f.Temp / "whole.png"));
  EXPECT_FALSE(fs::exists(e.f.Temp / "whole.png.part"));
}

TEST(ExportDeepZoom, DeepestLevelIsTheMosaic) {
  TExportFixture e;
  e.InstallViewer();
  const fs::path out = e.f.Temp / "web";
  TDeepZoomSettings s;
  s.PngTiles = true;
  s.TileSize = 16;
  s.Overlap = 1;
  TJobRecorder progress;
  const TExportResult r = ExportDeepZoom(*e.state, out, s, progress);
  EXPECT_EQ(r.Written, out / "index.html");
  EXPECT_TRUE(fs::is_regular_file(out / "mosaic.dzi"));
  EXPECT_TRUE(fs::is_regular_file(out / "openseadragon" / "openseadragon.min.js"));
  EXPECT_FALSE(fs::exists(out / "mosaic.part.dzi"));
  // Only what the viewer reads: no description of libvips's own beside the tiles.
  EXPECT_FALSE(fs::exists(out / "mosaic_files" / "vips-properties.xml"));
  // 64 pixels: levels 0..6, level 6 at full size in 4 x 3 tiles of 16 plus overlap.
  const fs::path deepest = out / "mosaic_files" / "6";
  ASSERT_TRUE(fs::is_directory(deepest));
  EXPECT_FALSE(fs::exists(out / "mosaic_files" / "7"));
  const TBitmap32 expected = e.SideBySide();
  int tiles = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      SCOPED_TRACE(std::to_string(col) + "_" + std::to_string(row));
      const TDecoded t = Decode(deepest / (std::to_string(col) + "_" + std::to_string(row) + ".png"));
      const int left = col * 16 - (col > 0 ? 1 : 0), top = row * 16 - (row > 0 ? 1 : 0);
      const int right = std::min(64, col * 16 + 17), bottom = std::min(48, row * 16 + 17);
      ASSERT_EQ(t.Width, right - left);
      ASSERT_EQ(t.Height, bottom - top);
      TBitmap32 part(t.Width, t.Height);
      for (int y = 0; y < t.Height; ++y)
        for (int x = 0; x < t.Width; ++x) part.SetPixel(x, y, expected.Pixel(left + x, top + y));
      EXPECT_EQ(MaxDifference(t, part), 0);
      ++tiles;
    }
  EXPECT_EQ(tiles, 12);
  const std::string page = render_testing::ReadBytes(out / "index.html");
  EXPECT_NE(page.find("openseadragon/openseadragon.min.js"), std::string::npos);
  EXPECT_NE(page.find("Width: \"64\", Height: \"48\""), std::string::npos);
  // The viewer asks for tiles by the Format the page gives.
  EXPECT_NE(page.find("Format: \"png\""), std::string::npos);
}

TEST(ExportDeepZoom, JpegTilesAreNamedAsThePageAsksForThem) {
  TExportFixture e;
  e.InstallViewer();
  const fs::path out = e.f.Temp / "web";
  TJobRecorder progress;
  ExportDeepZoom(*e.state, out, {}, progress);
  EXPECT_NE(render_testing::ReadBytes(out / "index.html").find("Format: \"jpg\""), std::string::npos);
  // 254-pixel tiles: the deepest level is one tile of the whole mosaic.
  const TDecoded tile = Decode(out / "mosaic_files" / "6" / "0_0.jpg");
  EXPECT_EQ(tile.Width, 64);
  EXPECT_EQ(tile.Height, 48);
}

// As the picture export: the web page's own folder is made, a missing folder above it
// is refused rather than made.
TEST(ExportDeepZoom, MissingParentFolderIsRefusedAndNothingIsMade) {
  TExportFixture e;
  e.InstallViewer();
  TJobRecorder progress;
  const fs::path out = e.f.Temp / "not" / "there" / "web";
  std::string message;
  try {
    ExportDeepZoom(*e.state, out, {}, progress);
    ADD_FAILURE() << "not refused";
  } catch (const TRenderError& err) {
    message = err.what();
  }
  EXPECT_EQ(message, "The folder " + (e.f.Temp / "not" / "there").string() + " does not exist");
  EXPECT_FALSE(fs::exists(e.f.Temp / "not"));
  // Its own folder, missing, is made.
  ExportDeepZoom(*e.state, e.f.Temp / "web", {}, progress);
  EXPECT_TRUE(fs::is_regular_file(e.f.Temp / "web" / "index.html"));
}

TEST(ExportDeepZoom, MissingViewerIsRefusedBeforeTheFolderIsMade) {
  TExportFixture e;
  TJobRecorder progress;
  const fs::path out = e.f.Temp / "web";
  EXPECT_THROW(ExportDeepZoom(*e.state, out, {}, progress), TRenderError);
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace tessaro
