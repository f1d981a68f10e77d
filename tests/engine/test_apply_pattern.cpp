// Applying the project's pattern: progress, counts, descriptions, geometry-only rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/layers.h"
#include "layer_fixtures.h"

namespace tessaro {
namespace {

using engine_testing::Layer;
using engine_testing::MakeState;
using engine_testing::SameCells;
using engine_testing::TRecordingProgress;

// 96 x 64 mosaic of 16 x 16 cells: layer 1 plain (6 x 4), layer 3 with step 32 (3 x 2).
std::unique_ptr<TAppState> TwoLayerState() {
  // The main image is 120 x 80 rather than the mosaic's 96 x 64, so every test built on this state
  // has a main image whose size differs from the mosaic.
  auto state = MakeState(96, 64, 16, 16, 120, 80);
  // Factor 1 with 16-pixel cells gives a 16-pixel pitch: 96 / 16 = 6 columns and 64 / 16 = 4 rows,
  // so layer 1 has 24 cells.
  state->CurrentProject.Pattern.Layers[1] = Layer(1, 1);
  // Factor 2 doubles the pitch to 32, giving 3 columns and 2 rows, 6 cells. The horizontal offset
  // of half a cell puts the first cell at x = 8, which the bounds check in the first test expects.
  state->CurrentProject.Pattern.Layers[3] = Layer(2, 2, 0.5, 0);
  return state;
}

// Builds the exact event sequence ApplyPattern must report. Each pattern layer 1 to 6 gets a
// heading detail, then three events per cell: a pump, a percent and a "Done:i/count" detail, with
// i counting from 0. A layer without cells reports its heading and nothing else.
std::vector<std::string> ExpectedEvents() {
  std::vector<std::string> e;
  auto layer = [&](int n, int count) {
    e.push_back("detail:Layer " + std::to_string(n));
    for (int i = 0; i < count; ++i) {
      e.push_back("pump");
      // The percent is taken before the cell counts as done. The last cell of layer 1 therefore
      // reports 23 * 100 / 24 = 95, and 100 never appears.
      e.push_back("percent:" + std::to_string(i * 100 / count));
      e.push_back("detail:Layer " + std::to_string(n) + " Done:" + std::to_string(i) + "/" +
                  std::to_string(count));
    }
  };
  layer(1, 24);
  // Layer 2 is disabled in TwoLayerState, so it reports only its heading; layers 4 to 6 do the
  // same.
  layer(2, 0);
  layer(3, 6);
  for (int n = 4; n <= 6; ++n) layer(n, 0);
  return e;
}

// The events and the cells must come out the same with one thread and with two. So any split of
// the work must still report cells in order and fill them byte for byte as a single thread does.
TEST(ApplyPattern, ReportsEveryCellInOrderWhateverTheThreads) {
  std::vector<TMosaicCell> reference[7];
  for (int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    auto state = TwoLayerState();
    TRecordingProgress progress;
    ApplyPattern(*state, &progress, threads);
    EXPECT_EQ(progress.Events, ExpectedEvents());
    // Layer 6 has no cells, so its heading is the last detail that is set.
    EXPECT_EQ(progress.LastDetail, "Layer 6");
    const TtsProject07& p = state->CurrentProject;
    EXPECT_EQ(p.Layers[1].CellCount, 24);
    EXPECT_EQ(p.Layers[3].CellCount, 6);
    // The x of 8 is half of a 16-pixel cell; the cell itself stays 16 wide.
    EXPECT_EQ(p.Layers[3].Cells[0].Bounds, MakeRect(8, 0, 24, 16));
    // The total sums the active layers: 24 + 6 = 30.
    EXPECT_EQ(TotalCellCount(p), 30);
    for (int l : {2, 4, 5, 6}) EXPECT_EQ(p.Layers[l].Active, 0) << l;
    for (int l = 1; l <= 6; ++l) {
      // The one-thread run fills the reference that the two-thread run is checked against, so the
      // order of the thread counts in the loop matters.
      if (threads == 1)
        reference[l] = p.Layers[l].Cells;
      else
        EXPECT_TRUE(SameCells(p.Layers[l].Cells, reference[l])) << "layer " << l;
    }
  }
}

TEST(ApplyPattern, DivisionKeepsTheGridCountInTheProgress) {
  auto state = TwoLayerState();
  state->CurrentProject.UseDivisionMap = 1;
  // A map of level 8 everywhere, 12 x 8 pixels, one eighth of the mosaic in each direction.
  state->DivisionMap = engine_testing::LevelMap(12, 8, engine_testing::LevelCode(8));
  TRecordingProgress progress;
  ApplyPattern(*state, &progress);
  // Each of the 24 grid cells of layer 1 becomes four cells, 96 in all, while BuiltCellCount keeps
  // the grid count.
  EXPECT_EQ(state->CurrentProject.Layers[1].CellCount, 96);
  EXPECT_EQ(state->CurrentProject.Layers[1].BuiltCellCount, 24);
  const auto& e = progress.Events;
  // Progress counts grid cells, not divided ones. The last report is 23/24, and 24/24 never
  // appears.
  EXPECT_NE(std::find(e.begin(), e.end(), "detail:Layer 1 Done:23/24"), e.end());
  EXPECT_EQ(std::find(e.begin(), e.end(), "detail:Layer 1 Done:24/24"), e.end());
}

TEST(ApplyPattern, WorksWithoutProgressAndLeavesLayerSevenAlone) {
  auto state = TwoLayerState();
  TtsProject07& p = state->CurrentProject;
  p.Layers[7].Cells.resize(2);
  p.Layers[7].CellCount = 2;
  p.Layers[5].Cells.resize(3);  // stale cells of an earlier pattern
  p.Layers[5].CellCount = 3;
  p.Layers[5].Active = 1;
  // A null progress is accepted.
  ApplyPattern(*state, nullptr);
  EXPECT_EQ(p.Layers[1].CellCount, 24);
  // Layer 5 is disabled in the pattern, so its stale cells are dropped and the layer is made
  // inactive.
  EXPECT_EQ(p.Layers[5].CellCount, 0);
  EXPECT_EQ(p.Layers[5].Active, 0);
  // Layer 7 lies outside the pattern layers and keeps its cells, and they still count in the
  // total.
  EXPECT_EQ(p.Layers[7].CellCount, 2);
  EXPECT_EQ(TotalCellCount(p), 24 + 6 + 2);
  EXPECT_EQ(state->MainImage.DrawMode, dmBlend);  // prepared on the way
}

TEST(ApplyPattern, ZeroPitchLayersAreSkippedNotDividedBy) {
  auto state = MakeState(1024, 1024, 48, 48, 64, 64);
  TTSPattern& pattern = state->CurrentProject.Pattern;
  pattern.Layers[1] = Layer(0.01, 1);   // Trunc(0.48) = 0
  pattern.Layers[2] = Layer(1, 0);
  // A negative factor gives a negative pitch, and the layer is skipped just as a zero pitch is.
  pattern.Layers[3] = Layer(-2, 1);
  pattern.Layers[4] = Layer(1, 1);
  pattern.Layers[5] = Layer(0.5, 0.5);  // fine: 24-pixel pitch
  pattern.Layers[6] = TLayerPattern{};
  pattern.Layers[6].Enabled = 1;        // a fresh record's factors of 0, enabled
  // Only layers 4 and 5 count. 1024 div 48 = 21, so 21 x 21 = 441. 1024 div 24 = 42, so 42 x 42 =
  // 1764. That makes 2205 in all.
  EXPECT_EQ(CountPatternCells(state->CurrentProject, pattern), 441 + 42 * 42);
  // The description names only counted layers, columns before rows, each entry followed by two
  // spaces.
  EXPECT_EQ(DescribePatternCells(state->CurrentProject, pattern), "Layer4:21X21  Layer5:42X42  ");
  TRecordingProgress progress;
  ApplyPattern(*state, &progress);
  const TtsProject07& p = state->CurrentProject;
  for (int l : {1, 2, 3, 6}) {
    EXPECT_EQ(p.Layers[l].Active, 0) << l;
    EXPECT_EQ(p.Layers[l].CellCount, 0) << l;
  }
  EXPECT_EQ(TotalCellCount(p), 441 + 42 * 42);
  // Rebuilding the geometry alone skips the same layers and keeps the same total.
  ReapplyPattern(state->CurrentProject);
  EXPECT_EQ(TotalCellCount(p), 441 + 42 * 42);
}

TEST(PatternCells, CountAndDescriptionWithTheDefaults) {
  const TtsProject07 project;  // 1024 x 1024, cells 48 x 48
  TTSPattern pattern;
  // With no layer enabled, the count is 0 and the description is empty.
  EXPECT_EQ(CountPatternCells(project, pattern), 0);
  EXPECT_EQ(DescribePatternCells(project, pattern), "");
  pattern.Layers[1] = Layer(1, 1);
  EXPECT_EQ(CountPatternCells(project, pattern), 441);
  EXPECT_EQ(DescribePatternCells(project, pattern), "Layer1:21X21  ");
  pattern.Layers[3] = Layer(1, 1);
  EXPECT_EQ(CountPatternCells(project, pattern), 882);
  EXPECT_EQ(DescribePatternCells(project, pattern), "Layer1:21X21  Layer3:21X21  ");
  pattern.Layers[2] = Layer(1.5, 2, 0.75, 0);
  // Layer 2 was added after layer 3 but is listed between 1 and 3, so entries follow the layer
  // number. Its pitches are 72 and 96: 1024 div 72 = 14 columns and 1024 div 96 = 10 rows. The
  // offset leaves the count at 14.
  EXPECT_EQ(DescribePatternCells(project, pattern), "Layer1:21X21  Layer2:14X10  Layer3:21X21  ");
}

// ---- The cell budget -------------------------------------------------------------------------

// The plan counts what the build makes, division included, layer by layer.
TEST(CellPlan, CountsExactlyTheCellsTheBuildMakes) {
  // Each case sets pattern layers 1 and 2 and may add a division map of one code with a rectangle
  // painted in another.
  const struct {
    const char* name;
    int mosaicW, mosaicH, cellW, cellH;
    TLayerPattern l1, l2;
    TColor32 rest, painted;  // division map codes; 0 for no division map
  } cases[] = {
      {"no division", 300, 200, 20, 20, Layer(1, 1), Layer(1, 2, 0.5, 1), 0, 0},
      {"brick rows, half edge in a corner", 300, 200, 20, 20, Layer(1, 2), Layer(1, 2, 0.5, 1),
       engine_testing::LevelCode(9), engine_testing::LevelCode(8)},
      {"odd cells down to one pixel", 301, 203, 15, 13, Layer(1, 1), Layer(0.8, 1.1, -0.3, 0.2),
       engine_testing::LevelCode(9), engine_testing::LevelCode(3)},
      {"stray colours and level 10", 240, 160, 16, 16, Layer(1, 1), TLayerPattern{}, 0x00123456u,
       0x00FEFEFEu},
      {"1/32 edge on a lattice", 561, 374, 48, 36, Layer(1, 1), Layer(1, 1, 0.5, 0.5),
       engine_testing::LevelCode(9), engine_testing::LevelCode(4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = MakeState(c.mosaicW, c.mosaicH, c.cellW, c.cellH, 40, 30);
    TtsProject07& p = state->CurrentProject;
    p.Pattern.Layers[1] = c.l1;
    p.Pattern.Layers[2] = c.l2;
    if (c.rest != 0) {
      p.UseDivisionMap = 1;
      state->DivisionMap = engine_testing::LevelMap(64, 48, c.rest);
      // The map is 64 x 48 whatever the mosaic size. Only the rectangle from (10, 5) to (20, 15)
      // gets the painted code.
      state->DivisionMap.FillRectS(MakeRect(10, 5, 20, 15), c.painted);
    }
    // The plan is made before the build, from the same project and map, so it has to predict the
    // counts the build then makes.
    const TCellPlan plan = PlanPatternCells(p, p.Pattern, state->DivisionMap);
    EXPECT_TRUE(plan.Error.empty()) << plan.Error;
    EXPECT_TRUE(plan.Counted);
    ApplyPattern(*state, nullptr, 1);
    std::int64_t total = 0;
    for (int l = 1; l <= kMaxPatternLayers; ++l) {
      // Layer by layer, up to kMaxPatternLayers, the planned count must equal the built CellCount.
      EXPECT_EQ(plan.LayerCells[std::size_t(l)], p.Layers[std::size_t(l)].CellCount) << l;
      total += p.Layers[std::size_t(l)].CellCount;
    }
    EXPECT_EQ(plan.Total, total);
    // A division map whose painted code is not 0x00FEFEFE must split some cells, so the built
    // count has to exceed the grid counts.
    if (c.rest != 0 && c.painted != 0x00FEFEFEu) {
      EXPECT_GT(total, p.Layers[1].BuiltCellCount + p.Layers[2].BuiltCellCount);
    }
  }
}

// A pattern over the budget is refused by name before anything is built or resampled;
// so is a layer whose grid alone exceeds what a layer holds, which used to be left
// out without a word.
TEST(CellPlan, AFaultOverTheBudgetIsRefusedBeforeAnyWork) {
  // The figures in the messages agree with 576 bytes per record. 1,864,135 x 576 lies just under
  // 1024 MB, 4,194,304 x 576 is 2304 MB, and 16,000,000 x 576 is about 8789 MB.
  const std::string limit = "the limit is 1024 MB of cell records (1,864,135 cells)";
  const struct {
    const char* name;
    int mosaicW, mosaicH, cellW, cellH;
    TColor32 division;  // 0: no division map
    // Only a piece of the expected message; it is searched for rather than compared whole.
    const char* says;
  } cases[] = {
      // 64 x 64 cells of 64 pixels, each split five times: 4,194,304 cells.
      {"division at 1/32 edge", 4096, 4096, 64, 64, engine_testing::LevelCode(4),
       "The pattern and the division map make 4,194,304 cells (2304 MB of cell records)"},
      // Level 1 splits every cell of 256 pixels eight times: counting stops early.
      {"division without end", 4096, 4096, 256, 256, engine_testing::LevelCode(1),
       "The pattern and the division map make more than 7,456,540 cells (more than 4095 MB"},
      {"a grid over the per-layer cap", 4000, 4000, 1, 1, 0,
       "The pattern makes 16,000,000 cells (8789 MB of cell records)"},
  };
  // The second case has 16 x 16 = 256 grid cells; eight splits each would give 256 x 4^8 =
  // 16,777,216 cells. The third case has no division: 4000 x 4000 one-pixel cells make 16,000,000
  // on layer 1 alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = MakeState(c.mosaicW, c.mosaicH, c.cellW, c.cellH, 30, 20);
    TtsProject07& p = state->CurrentProject;
    p.Pattern.Layers[1] = Layer(1, 1);
    if (c.division != 0) {
      p.UseDivisionMap = 1;
      state->DivisionMap = engine_testing::LevelMap(32, 32, c.division);
    }
    p.Layers[1].Cells.resize(3);  // an earlier build's cells stay untouched
    p.Layers[1].CellCount = 3;
    // The plan carries the refusal message itself, so it can be shown without building anything.
    const TCellPlan plan = PlanPatternCells(p, p.Pattern, state->DivisionMap);
    EXPECT_NE(plan.Error.find(c.says), std::string::npos) << plan.Error;
    EXPECT_NE(plan.Error.find(limit), std::string::npos) << plan.Error;
    // ApplyPattern must throw TCellLimitError, and its text must be exactly the plan's message.
    try {
      ApplyPattern(*state, nullptr);
      ADD_FAILURE() << "not refused";
    } catch (const TCellLimitError& e) {
      EXPECT_EQ(std::string(e.what()), plan.Error);
    }
    // The refusal comes before any layer is cleared.
    EXPECT_EQ(p.Layers[1].CellCount, 3);
    // The main image keeps its 30-pixel width, so the refusal also comes before the main image is
    // prepared.
    EXPECT_EQ(state->MainImage.Width(), 30);  // not prepared either
  }
  // Just within the budget: 1,863,000 cells are built.
  auto state = MakeState(1863, 1000, 1, 1, 30, 20);
  // 1863 x 1000 = 1,863,000 one-pixel cells, which is 1,135 under the 1,864,135 limit.
  state->CurrentProject.Pattern.Layers[1] = Layer(1, 1);
  const TCellPlan plan = PlanPatternCells(state->CurrentProject, state->CurrentProject.Pattern,
                                          state->DivisionMap);
  EXPECT_TRUE(plan.Error.empty()) << plan.Error;
  EXPECT_EQ(plan.Total, 1863000);
}

// Called on its own, BuildLayer refuses a layer over the cap instead of stopping the
// division part way.
TEST(CellPlan, BuildLayerRefusesALayerOverTheCap) {
  // 4096 / 128 = 32, so there are 32 x 32 = 1024 grid cells, each to be divided by the level-2
  // map.
  auto state = MakeState(4096, 4096, 128, 128, 30, 20);
  state->CurrentProject.UseDivisionMap = 1;
  state->DivisionMap = engine_testing::LevelMap(8, 8, engine_testing::LevelCode(2));
  TTSLayer layer(4);
  // BuildLayer throws rather than returning a layer that is only partly divided.
  EXPECT_THROW(BuildLayer(*state, layer, Layer(1, 1), 4096, 4096, 128, 128, nullptr),
               TCellLimitError);
  // The layer is left with no cells at all.
  EXPECT_EQ(layer.CellCount, 0);
  EXPECT_TRUE(layer.Cells.empty());
}

TEST(ReapplyPattern, GivesTheGeometryWithFreshCells) {
  auto state = TwoLayerState();
  ApplyPattern(*state, nullptr);
  TtsProject07& p = state->CurrentProject;
  // A mark that the rebuild must clear.
  p.Layers[1].Cells[4].Assigned = 1;
  const TBitmap32 main = state->MainImage;
  // ReapplyPattern takes only the project, not the state with its images.
  ReapplyPattern(p);
  ASSERT_EQ(p.Layers[1].CellCount, 24);
  ASSERT_EQ(p.Layers[3].CellCount, 6);
  // Layer 3 keeps its geometry on the layer: a 32-pixel step and the 8-pixel offset from half a
  // cell.
  EXPECT_EQ(p.Layers[3].StepX, 32);
  EXPECT_EQ(p.Layers[3].OffsetX, 8);
  // Every rebuilt cell must equal a default-constructed cell byte for byte. So no cell keeps the
  // assignment mark or bounds of its own.
  const TMosaicCell fresh;
  for (int l : {1, 3})
    for (const TMosaicCell& c : p.Layers[l].Cells)
      ASSERT_EQ(std::memcmp(&c, &fresh, sizeof c), 0);
  // The main image stays as ApplyPattern left it.
  EXPECT_EQ(state->MainImage.Width(), main.Width());
}

}  // namespace
}  // namespace tessaro
