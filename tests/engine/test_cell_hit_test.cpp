// The cell tools' view of the cells: the hit test, hover and selection flags, picture
// use counts and the texts and scroll arithmetic of the picker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cell_hit_test.h"
#include "engine/cell_info.h"
#include "engine/cell_picker.h"
#include "library/app_state.h"

namespace tessaro {
namespace {

// Builds a cell with only its bounds, picture index and assigned flag set; the flag is stored as 1
// or 0, and every other field keeps the value of a default TMosaicCell.
TMosaicCell Cell(TRect bounds, int picture, bool assigned = true) {
  TMosaicCell c;
  c.Bounds = bounds;
  c.PictureIndex = picture;
  c.Assigned = assigned ? 1 : 0;
  return c;
}

// Layer 1: A [0,0,10,10] and B [10,0,20,10] sharing the edge x = 10, and an
// unassigned U over [30,0,40,10]. Layer 2: C [5,5,15,15] over both.
void MakeCells(TtsProject07& p, bool layer2Active) {
  p.Layers[1].Active = 1;
  p.Layers[1].Cells = {Cell({0, 0, 10, 10}, 2), Cell({10, 0, 20, 10}, 2),
                       Cell({30, 0, 40, 10}, 2, false)};
  p.Layers[2].Active = layer2Active ? 1 : 0;
  p.Layers[2].Cells = {Cell({5, 5, 15, 15}, 2)};
  // Keeps each layer's CellCount equal to the number of cells stored, so the count and the vector
  // the code under test receives agree.
  for (int l : {1, 2}) p.Layers[l].CellCount = int(p.Layers[l].Cells.size());
}

// A case whose expected location is {} expects an invalid result. Edges count on all four sides:
// {10, 2} lies on A's right edge and on B's left edge, and the later cell B, {1, 1}, wins. {6, 6}
// lies in A and in C; active layer 2 wins with {2, 0}, and an inactive one falls back to A.
TEST(CellHitTest, LastHitInLayerAndIndexOrderWins) {
  struct Case {
    const char* what;
    TPoint point;
    bool layer2Active;
    TCellLocation expected;
  };
  const std::vector<Case> cases = {
      {"inside one cell", {2, 2}, true, {1, 0}},
      {"shared edge picks the later cell", {10, 2}, true, {1, 1}},
      {"right and bottom edges are included", {20, 10}, true, {1, 1}},
      {"top-left corner included", {0, 0}, true, {1, 0}},
      {"a later layer wins over an earlier one", {6, 6}, true, {2, 0}},
      {"an inactive layer is never hit", {6, 6}, false, {1, 0}},
      {"only the inactive layer covers the point", {12, 14}, false, {}},
      {"an unassigned cell is not hit", {35, 5}, true, {}},
      {"outside every cell", {25, 5}, true, {}},
      {"negative point", {-1, -1}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds a fresh project, so no case's layer activity carries into the next.
    TtsProject07 p;
    MakeCells(p, c.layer2Active);
    EXPECT_EQ(HitTestCell(p, c.point), c.expected);
  }
}

TEST(CellHitTest, HoverAndSelectionFlagsFollowTheHitCell) {
  TtsProject07 p;
  MakeCells(p, false);
  // Layer 2 stays inactive, and its hover and selection flags are set beforehand so the test can
  // check that TrackHover and SelectHitCell never clear them.
  p.Layers[2].Cells[0].Hovered = 1;  // an inactive layer's flags are left alone
  p.Layers[2].Cells[0].Selected = 1;

  // Hovering moves the flag: the newly hit cell gets 1 and the cell hovered before goes back to 0.
  EXPECT_EQ(TrackHover(p, {10, 2}), (TCellLocation{1, 1}));
  EXPECT_EQ(p.Layers[1].Cells[0].Hovered, 0);
  EXPECT_EQ(p.Layers[1].Cells[1].Hovered, 1);
  EXPECT_EQ(TrackHover(p, {2, 2}), (TCellLocation{1, 0}));
  EXPECT_EQ(p.Layers[1].Cells[0].Hovered, 1);
  EXPECT_EQ(p.Layers[1].Cells[1].Hovered, 0);
  // A miss returns an invalid location and clears the hover flags of the active layer, while the
  // inactive layer's flag is still 1.
  EXPECT_FALSE(TrackHover(p, {25, 5}).Valid());
  EXPECT_EQ(p.Layers[1].Cells[0].Hovered, 0);
  EXPECT_EQ(p.Layers[2].Cells[0].Hovered, 1);

  p.Layers[1].Cells[0].Selected = 1;
  // {12, 2} lies outside A, which spans 0..10, and C's layer is inactive, so B is hit. A's earlier
  // selection is dropped and layer 2's selection stays.
  EXPECT_EQ(SelectHitCell(p, {12, 2}), (TCellLocation{1, 1}));
  EXPECT_EQ(p.Layers[1].Cells[0].Selected, 0);
  EXPECT_EQ(p.Layers[2].Cells[0].Selected, 1);
}

// The expected point is page times page size, plus origin, plus view divided by scale. With page
// {1, 1}, origin {3, 4}, scale 2 and view {5, 6}: x = 40 + 3 + 5/2 → 45, since 2.5 becomes 2, and
// y = 30 + 4 + 3 = 37.
TEST(CellHitTest, MosaicPointAddsTheShownPageAndTheViewOrigin) {
  struct Case {
    int pageCol, pageRow, originX, originY;
    double scale;
    TPoint view, expected;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0, 1, {5, 6}, {5, 6}},
      {0, 0, 3, 4, 1, {5, 6}, {8, 10}},
      {1, 1, 3, 4, 1, {5, 6}, {40 + 8, 30 + 10}},
      {2, 0, 0, 0, 1, {0, 0}, {80, 0}},
      // Zoomed: the view position is divided by the scale before the origin is added.
      {0, 0, 3, 4, 2, {5, 6}, {3 + 2, 4 + 3}},
      {1, 1, 3, 4, 2, {5, 6}, {40 + 5, 30 + 7}},
      {0, 0, 3, 4, 0.5, {5, 6}, {3 + 10, 4 + 12}},
      {1, 0, 0, 0, 0.25, {3, 1}, {40 + 12, 4}},
  };
  for (const Case& c : cases) {
    TAppState state;
    state.CurrentProject.PageWidth = 40;
    state.CurrentProject.PageHeight = 30;
    state.OutputPageCol = c.pageCol;
    state.OutputPageRow = c.pageRow;
    state.ViewOriginX = c.originX;
    state.ViewOriginY = c.originY;
    state.ViewScale = c.scale;
    EXPECT_EQ(MosaicPointOfView(state, c.view), c.expected) << c.scale;
    // The view rectangle of the mosaic pixel found holds the view position.
    const TPoint m = c.expected;
    // Round trip: the view rectangle of the one-pixel mosaic rectangle found must contain the
    // starting view x, at every scale including the shrinking ones.
    const TRect r = ViewRectOfMosaicRect(state, TRect{m.X, m.Y, m.X + 1, m.Y + 1});
    EXPECT_TRUE(r.Left <= c.view.X && c.view.X < r.Right) << c.scale;
  }
}

// A cell is hit at every zoom where its frame is drawn: the view pixels inside its view
// rectangle hit it, the ones just outside do not.
TEST(CellHitTest, ZoomedViewHitsTheCellUnderItsFrame) {
  TAppState state;
  TtsProject07& p = state.CurrentProject;
  p.PageWidth = 64;
  p.PageHeight = 48;
  p.Layers[1].Active = 1;
  // Because the bounds include Right and Bottom, the frame checked below is the mosaic rectangle
  // one pixel wider and taller, {16, 16, 32, 32}.
  p.Layers[1].Cells = {Cell({16, 16, 31, 31}, 0)};  // bounds include Right and Bottom
  for (double scale : {0.5, 1.0, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    state.ViewScale = scale;
    state.ViewOriginX = 4;
    state.ViewOriginY = 2;
    const TRect frame = ViewRectOfMosaicRect(state, TRect{16, 16, 32, 32});
    // The view pixels at the frame's top-left and at its last inner corner hit the cell. The pixel
    // one to the left and the pixel at frame.Right both miss, at every scale tried.
    EXPECT_TRUE(HitTestCell(p, MosaicPointOfView(state, {frame.Left, frame.Top})).Valid());
    EXPECT_TRUE(HitTestCell(p, MosaicPointOfView(state, {frame.Right - 1, frame.Bottom - 1})).Valid());
    EXPECT_FALSE(HitTestCell(p, MosaicPointOfView(state, {frame.Left - 1, frame.Top})).Valid());
    EXPECT_FALSE(HitTestCell(p, MosaicPointOfView(state, {frame.Right, frame.Top})).Valid());
  }
}

// With layer 2 inactive, picture 2 is used by A, B and the cell added at x 40; U is unassigned and
// does not count. Activating layer 2 adds C, which gives 4.
TEST(CellInfo, PictureUseCountsAssignedCellsOfActiveLayers) {
  TtsProject07 p;
  MakeCells(p, false);
  p.Layers[1].Cells.push_back(Cell({40, 0, 50, 10}, 2));
  p.Layers[1].Cells.push_back(Cell({50, 0, 60, 10}, 3));
  p.Layers[1].CellCount = int(p.Layers[1].Cells.size());
  // Three assigned cells of layer 1 use picture 2; layer 2's and the unassigned one
  // do not count.
  EXPECT_EQ(CountPictureUse(p, 2), 3);
  EXPECT_EQ(CountPictureUse(p, 3), 1);
  EXPECT_EQ(CountPictureUse(p, 4), 0);
  EXPECT_EQ(FileRepeatText(CountPictureUse(p, 2)), "file repeat: 3");
  p.Layers[2].Active = 1;
  EXPECT_EQ(CountPictureUse(p, 2), 4);
}

TEST(CellInfo, PanelTexts) {
  TMosaicCell c = Cell({48, 32, 64, 48}, 1);
  c.FinalDifference = 1234;
  EXPECT_EQ(CellPositionText(c), "Cell Position: x48 y32");
  EXPECT_EQ(GoodPictureCountText(-1), "Good pic count = -1");
  EXPECT_EQ(GoodPictureCountText(7), "Good pic count = 7");
  EXPECT_EQ(FinalDifferenceText(c), "Final Difference: 1234");
  TAppState state;
  state.RenderCellImgList = {"/pics/a.jpg", "/pics/b.jpg"};
  // An index outside RenderCellImgList, whether 2 for a two-entry list or -1, gives the label with
  // an empty name.
  EXPECT_EQ(FileNameText(state, 1), "file name: /pics/b.jpg");
  EXPECT_EQ(FileNameText(state, 2), "file name: ");
  EXPECT_EQ(FileNameText(state, -1), "file name: ");
}

// Every pair fits the whole part of the square root of d divided by 8: 7744 has root 88 and 88 / 8
// = 11, while 6463 has root about 80.4, which gives 10.
TEST(CellPicker, DifferenceAndCountLabels) {
  const std::vector<std::pair<std::int32_t, std::string>> differences = {
      {6400, "Absolute Difference: 10"}, {6463, "Absolute Difference: 10"},
      {6464, "Absolute Difference: 10"}, {7744, "Absolute Difference: 11"},
      {0, "Absolute Difference: 0"},     {63, "Absolute Difference: 0"},
      {64, "Absolute Difference: 1"},
  };
  for (const auto& [d, text] : differences) EXPECT_EQ(AbsoluteDifferenceText(d), text) << d;
  // The total count label has no space after the equals sign.
  EXPECT_EQ(TotalCountText(2), "Total Count =2");
  EXPECT_EQ(TotalCountText(0), "Total Count =0");
}

// From the table, the maximum is the count minus 3, never below 0. The position is the scroll
// target clamped to 0..maximum, and slot i shows candidate position + i, or -1 at or past the
// count. For count 4 and target 1: maximum 1, position 1, slots 1, 2, 3, -1. For count 10 and
// target -3: position 0, and all four slots are filled.
TEST(CellPicker, ScrollBarAndSlotsFollowTheCandidateCount) {
  struct Case {
    std::int32_t count, scrollTo;
    std::int32_t maximum, position;
    std::vector<std::int32_t> slots;  // candidate of slots 0..3
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0, {-1, -1, -1, -1}},
      {2, 5, 0, 0, {0, 1, -1, -1}},
      {3, 1, 0, 0, {0, 1, 2, -1}},
      {4, 1, 1, 1, {1, 2, 3, -1}},
      {10, 7, 7, 7, {7, 8, 9, -1}},
      {10, 99, 7, 7, {7, 8, 9, -1}},
      {10, -3, 7, 0, {0, 1, 2, 3}},
      {100, 97, 97, 97, {97, 98, 99, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    TCellPicker picker;
    picker.CandidateList.Count = c.count;
    EXPECT_EQ(PickerScrollMaximum(c.count), c.maximum);
    ScrollPicker(picker, c.scrollTo);
    EXPECT_EQ(picker.PickerScrollPos, c.position);
    for (int i = 0; i < kPickerSlots; ++i) EXPECT_EQ(SlotCandidate(picker, i), c.slots[i]) << i;
  }
}

}  // namespace
}  // namespace tessaro
