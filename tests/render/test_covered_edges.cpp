// "Cover the edges": the cells past the right and bottom edges are chosen, counted and
// drawn cut by the mosaic's edge, and a project made before the setting draws as it
// always did.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/inifile.h"
#include "core/project_files.h"
#include "engine/layers.h"
#include "library/app_state.h"
#include "render/project_api.h"
#include "support_job_fixture.h"

namespace tessaro {
namespace {

using render_testing::ReadBytes;
using render_testing::ReadPicture;
using render_testing::TJobFixture;
using render_testing::TJobGeometry;
using render_testing::TJobRecorder;

// A canvas colour no cell picture comes near, so a pixel of it is an uncovered one.
constexpr TCanvasColor kMagentaCanvas = 0x00FF00FF;  // 0x00BBGGRR
constexpr TColor32 kMagenta = 0xFFFF00FFu;

// Pixels of the canvas colour in the columns from x and the rows from y of a picture.
int CanvasPixelsRightOf(const TBitmap32& page, int x, int y) {
  int n = 0;
  for (int row = 0; row < page.Height(); ++row)
    for (int col = 0; col < page.Width(); ++col)
      if ((col >= x || row >= y) && page.Pixel(col, row) == kMagenta) ++n;
  return n;
}

// The Beginner defaults (A2 at 96 PPI: 2244 x 1402, cells 48 x 36) at a quarter of
// their size: a strip of 9 columns and 8 rows that whole cells do not fill.
const TJobGeometry kQuarterBeginner{561, 350, 12, 9};

TEST(CoveredEdges, LastColumnAndRowOfCellsCoverTheStripTheGridLeft) {
  for (const bool cover : {true, false}) {
    SCOPED_TRACE(cover ? "covered" : "plain");
    const TJobFixture fixture(kQuarterBeginner);
    auto state = fixture.RenderAndOpen([cover](TtsProject07& p) {
      p.CanvasColor = kMagentaCanvas;
      p.CoverEdges = cover ? 1 : 0;
    });
    LoadLayers(*state);
    EXPECT_EQ(TotalCellCount(state->CurrentProject), cover ? 47 * 39 : 46 * 38);
    const TBitmap32 page = ReadPicture(fixture.File("output.bmp"));
    ASSERT_EQ(page.Width(), 561);
    ASSERT_EQ(page.Height(), 350);
    const int band = CanvasPixelsRightOf(page, 46 * 12, 38 * 9);
    if (cover) {
      EXPECT_EQ(band, 0) << "canvas showing in the last column or row of cells";
      // Chosen like the others: every cell, the cut ones too, has a picture.
      for (const TMosaicCell& c : state->CurrentProject.Layers[1].Cells) EXPECT_TRUE(c.Assigned);
    } else {
      EXPECT_EQ(band, 561 * 350 - 46 * 12 * 38 * 9);  // the whole strip, as always
    }
  }
}

// A page reaching past the mosaic's edge keeps its background there: the edge cells are
// cut by the mosaic's edge, not by the page's.
TEST(CoveredEdges, LastPageOverhangKeepsTheCanvas) {
  const TJobFixture fixture(TJobGeometry{100, 70, 16, 16, 64, 64});
  fixture.RenderAndOpen([](TtsProject07& p) {
    p.CanvasColor = kMagentaCanvas;
    p.CoverEdges = 1;
  });
  const TBitmap32 last = ReadPicture(fixture.File("output_x1y1.bmp"));
  ASSERT_EQ(last.Width(), 64);
  ASSERT_EQ(last.Height(), 64);
  // Mosaic pixels 64..100 x 64..70 are the page's 36 x 6 top-left corner.
  int inside = 0, outside = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      ((x < 36 && y < 6) ? inside : outside) += last.Pixel(x, y) == kMagenta ? 1 : 0;
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(outside, 64 * 64 - 36 * 6);
}

// A project whose project.ini has no key was made before the setting: it opens with
// the edges uncovered, and its redraw gives the pages byte for byte as the redraw of
// the same project saying "off" does.
TEST(CoveredEdges, ProjectMadeBeforeRedrawsByteIdentical) {
  const TJobFixture fixture(kQuarterBeginner);
  fixture.RenderAndOpen([](TtsProject07& p) { p.CoverEdges = 0; });
  auto redraw = [&fixture] {
    auto state = std::make_unique<TAppState>();
    InitializeAppState(*state, fixture.AppDir);
    OpenProjectFile(*state, fixture.File(kProjectSettingsFileName));
    EXPECT_EQ(state->CurrentProject.CoverEdges, 0);
    TJobRecorder progress;
    const TRenderJobResult r = RedrawAllPages(*state, progress);
    EXPECT_TRUE(r.Finished) << r.FailedStep << ": " << r.Error;
    EXPECT_EQ(TotalCellCount(state->CurrentProject), 46 * 38);
    return ReadBytes(fixture.File("output.bmp"));
  };
  ASSERT_NE(ReadBytes(fixture.File(kProjectIniFileName)).find(kCoverEdgesKey), std::string::npos);
  const std::string saidOff = redraw();
  {
    TMemIniFile ini(fixture.File(kProjectIniFileName));
    ini.DeleteKey("renderpara", kCoverEdgesKey);
    ini.UpdateFile();
  }
  ASSERT_EQ(ReadBytes(fixture.File(kProjectIniFileName)).find(kCoverEdgesKey), std::string::npos);
  const std::string madeBefore = redraw();
  EXPECT_EQ(madeBefore.size(), saidOff.size());
  EXPECT_TRUE(madeBefore == saidOff) << "the project made before draws differently";
}

}  // namespace
}  // namespace tessaro
