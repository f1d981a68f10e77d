// An Advanced project shaped by painted maps: the editors' "Apply" into the engine
// maps, the panel's map flags, the project created and drawn through the project API,
// and the maps kept in the project folder.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "engine/layers.h"
#include "engine/map_editing.h"
#include "engine/map_painting.h"
#include "image/bmp_codec.h"
#include "image/random.h"
#include "library/app_state.h"
#include "render/project_api.h"
#include "panels/panel_fields.h"
#include "render/support_job_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::TJobFixture;
using render_testing::TJobRecorder;

constexpr int kQuarterEdgeLevel = 7;  // "1/4 Edge"
constexpr int kHalfEdgeLevel = 8;     // "1/2 Edge"

TEST(MapProjects, DivisionPaintedInARegionDividesTheCellsThereOnly) {
  TJobFixture f;
  auto state = f.NewProjectState();
  const TBitmap32 main = DecodeMainImage(f.MainImageFile.string());
  TRandom rng(3);

  // The division editor: a wall down the middle, the left side filled at "1/4 Edge".
  TMapEditor division(TMapKind::Division);
  division.Open(main);
  division.SelectLevel(kHalfEdgeLevel);
  division.SelectBrushSize(2);
  division.MouseDown({300, -5}, rng);
  division.MouseMove({300, 400}, rng);
  division.SelectLevel(kQuarterEdgeLevel);
  division.SelectTool(mtFill);
  division.MouseDown({10, 10}, rng);
  division.Apply(state->DivisionMap);
  // The priority editor applied as cleared: level 9 everywhere.
  TMapEditor priority(TMapKind::Priority);
  priority.Open(main);
  priority.Apply(state->PriorityMap);

  // The Advanced panel: a 192 x 144 mosaic of 48-pixel cells, the maps in use.
  TAdvancedControls c;
  c.MainImageFile = f.MainImageFile.string();
  c.Size.PaperIndex = int(PaperRows(TSizePanel::Advanced).size()) - 1;  // "Custom Size "
  c.Size.CustomWidthText = "2";
  c.Size.CustomHeightText = "1.5";
  c.Size.Unit = suInch;
  c.Size.ResolutionIndex = 2;  // 96 PPI
  c.Size.MainImageUse = muCropToFill;
  c.Size.MainImageWidth = main.Width();
  c.Size.MainImageHeight = main.Height();
  c.Size.CellWidthText = "48";
  c.Size.CellHeightText = "48";
  c.Pattern = {0, 0, true, true};
  c.RepeatRadius = 0;
  c.UseDivisionMap = division.MapInUse();
  c.UsePriorityMap = priority.MapInUse();
  TtsProject07 wizard;
  CollectAllAdvanced(c, wizard);
  ASSERT_EQ(wizard.MosaicWidth, 192);
  ASSERT_EQ(wizard.MosaicHeight, 144);
  ASSERT_EQ(wizard.UseDivisionMap, 1);
  ASSERT_EQ(wizard.UsePriorityMap, 1);

  TCreateControls cc;
  fs::create_directories(f.Temp / "out");
  cc.ProjectDirBox = (f.Temp / "out").string() + "/";
  cc.OwnPictures = f.Pictures;
  std::tm clock{};
  clock.tm_year = 124;
  clock.tm_mday = 1;
  const TNewProjectResult created =
      CreateNewProject(*state, wizard, PanelCreateRequest(TWizardMode::Advanced, cc, *state, wizard), clock);
  ASSERT_TRUE(created.Created) << created.Error;
  TJobRecorder rec;
  const TRenderJobResult job = ResumeProject(*state, rec);
  ASSERT_TRUE(job.Finished) << job.FailedStep << ": " << job.Error;

  // Left of the wall (mosaic x < 300 * 192 / 512 = 112.5) every cell is a quarter of
  // a quarter: the two left columns of 48-pixel cells became 12-pixel cells.
  const TTSLayer& layer = state->CurrentProject.Layers[1];
  int small = 0, full = 0;
  for (const TMosaicCell& cell : layer.Cells) {
    const int w = cell.Bounds.Right - cell.Bounds.Left, h = cell.Bounds.Bottom - cell.Bounds.Top;
    SCOPED_TRACE(std::to_string(cell.Bounds.Left) + "," + std::to_string(cell.Bounds.Top));
    if (cell.Bounds.Left < 96) {
      EXPECT_EQ(w, 12);
      EXPECT_EQ(h, 12);
      EXPECT_EQ(cell.DivisionLevel, kQuarterEdgeLevel);
      ++small;
    } else {
      EXPECT_EQ(w, 48);
      EXPECT_EQ(h, 48);
      ++full;
    }
    EXPECT_EQ(cell.PriorityLevel, 9);
  }
  EXPECT_EQ(small, 2 * 3 * 16);
  EXPECT_EQ(full, 2 * 3);
  EXPECT_EQ(job.Cells, small + full);

  // The folder keeps both maps, exactly as applied.
  struct Kept {
    const char* file;
    const TBitmap32* map;
  } kept[] = {{kDivisionMapFileName, &state->DivisionMap}, {kPriorityMapFileName, &state->PriorityMap}};
  for (const Kept& k : kept) {
    TBitmap32 read;
    SCOPED_TRACE(k.file);
    ASSERT_TRUE(LoadBmp(read, created.Folder / k.file).Ok());
    ASSERT_EQ(read.Width(), k.map->Width());
    ASSERT_EQ(read.Height(), k.map->Height());
    for (int y = 0; y < read.Height(); y += 5)
      for (int x = 0; x < read.Width(); x += 5)
        ASSERT_EQ(MapLevelOfPixel(read.Pixel(x, y)), MapLevelOfPixel(k.map->Pixel(x, y))) << x << "," << y;
  }
}

}  // namespace
}  // namespace tessaro
