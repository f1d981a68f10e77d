// Layer grids: geometry, building, division by the division map, priority levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <tuple>

#include "engine/layers.h"
#include "image/image_functions.h"
#include "layer_fixtures.h"

namespace tessaro {
namespace {

using engine_testing::LevelCode;
using engine_testing::MakeState;
using engine_testing::SameCells;

// A quiet NaN for the factor and offset cases that must make a layer unbuildable.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rectangle grid cell i of a built layer had before any division.
TRect GridBounds(const TTSLayer& layer, int i) {
  // Rebuilds a grid cell's undivided rectangle from the layer's step, offset and column count. In
  // a 21-column grid, i = 22 is column 1, row 1, which gives left 48 + offset and top 48 + offset.
  const int left = layer.StepX * (i % layer.Columns) + layer.OffsetX;
  const int top = layer.StepY * (i / layer.Columns) + layer.OffsetY;
  return MakeRect(left, top, left + layer.CellWidth, top + layer.CellHeight);
}

// ---- Geometry of a pattern layer ------------------------------------------------------

struct GridCase {
  const char* name;
  TLayerPattern lp;
  int areaW, areaH, cellW, cellH;
  // The expected result: buildable or not, and the step, offset, columns and rows the grid should
  // report.
  bool buildable;
  int stepX, stepY, offX, offY, columns, rows;
};

// A default pattern, which the "disabled" case expects to be unbuildable.
TLayerPattern Off() { return TLayerPattern{}; }

// The factors and offsets are fractions of the cell size. In the cases, 1.5 × 48 gives step 72 and
// 0.75 × 48 gives offset 36.
TLayerPattern L(double hf, double vf, double ho = 0, double vo = 0) {
  return engine_testing::Layer(hf, vf, ho, vo);
}

// Columns and rows are area / step rounded down, whatever the offset: 1024 / 72 = 14, 1024 / 36 =
// 28, and 40 / 48 = 0, and a negative area also gives 0. Fractional pixels truncate toward zero:
// -0.3 × 48 = -14.4 gives -14, and 0.51 × 10 gives step 5. A step below one pixel (0.01 × 48), a
// zero, negative or NaN factor, and a cell count past the per-layer limit (4000 × 4000 one-pixel
// cells) all make a layer unbuildable. The last case's offset fits in 32 bits, but the edges of
// its later columns do not.
const GridCase kGridCases[] = {
    {"plain default", L(1, 1), 1024, 1024, 48, 48, true, 48, 48, 0, 0, 21, 21},
    {"staggered", L(1.5, 0.75, 0.75, 0.5), 1024, 1024, 48, 48, true, 72, 36, 36, 24, 14, 28},
    {"negative offsets", L(1, 1, -0.5, -0.25), 1024, 1024, 48, 48, true, 48, 48, -24, -12, 21, 21},
    {"offsets truncate toward zero", L(1, 1, -0.3, 0.3), 100, 100, 48, 48, true, 48, 48, -14, 14, 2, 2},
    {"pitch truncates", L(0.51, 1.99), 100, 100, 10, 10, true, 5, 19, 0, 0, 20, 5},
    {"non-square", L(1, 1), 4000, 3000, 24, 24, true, 24, 24, 0, 0, 166, 125},
    {"cell wider than the mosaic", L(1, 1), 40, 40, 48, 48, true, 48, 48, 0, 0, 0, 0},
    {"disabled", Off(), 1024, 1024, 48, 48, false, 0, 0, 0, 0, 0, 0},
    {"pitch below one pixel", L(0.01, 1), 1024, 1024, 48, 48, false, 0, 0, 0, 0, 0, 0},
    {"zero factor", L(1, 0), 1024, 1024, 48, 48, false, 0, 0, 0, 0, 0, 0},
    {"negative factor", L(-1, 1), 1024, 1024, 48, 48, false, 0, 0, 0, 0, 0, 0},
    {"NaN factor", L(kNaN, 1), 1024, 1024, 48, 48, false, 0, 0, 0, 0, 0, 0},
    {"NaN offset", L(1, 1, 0, kNaN), 1024, 1024, 48, 48, false, 0, 0, 0, 0, 0, 0},
    {"offset beyond 32 bits", L(1, 1, 1e12, 0), 1024, 1024, 48, 48, false, 0, 0, 0, 0, 0, 0},
    {"huge pitch", L(1e300, 1), 1024, 1024, 48, 48, true, INT32_MAX, 48, 0, 0, 0, 21},
    {"zero cell size", L(1, 1), 1024, 1024, 0, 48, false, 0, 0, 0, 0, 0, 0},
    {"negative cell size", L(-1, -1), 1024, 1024, -48, -48, false, 0, 0, 0, 0, 0, 0},
    {"cell beyond the edge limit", L(0.01, 0.01), 1024, 1024, kMaxCellEdge + 1, 48, false, 0, 0, 0, 0, 0, 0},
    {"negative area", L(1, 1), -100, 1024, 48, 48, true, 48, 48, 0, 0, 0, 21},
    {"more cells than a layer file holds", L(1, 1), 4000, 4000, 1, 1, false, 0, 0, 0, 0, 0, 0},
    {"shift pushing edges beyond 32 bits", L(1, 1, 44739229.17, 0), 1024, 1024, 48, 48, false, 0, 0, 0, 0, 0, 0},
};

TEST(LayerGrid, GeometryOfPatternLayers) {
  for (const GridCase& c : kGridCases) {
    SCOPED_TRACE(c.name);
    // The grid, its size and its cell count are computed by three calls, and all three must agree
    // for each case.
    const TLayerGrid g = ComputeLayerGrid(c.lp, c.areaW, c.areaH, c.cellW, c.cellH);
    EXPECT_EQ(g.Buildable, c.buildable);
    EXPECT_EQ(std::tie(g.StepX, g.StepY, g.OffsetX, g.OffsetY, g.Columns, g.Rows),
              std::tie(c.stepX, c.stepY, c.offX, c.offY, c.columns, c.rows));
    EXPECT_EQ(LayerGridSize(c.lp, c.areaW, c.areaH, c.cellW, c.cellH),
              (TGridSize{c.columns, c.rows}));
    EXPECT_EQ(CountLayerCells(c.lp, c.areaW, c.areaH, c.cellW, c.cellH), c.columns * c.rows);

    // Building follows the same geometry and never fails.
    auto state = MakeState(std::max(c.areaW, 1), std::max(c.areaH, 1), 48, 48, 8, 8);
    TTSLayer layer(1);
    // BuildLayer follows the same geometry: an unbuildable pattern gives an inactive layer with no
    // cells rather than an error.
    BuildLayer(*state, layer, c.lp, c.areaW, c.areaH, c.cellW, c.cellH, nullptr);
    EXPECT_EQ(layer.Active, c.buildable ? 1 : 0);
    EXPECT_EQ(layer.CellCount, c.columns * c.rows);
    EXPECT_EQ(layer.Cells.size(), std::size_t(layer.CellCount));
    // The layer's own geometry fields are checked only when something was built.
    if (c.buildable) {
      EXPECT_EQ(std::tie(layer.StepX, layer.StepY, layer.OffsetX, layer.OffsetY, layer.Columns, layer.Rows),
                std::tie(c.stepX, c.stepY, c.offX, c.offY, c.columns, c.rows));
    }
  }
}

// Covering the edges: the grid goes on while a step starts inside the area, so the
// strip a whole step does not fill gets cells cut by the edge; never fewer cells than
// the plain grid.
TEST(LayerGrid, CoveredEdgesContinueTheGridPastTheRightAndBottom) {
  // The plain count is area / step rounded down, as in 2244 / 48 = 46. Covering adds one more
  // column while its start, offset + k × step, still lies inside the area: 46 × 48 = 2208 < 2244
  // gives 47. With offset 36 and step 72 on 1024, the 14th start is 36 + 14 × 72 = 1044, which
  // lies outside, so the count stays 14.
  struct Case {
    const char* name;
    std::int64_t area, step, offset;
    std::int64_t plain, covered;
  } const cases[] = {
      {"Beginner A2 width, 48-pixel cells", 2244, 48, 0, 46, 47},
      {"Beginner A2 height, 36-pixel cells", 1402, 36, 0, 38, 39},
      {"exact fit adds nothing", 1024, 64, 0, 16, 16},
      {"staggered half step already reaching the edge", 1024, 72, 36, 14, 14},
      {"staggered leaving a strip", 1000, 72, 36, 13, 14},
      {"negative offset", 100, 48, -24, 2, 3},
      {"offset beyond the area keeps the plain count", 100, 48, 150, 2, 2},
      {"step wider than the area", 40, 48, 0, 0, 1},
      {"empty area", 0, 48, 0, 0, 0},
      {"negative area", -10, 48, 0, 0, 0},
      {"gigapixel recipe rows", 54880, 240, 0, 228, 229},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GridCount(c.area, c.step, c.offset, TEdgeCover::Uncovered), c.plain);
    EXPECT_EQ(GridCount(c.area, c.step, c.offset, TEdgeCover::Covered), c.covered);
  }

  // A built covered layer: the last column and row start inside and end outside.
  auto state = MakeState(2244, 1402, 48, 36);
  // CoverEdges on the project makes BuildLayer use covered counts: 47 columns and 39 rows instead
  // of 46 and 38.
  state->CurrentProject.CoverEdges = 1;
  TTSLayer layer(1);
  BuildLayer(*state, layer, L(1, 1), 2244, 1402, 48, 36, nullptr);
  ASSERT_EQ(std::tie(layer.Columns, layer.Rows), std::make_tuple(47, 39));
  EXPECT_EQ(layer.CellCount, 47 * 39);
  // The last cell, column 46 and row 38, starts at 46 × 48 = 2208 and 38 × 36 = 1368, inside the
  // area. It ends at 2256 and 1404, past the 2244 × 1402 area.
  EXPECT_EQ(layer.Cells.back().Bounds, MakeRect(2208, 1368, 2256, 1404));
  EXPECT_EQ(CountLayerCells(L(1, 1), 2244, 1402, 48, 36, TEdgeCover::Covered), 47 * 39);
  TTSPattern plain;
  plain.Layers[1] = L(1, 1);
  // CountPatternCells reads CoverEdges from the project, so the same pattern counts 47 × 39 when
  // covered and 46 × 38 after the flag is cleared.
  EXPECT_EQ(CountPatternCells(state->CurrentProject, plain), 47 * 39);
  EXPECT_EQ(DescribePatternCells(state->CurrentProject, plain), "Layer1:47X39  ");
  state->CurrentProject.CoverEdges = 0;
  EXPECT_EQ(CountPatternCells(state->CurrentProject, plain), 46 * 38);
}

// ---- Building a layer ----------------------------------------------------------------------

TEST(LayerBuild, PlainGridIsLaidOutRowByRow) {
  auto state = MakeState(1024, 1024, 48, 48);
  TTSLayer layer(3);
  BuildLayer(*state, layer, L(1, 1), 1024, 1024, 48, 48, nullptr);
  // 1024 / 48 = 21 columns and 21 rows, giving 441 cells. Cell 22 is row 1, column 1, and cell 440
  // is row 20, column 20, at 20 × 48 = 960.
  ASSERT_EQ(layer.CellCount, 441);
  EXPECT_EQ(layer.BuiltCellCount, 441);
  EXPECT_EQ(layer.Active, 1);
  EXPECT_EQ(std::tie(layer.AreaWidth, layer.AreaHeight, layer.CellWidth, layer.CellHeight),
            std::make_tuple(1024, 1024, 48, 48));
  EXPECT_EQ(layer.Cells[0].Bounds, MakeRect(0, 0, 48, 48));
  EXPECT_EQ(layer.Cells[22].Bounds, MakeRect(48, 48, 96, 96));  // row 1, column 1
  EXPECT_EQ(layer.Cells[440].Bounds, MakeRect(960, 960, 1008, 1008));
  for (const TMosaicCell& c : layer.Cells) {
    // A freshly built cell has no picture (-1), priority 1, division level 9, and is unassigned.
    EXPECT_EQ(c.PictureIndex, -1);
    EXPECT_EQ(c.PriorityLevel, 1);
    EXPECT_EQ(c.DivisionLevel, 9);
    EXPECT_EQ(c.Assigned, 0);
  }
  // The stored signature equals the one computed afresh from the main image over the cell's
  // bounds.
  EXPECT_EQ(layer.Cells[22].Signature, ComputeCellSignature(*state, layer.Cells[22].Bounds));
}

TEST(LayerBuild, StaggeredAndShiftedCellsKeepTheNominalSize) {
  auto state = MakeState(1024, 1024, 48, 48);
  TTSLayer layer(2);
  // Step 1.5 × 48 = 72, with offsets 0.75 × 48 = 36 and -0.5 × 48 = -24. Cells keep the 48-pixel
  // size, and cell 14 starts row 1 at -24 + 48 = 24.
  BuildLayer(*state, layer, L(1.5, 1, 0.75, -0.5), 1024, 1024, 48, 48, nullptr);
  ASSERT_EQ(layer.Columns, 14);
  EXPECT_EQ(layer.Cells[0].Bounds, MakeRect(36, -24, 84, 24));  // starts above the mosaic
  EXPECT_EQ(layer.Cells[1].Bounds, MakeRect(108, -24, 156, 24));
  EXPECT_EQ(layer.Cells[14].Bounds, MakeRect(36, 24, 84, 72));
}

TEST(LayerBuild, DisabledOrUnbuildablePatternLeavesTheLayerEmpty) {
  auto state = MakeState(256, 256, 32, 32);
  for (const TLayerPattern& lp : {Off(), L(0.01, 1), L(kNaN, kNaN)}) {
    TTSLayer layer(1);
    // A valid 8 × 8 layer is built first, so the unbuildable rebuild must actively clear the cells
    // that are already there.
    BuildLayer(*state, layer, L(1, 1), 256, 256, 32, 32, nullptr);
    ASSERT_EQ(layer.CellCount, 64);
    BuildLayer(*state, layer, lp, 256, 256, 32, 32, nullptr);
    EXPECT_EQ(layer.Active, 0);
    EXPECT_EQ(layer.CellCount, 0);
    EXPECT_TRUE(layer.Cells.empty());
  }
}

TEST(LayerBuild, GeometryOnlyGivesFreshCells) {
  TTSLayer layer(1);
  // Only the geometry is built: each cell must match a default TMosaicCell byte for byte, so no
  // signature or levels are filled in.
  BuildLayerGeometry(layer, L(1, 1), 1024, 1024, 48, 48);
  ASSERT_EQ(layer.CellCount, 441);
  const TMosaicCell fresh;
  for (const TMosaicCell& c : layer.Cells)
    ASSERT_EQ(std::memcmp(&c, &fresh, sizeof c), 0);
  EXPECT_EQ(fresh.PictureIndex, -1);
  TMosaicCell zero;
  zero.PictureIndex = 0;
  const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(&zero);
  // A default cell whose PictureIndex is set to 0 must be zero in every byte, padding included,
  // which makes the byte comparison above meaningful.
  for (std::size_t i = 0; i < sizeof zero; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(LayerBuild, MaskBitmapFollowsThePattern) {
  engine_testing::TempDir dir;
  const std::filesystem::path maskFile = dir.path() / "circle.bmp";
  engine_testing::Solid(20, 10, clWhite32).SaveToFileWithDPI(maskFile, 72);
  auto state = MakeState(96, 96, 32, 32);

  TLayerPattern masked = L(1, 1);
  masked.HasMask = 1;
  masked.MaskImage = maskFile;
  TTSLayer layer(1);
  BuildLayer(*state, layer, masked, 96, 96, 32, 32, nullptr);
  // The mask file is loaded into MaskBitmap, which is 20 pixels wide like the saved image, and the
  // pattern is stored on the layer.
  EXPECT_EQ(layer.MaskBitmap.Width(), 20);
  EXPECT_EQ(layer.Pattern, masked);

  // A pattern without a mask never keeps the earlier shape; nor does a mask that
  // vanished or cannot be decoded.
  BuildLayer(*state, layer, L(1, 1), 96, 96, 32, 32, nullptr);
  EXPECT_TRUE(layer.MaskBitmap.Empty());
  BuildLayer(*state, layer, masked, 96, 96, 32, 32, nullptr);
  ASSERT_FALSE(layer.MaskBitmap.Empty());
  std::ofstream(dir.path() / "broken.bmp") << "BM not a bitmap";
  masked.MaskImage = dir.path() / "broken.bmp";
  // A mask file that cannot be decoded leaves MaskBitmap empty instead of keeping the shape from
  // the build before.
  BuildLayer(*state, layer, masked, 96, 96, 32, 32, nullptr);
  EXPECT_TRUE(layer.MaskBitmap.Empty());
}

TEST(LayerBuild, TwoThreadsGiveTheSameCellsAsOne) {
  for (bool divide : {false, true}) {
    SCOPED_TRACE(divide);
    auto state = MakeState(300, 200, 20, 20, 173, 117);  // resampled on the way
    state->MainImage.StretchFilter = sfLinear;
    state->CurrentProject.UseDivisionMap = divide ? 1 : 0;
    state->CurrentProject.UsePriorityMap = 1;
    // The division map's top-left quarter asks for level 7 and the rest for level 9, so the
    // threaded runs also have to agree on split cells.
    state->DivisionMap = engine_testing::LevelMap(30, 20, LevelCode(9));
    state->DivisionMap.FillRectS(MakeRect(0, 0, 15, 10), LevelCode(7));
    state->PriorityMap = engine_testing::LevelMap(30, 20, LevelCode(4));
    std::vector<TMosaicCell> reference;
    for (int threads : {1, 2, 3}) {
      TTSLayer layer(1);
      engine_testing::TRecordingProgress progress;
      // The last argument is the thread count. The cells from 2 and 3 threads must equal the
      // single-thread reference in order and content.
      BuildLayer(*state, layer, L(0.8, 1.1, -0.3, 0.2), 300, 200, 20, 20, &progress, threads);
      if (threads == 1) {
        reference = layer.Cells;
        // Requiring more than 100 reference cells means the threads have real work to share.
        ASSERT_GT(reference.size(), 100u);
      } else {
        EXPECT_TRUE(SameCells(layer.Cells, reference)) << threads << " threads";
      }
    }
  }
}

// ---- Division -------------------------------------------------------------------------------

class DivisionTest : public ::testing::Test {
 protected:
  // 4 x 3 cells of 16 x 16 over a 64 x 48 mosaic; the map is 32 x 24.
  void SetUp() override {
    state_ = MakeState(64, 48, 16, 16);
    state_->CurrentProject.UseDivisionMap = 1;
  }
  // Replaces the division map with one level colour and rebuilds a fresh layer, so no cells carry
  // over between builds.
  void Build(TColor32 mapCode, int cellW = 16, int cellH = 16) {
    state_->DivisionMap = engine_testing::LevelMap(32, 24, mapCode);
    layer_ = TTSLayer(1);
    BuildLayer(*state_, layer_, L(1, 1), 64, 48, cellW, cellH, nullptr);
  }
  std::unique_ptr<TAppState> state_;
  TTSLayer layer_;
};

TEST_F(DivisionTest, LevelNineEverywhereChangesNothing) {
  // Level 9 means full size: the result matches a build with the division map switched off, 4 × 3
  // = 12 cells.
  Build(LevelCode(9));
  const std::vector<TMosaicCell> divided = layer_.Cells;
  state_->CurrentProject.UseDivisionMap = 0;
  TTSLayer plain(1);
  BuildLayer(*state_, plain, L(1, 1), 64, 48, 16, 16, nullptr);
  EXPECT_TRUE(SameCells(divided, plain.Cells));
  EXPECT_EQ(layer_.CellCount, 12);
}

// Level 8 splits each of the 12 grid cells once. Quarter 0 replaces the cell at index i, and the
// other three are appended at 12 + 3i to 14 + 3i, so cell 1's quarters sit at indexes 1, 15, 16
// and 17. BuiltCellCount keeps the grid's 12.
TEST_F(DivisionTest, LevelEightEverywhereGivesQuartersInPlaceAndAppended) {
  Build(LevelCode(8));
  ASSERT_EQ(layer_.CellCount, 48);
  EXPECT_EQ(layer_.BuiltCellCount, 12);
  EXPECT_EQ(layer_.Cells.size(), 48u);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const int left = 16 * (i % 4), top = 16 * (i / 4);
    const TRect quarters[4] = {MakeRect(left, top, left + 8, top + 8),
                               MakeRect(left + 8, top, left + 16, top + 8),
                               MakeRect(left, top + 8, left + 8, top + 16),
                               MakeRect(left + 8, top + 8, left + 16, top + 16)};
    const std::size_t at[4] = {std::size_t(i), std::size_t(12 + 3 * i), std::size_t(13 + 3 * i),
                               std::size_t(14 + 3 * i)};
    for (int q = 0; q < 4; ++q) {
      const TMosaicCell& c = layer_.Cells[at[q]];
      EXPECT_EQ(c.Bounds, quarters[q]) << "quarter " << q;
      EXPECT_EQ(c.DivisionLevel, 8);
      EXPECT_EQ(c.PriorityLevel, 1);
      EXPECT_EQ(c.PictureIndex, -1);
      // Each quarter gets its own signature from its own bounds, not the parent cell's.
      EXPECT_EQ(c.Signature, ComputeCellSignature(*state_, quarters[q]));
    }
  }
}

// Each level below 9 halves the edge once more and multiplies the count by 4: 16 at level 8 is 8,
// then 4, 2 and 1. The level 10 case passes its map colour as a literal and expects no splitting.
// The summed area must always equal the 64 × 48 mosaic.
TEST_F(DivisionTest, EachLevelHalvesTheEdgeOnceMore) {
  const struct {
    int level;
    int cells;
    int edge;
  } cases[] = {{10, 12, 16}, {8, 48, 8}, {7, 192, 4}, {6, 768, 2}, {5, 3072, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Build(c.level == 10 ? 0x00FEFEFEu : LevelCode(c.level));
    EXPECT_EQ(layer_.CellCount, c.cells);
    std::int64_t area = 0;
    for (const TMosaicCell& cell : layer_.Cells) {
      EXPECT_EQ(cell.Bounds.Width(), c.edge);
      EXPECT_EQ(cell.Bounds.Height(), c.edge);
      area += std::int64_t(cell.Bounds.Width()) * cell.Bounds.Height();
    }
    EXPECT_EQ(area, 64 * 48);  // the quarters tile the grid exactly
  }
}

TEST_F(DivisionTest, SplittingStopsAtOnePixel) {
  // Level 1 asks for eight halvings; 16-pixel cells reach one pixel after four.
  Build(LevelCode(1));
  // Splitting stops at 1 × 1, giving one cell per mosaic pixel: 64 × 48 = 3072.
  EXPECT_EQ(layer_.CellCount, 64 * 48);
  for (const TMosaicCell& cell : layer_.Cells) {
    ASSERT_EQ(cell.Bounds.Width(), 1);
    ASSERT_EQ(cell.Bounds.Height(), 1);
  }
}

TEST_F(DivisionTest, NoLevelMeansNoDivision) {
  // A colour that is no level gives DivisionLevel -1 and leaves the cell whole.
  Build(0x00123456u);  // not a level colour: -1
  EXPECT_EQ(layer_.CellCount, 12);
  for (const TMosaicCell& cell : layer_.Cells) {
    EXPECT_EQ(cell.DivisionLevel, -1);
    EXPECT_EQ(cell.Bounds.Width(), 16);
  }
}

TEST_F(DivisionTest, OddWidthSplitsIntoANarrowerLeftQuarter) {
  // An odd edge splits with the smaller half first: 15 becomes 7 + 8 and 13 becomes 6 + 7.
  Build(LevelCode(8), 15, 13);  // 4 x 3 cells of 15 x 13
  ASSERT_EQ(layer_.CellCount, 48);
  EXPECT_EQ(layer_.Cells[0].Bounds, MakeRect(0, 0, 7, 6));
  EXPECT_EQ(layer_.Cells[12].Bounds, MakeRect(7, 0, 15, 6));
  EXPECT_EQ(layer_.Cells[13].Bounds, MakeRect(0, 6, 7, 13));
  EXPECT_EQ(layer_.Cells[14].Bounds, MakeRect(7, 6, 15, 13));
}

TEST_F(DivisionTest, QuartersSampleTheMapAtTheirOwnCentres) {
  // Mosaic x below 24 asks for level 8, the rest is full size.
  state_->DivisionMap = engine_testing::LevelMap(32, 24, LevelCode(9));
  state_->DivisionMap.FillRectS(MakeRect(0, 0, 12, 24), LevelCode(8));
  layer_ = TTSLayer(1);
  // Step 1.5 × 16 = 24 gives 64 / 24 = 2 columns and 48 / 16 = 3 rows. Only column 0's three cells
  // split, each adding 3 appended quarters, so the count is 6 + 9.
  BuildLayer(*state_, layer_, L(1.5, 1), 64, 48, 16, 16, nullptr);  // step 24: 2 x 3 cells
  // Column 0 centres at x 8 (map 4): level 8, split. Column 1 centres at x 32 (map 16):
  // level 9, whole.
  ASSERT_EQ(layer_.BuiltCellCount, 6);
  EXPECT_EQ(layer_.CellCount, 6 + 3 * 3);
  EXPECT_EQ(layer_.Cells[0].Bounds, MakeRect(0, 0, 8, 8));
  EXPECT_EQ(layer_.Cells[1].Bounds, MakeRect(24, 0, 40, 16));
  EXPECT_EQ(layer_.Cells[1].DivisionLevel, 9);
}

// ---- Half cells on the mosaic's edges -----------------------------------------------------

// Staggered layers end in half cells whose centre lies on the mosaic's right or
// bottom edge (or, with negative offsets, whose top-left corner lies outside): every
// cell that shows reads the maps, gets a priority and is divided.
TEST(MapEdges, EveryCellThatShowsReadsTheMaps) {
  const struct {
    const char* name;
    int mosaicW, mosaicH, cellW, cellH;
    TLayerPattern lp;
    int halfCells;  // cells with a centre on or beyond the mosaic's edge
  } cases[] = {
      {"brick rows, second layer", 480, 288, 48, 48, L(1.0, 2.0, 0.5, 1.0), 3},
      {"diamond lattice on A2 at 96 ppi", 2244, 1584, 48, 36, L(1.0, 1.0, 0.5, 0.5), 46},
      {"negative offsets", 200, 120, 40, 40, L(1.0, 1.0, -0.5, -0.5), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = MakeState(c.mosaicW, c.mosaicH, c.cellW, c.cellH, 120, 90);
    TtsProject07& p = state->CurrentProject;
    p.UsePriorityMap = 1;
    p.UseDivisionMap = 1;
    // The maps' sizes differ from the mosaic's. Levels 3 and 8 cover them completely, so any cell
    // that shows must read those values.
    state->PriorityMap = engine_testing::LevelMap(512, 361, LevelCode(3));
    state->DivisionMap = engine_testing::LevelMap(300, 200, LevelCode(8));
    TTSLayer layer(2);
    BuildLayer(*state, layer, c.lp, c.mosaicW, c.mosaicH, c.cellW, c.cellH, nullptr);
    // Only the first BuiltCellCount cells are undivided grid cells; GridBounds rebuilds their
    // rectangles.
    const std::int32_t grid = layer.BuiltCellCount;
    ASSERT_GT(grid, 0);
    int onTheEdge = 0;
    for (std::int32_t i = 0; i < grid; ++i) {
      // In the brick case there are 10 columns with x offset 24. The last column starts at 24 + 9
      // × 48 = 456, so its centre lies at 480, on the edge, in each of the 3 rows of step 96.
      const TPoint centre = CellCentre(GridBounds(layer, i));
      onTheEdge += centre.X >= c.mosaicW || centre.Y >= c.mosaicH;
    }
    EXPECT_EQ(onTheEdge, c.halfCells);
    // Level 8 everywhere means every grid cell, edge halves included, was split exactly once.
    EXPECT_EQ(layer.CellCount, 4 * grid) << "every grid cell is divided once";
    // Quarters wholly beyond the edge never show and read no level.
    const TRect mosaic = MakeRect(0, 0, c.mosaicW, c.mosaicH);
    for (const TMosaicCell& cell : layer.Cells) {
      const bool shows = !IntersectRect(cell.Bounds, mosaic).IsEmpty();
      // A quarter wholly outside the mosaic gets -1 for both levels, and any quarter that overlaps
      // it gets the map's 8 and 3.
      ASSERT_EQ(cell.DivisionLevel, shows ? 8 : -1) << cell.Bounds.Left << "," << cell.Bounds.Top;
      ASSERT_EQ(cell.PriorityLevel, shows ? 3 : -1) << cell.Bounds.Left << "," << cell.Bounds.Top;
    }
  }
}

// A half brick on the right edge is matched by its visible half: on a uniform grey
// it has the signature of a full cell, not of a cell half black.
TEST(MapEdges, RightEdgeHalfBricksHaveTheSignatureOfAFullCell) {
  auto state = MakeState(480, 288, 48, 48);
  state->MainImage = engine_testing::Solid(240, 144, Color32(171, 110, 101));
  state->MainImage.StretchFilter = sfSpline;
  TTSLayer layer(2);
  // Brick rows on a uniform colour: 10 columns offset by 24 leave each row's last cell running to
  // 504, past 480, in 3 rows.
  BuildLayer(*state, layer, L(1.0, 2.0, 0.5, 1.0), 480, 288, 48, 48, nullptr);
  const ImageSignature full = ComputeCellSignature(*state, MakeRect(0, 0, 48, 48));
  EXPECT_EQ(full.Average.R, 171);
  int halves = 0;
  for (const TMosaicCell& cell : layer.Cells) {
    halves += cell.Bounds.Right > 480;
    // Every cell, half bricks included, must have the full-cell signature, so the part past the
    // edge must not darken it.
    EXPECT_EQ(cell.Signature, full) << cell.Bounds.Left << "," << cell.Bounds.Top;
  }
  EXPECT_EQ(halves, 3);
}

// Divided cells a few pixels wide over a main image smaller than the mosaic each
// take the colour of at least one main image pixel: none is black.
TEST(MapEdges, FinelyDividedCellsOverASmallMainImageAreNotBlack) {
  auto state = MakeState(561, 374, 48, 36);
  state->MainImage = engine_testing::Solid(400, 250, Color32(120, 140, 160));
  state->MainImage.StretchFilter = sfSpline;
  state->CurrentProject.UseDivisionMap = 1;
  state->DivisionMap = engine_testing::LevelMap(512, 341, LevelCode(9));
  // The top-left part of the map asks for level 4. Cells there are split far below the 48-pixel
  // width, and many of them are narrower than one main image pixel.
  state->DivisionMap.FillRectS(MakeRect(0, 0, 128, 85), LevelCode(4));  // "1/32 Edge"
  TTSLayer layer(1);
  BuildLayer(*state, layer, L(1, 1), 561, 374, 48, 36, nullptr);
  const ImageSignature colour = engine_testing::SolidSignature(Color32(120, 140, 160));
  int divided = 0;
  for (const TMosaicCell& cell : layer.Cells) {
    // Cells still 48 wide are undivided and skipped. Over 5000 divided ones must each have the
    // solid colour.
    if (cell.Bounds.Width() >= 48) continue;
    ++divided;
    ASSERT_EQ(cell.Signature, colour) << cell.Bounds.Left << "," << cell.Bounds.Top << " "
                                      << cell.Bounds.Width() << "x" << cell.Bounds.Height();
  }
  EXPECT_GT(divided, 5000);
}

// ---- Priority ------------------------------------------------------------------------------

TEST(LayerPriority, LevelsComeFromTheMapAtEachCentre) {
  auto state = MakeState(64, 64, 32, 32);
  TTSLayer layer(1);
  BuildLayer(*state, layer, L(1, 1, -0.5, 0), 64, 64, 32, 32, nullptr);
  // Without the priority map, every cell gets level 1.
  for (const TMosaicCell& c : layer.Cells) EXPECT_EQ(c.PriorityLevel, 1);

  state->CurrentProject.UsePriorityMap = 1;
  state->PriorityMap = engine_testing::LevelMap(4, 4, LevelCode(3));
  state->PriorityMap.FillRectS(MakeRect(2, 2, 4, 4), LevelCode(7));
  // The offset -0.5 × 32 = -16 puts the first column's centres on x 0. Cell 3's centre (32, 48)
  // falls in the lower-right quarter that the map fills with level 7.
  BuildLayer(*state, layer, L(1, 1, -0.5, 0), 64, 64, 32, 32, nullptr);
  // Cells start at x -16: centres (0, 16), (32, 16), (0, 48), (32, 48).
  ASSERT_EQ(layer.CellCount, 4);
  EXPECT_EQ(layer.Cells[0].PriorityLevel, 3);
  EXPECT_EQ(layer.Cells[3].PriorityLevel, 7);
  // A centre far enough left of the mosaic reads outside the map: no level.
  BuildLayer(*state, layer, L(1, 1, -1, 0), 64, 64, 32, 32, nullptr);
  EXPECT_EQ(layer.Cells[0].Bounds.Left, -32);
  EXPECT_EQ(layer.Cells[0].PriorityLevel, -1);
}

}  // namespace
}  // namespace tessaro
