// The repeat rules against the cells before a project is made (numbers, question, fix)
// and the words for the cells a finished job left empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "core/project_record.h"
#include "engine/cell_assignment.h"
#include "engine/layer_fixtures.h"
#include "engine/layers.h"
#include "engine/repeat_fill.h"
#include "library/app_state.h"
#include "render/repeat_capacity.h"
#include "support/signature_fixtures.h"

namespace tessaro {
namespace {

// A plain pattern: one layer, one cell per pitch.
TTSPattern PlainPattern() {
  TTSPattern pattern;
  pattern.Layers[1] = engine_testing::Layer(1, 1);
  return pattern;
}

TtsProject07 Project(int cols, int rows, int cellW, int cellH, bool limit, int maxRepeat,
                     int radius) {
  TtsProject07 p;
  p.MosaicWidth = cols * cellW;
  p.MosaicHeight = rows * cellH;
  p.CellWidth = cellW;
  p.CellHeight = cellH;
  p.LimitRepeat = limit ? 1 : 0;
  p.MaxRepeatTimes = maxRepeat;
  p.RepeatRadius = radius;
  return p;
}

struct TCapacityCase {
  const char* Name;
  int Cols, Rows, CellW, CellH;
  bool Limit;
  int MaxRepeat, Radius;
  std::int64_t Pictures;
  bool AutoLimit;
  std::int64_t Cells, Empty;  // Empty -1: an estimate, checked apart
  const char* Question;
};

const TCapacityCase kCases[] = {
    // The Master panel's defaults: 12 x 9 cells, "Limit Repeat Times" with 1.
    {"master defaults", 364, 289, 12, 9, true, 1, 1, 600, false, 105196, 104596,
     "104,596 of 105,196 cells would stay empty: 600 pictures may each be used once. "
     "Raise 'Max repeat time' to 176?"},
    // The Advanced panel with "Limit repeat time" ticked at its 20.
    {"advanced limit ticked", 40, 30, 48, 48, true, 20, 1, 40, false, 1200, 400,
     "400 of 1,200 cells would stay empty: 40 pictures may each be used 20 times. "
     "Raise 'Max repeat time' to 30?"},
    // More uses than the box holds: the limit goes.
    {"limit beyond the box", 40, 30, 48, 48, true, 1, 0, 1, false, 1200, 1199,
     "1,199 of 1,200 cells would stay empty: 1 picture may be used once. "
     "Turn the repeat limit off?"},
    // Two pictures, each once, radius 1: raising the limit alone would leave the cells
    // the radius keeps empty, so both are asked for.
    {"limit and radius together", 8, 8, 8, 6, true, 1, 1, 2, false, 64, 62,
     "62 of 64 cells would stay empty: 2 pictures may each be used once; and 2 pictures are "
     "too few for repeat radius 1, inside which a picture may not repeat. Raise 'Max repeat "
     "time' to 32 and lower the repeat radius to 0?"},
    // Enough uses and pictures: nothing to ask.
    {"limit that fits", 40, 30, 48, 48, true, 30, 1, 40, false, 1200, 0, ""},
    {"no limit, many pictures", 40, 30, 48, 48, false, 1, 1, 9, false, 1200, 0, ""},
    // The job's own limit (four uses per cell and picture) never binds.
    {"automatic limit", 40, 30, 48, 48, true, 1, 1, 600, true, 1200, 0, ""},
};

TEST(RepeatCapacity, NumbersAndQuestionPerCase) {
  for (const TCapacityCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    const TtsProject07 p = Project(c.Cols, c.Rows, c.CellW, c.CellH, c.Limit, c.MaxRepeat, c.Radius);
    const TRepeatCapacity r = CheckRepeatCapacity(p, PlainPattern(), c.Pictures, c.AutoLimit);
    EXPECT_EQ(r.Cells, c.Cells);
    EXPECT_EQ(r.EmptyCells, c.Empty);
    EXPECT_EQ(r.Question, c.Question);
    // Yes: the fixed project fills every cell.
    if (r.HasFix()) {
      TtsProject07 fixed = p;
      ApplyRepeatCapacityFix(fixed, r);
      const TRepeatCapacity again = CheckRepeatCapacity(fixed, PlainPattern(), c.Pictures, c.AutoLimit);
      EXPECT_EQ(again.EmptyCells, 0);
      EXPECT_EQ(again.Question, "");
    }
  }
}

// The Beginner run: 56 x 35 cells of 40 x 40, five pictures, the default radius 1,
// under which every cell has eight neighbours that may not repeat its picture.
TEST(RepeatCapacity, FewPicturesForTheRadiusAskToLowerIt) {
  TtsProject07 p = Project(56, 35, 40, 40, true, 999, 1);
  const TRepeatCapacity r = CheckRepeatCapacity(p, PlainPattern(), 5, true);
  EXPECT_EQ(r.Cells, 1960);
  EXPECT_TRUE(r.RadiusBinds);
  EXPECT_EQ(r.EmptyByLimit, 0);
  EXPECT_GT(r.EmptyCells, 200);
  EXPECT_LT(r.EmptyCells, 450);
  EXPECT_EQ(r.SuggestedRadius, 0);
  EXPECT_EQ(r.Question, Thousands(r.EmptyCells) +
                            " of 1,960 cells would stay empty: 5 pictures are too few for repeat "
                            "radius 1, inside which a picture may not repeat. Lower the repeat "
                            "radius to 0?");
  ApplyRepeatCapacityFix(p, r);
  EXPECT_EQ(p.RepeatRadius, 0);
  EXPECT_EQ(CheckRepeatCapacity(p, PlainPattern(), 5, true).Question, "");
  // Nine pictures are more than the eight neighbours: the radius never binds.
  EXPECT_EQ(CheckRepeatCapacity(Project(56, 35, 40, 40, true, 999, 1), PlainPattern(), 9, true)
                .Question,
            "");
}

// How many cells a radius reaches, by the assignment's own test (squared diagonal x
// radius against the squared centre distance).
TEST(RepeatCapacity, CellsWithinRadiusFollowTheAssignment) {
  struct {
    int CellW, CellH, Radius, Most;
  } const cases[] = {
      {40, 40, 0, 0},   // nothing but the cell itself
      {40, 40, 1, 8},   // the 3 x 3 block
      {40, 40, 2, 12},  // plus the four cells two steps along an axis
      {40, 40, 3, 20},  // plus the eight at (1, 2)
      {12, 9, 1, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.CellW) + "x" + std::to_string(c.CellH) + " r" + std::to_string(c.Radius));
    TtsProject07 p = Project(20, 20, c.CellW, c.CellH, false, 1, c.Radius);
    p.Pattern = PlainPattern();
    ReapplyPattern(p);
    LayOutCellBounds(p.Layers[1]);
    EXPECT_EQ(MostCellsWithinRadius(p, c.Radius), c.Most);
  }
}

// The estimate against the assignment itself on the Beginner layout: five pictures
// of distinct colours over a main image of noise, the job's automatic limit.
TEST(RepeatCapacity, EstimateFollowsTheAssignment) {
  auto state = engine_testing::MakeState(56 * 40, 35 * 40, 40, 40);
  TtsProject07& p = state->CurrentProject;
  p.Pattern = PlainPattern();
  ApplyPattern(*state, nullptr);
  p.RepeatRadius = 1;
  p.LimitRepeat = 1;
  p.MaxRepeatTimes = 4 * 1960 / 5;
  p.UseAllPhotos = 0;
  p.RandomizeLevel = 1;
  std::mt19937 rng(5);
  state->Library.LibImageCount = 5;
  for (int k = 0; k < 5; ++k)
    state->Library.LibImageInfos[std::size_t(k)].Signature = testing_support::RandomSignature(rng);
  for (auto& w : state->LayerMaskWeights) w.fill(1.0f);
  RenderLayers(*state, nullptr);
  const std::int64_t real = TotalCellCount(p) - AssignedCellCount(p, 1, 7);

  const TRepeatFill estimate = EstimateRepeatFill(p, 5, p.MaxRepeatTimes, 1);
  EXPECT_GT(real, 0);
  EXPECT_NEAR(double(estimate.EmptyCells), double(real), 0.25 * double(real))
      << "estimate " << estimate.EmptyCells << ", assignment " << real;
}

TRenderJobResult Finished(std::int64_t cells, std::int64_t empty, TEmptyCellCause cause,
                          std::int64_t pictures, int maxRepeat, int radius) {
  TRenderJobResult r;
  r.Finished = true;
  r.Cells = cells;
  r.CellsWithoutPicture = empty;
  r.EmptyCause = cause;
  r.Pictures = pictures;
  r.MaxRepeatTimes = maxRepeat;
  r.RepeatRadius = radius;
  return r;
}

TEST(RepeatCapacity, EndTextNamesTheEmptyCellsAndTheirCause) {
  struct {
    TRenderJobResult Result;
    const char* Text;
  } const cases[] = {
      {Finished(105196, 0, TEmptyCellCause::None, 600, 176, 1), ""},
      {Finished(105196, 104596, TEmptyCellCause::RepeatLimit, 600, 1, 1),
       "104,596 of 105,196 cells have no picture: 600 pictures may each be used once "
       "('Max repeat time' 1)."},
      {Finished(1960, 325, TEmptyCellCause::RepeatRadius, 5, 1568, 1),
       "325 of 1,960 cells have no picture: 5 pictures are too few for repeat radius 1, "
       "inside which a picture may not repeat."},
      {Finished(12, 12, TEmptyCellCause::NoPictures, 0, 0, 1),
       "12 of 12 cells have no picture: the project has no picture to give them."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EmptyCellsText(c.Result), c.Text);
    EXPECT_EQ(JobEndQuestion(c.Result),
              c.Result.CellsWithoutPicture == 0
                  ? std::string("Mosaic Created, Open the output directory?")
                  : "Mosaic created, but " + std::string(c.Text) + " Open the output directory?");
  }
}

}  // namespace
}  // namespace tessaro
