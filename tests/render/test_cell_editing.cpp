// Working on a finished mosaic: inspecting, changing, picking and painting cells on
// the shown page, taking the edits back and saving them into the project's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support_job_fixture.h"

#include "core/project_files.h"
#include "engine/cell_assignment.h"
#include "engine/cell_hit_test.h"
#include "engine/cell_info.h"
#include "engine/cell_pen.h"
#include "engine/cell_picker.h"
#include "engine/cell_replacement.h"
#include "library/app_state.h"
#include "render/render_job.h"
#include "render/project_api.h"
#include "render/write_failure.h"
#include "render/render_job_internal.h"

namespace tessaro {
namespace {

using namespace render_testing;

// Renders a new project with a recorder that answers every question No; the checks are non-fatal,
// so a failed render still returns the state for the test to fail on.
std::unique_ptr<TAppState> Render(const TJobFixture& f) {
  auto state = f.NewProjectState();
  TJobRecorder quiet;
  const TRenderJobResult result = RunRenderJob(*state, quiet);
  EXPECT_TRUE(result.Finished) << result.Error;
  EXPECT_EQ(result.CellsWithoutPicture, 0);
  return state;
}

::testing::AssertionResult SamePixels(const TBitmap32& a, const TBitmap32& b) {
  // Compares whole 32-bit pixels, alpha included, and names the first difference in row order.
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return ::testing::AssertionFailure() << a.Width() << "x" << a.Height() << " vs " << b.Width()
                                         << "x" << b.Height();
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y))
        return ::testing::AssertionFailure() << "first difference at " << x << "," << y;
  return ::testing::AssertionSuccess();
}

// The RGB of area of a equals that of b (a page file decodes with its own alpha).
bool SameColours(const TBitmap32& a, const TBitmap32& b, const TRect& area) {
  // The area must lie inside both bitmaps; it is not clipped here.
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if ((a.Pixel(x, y) & 0xFFFFFFu) != (b.Pixel(x, y) & 0xFFFFFFu)) return false;
  return true;
}

// Layer 1's cells with the view's flags cleared: what an edit changes.
std::vector<TMosaicCell> CellRecords(const TAppState& state) {
  // ShowCellInfo sets Selected and the view sets Hovered, so both are cleared to leave only what
  // an edit changes.
  std::vector<TMosaicCell> cells = state.CurrentProject.Layers[1].Cells;
  for (TMosaicCell& c : cells) c.Hovered = c.Selected = 0;
  return cells;
}

bool SameRecord(const TMosaicCell& a, const TMosaicCell& b) {
  // A byte-for-byte comparison of the whole record.
  return std::memcmp(&a, &b, sizeof(TMosaicCell)) == 0;
}

::testing::AssertionResult SameRecords(const std::vector<TMosaicCell>& a,
                                       const std::vector<TMosaicCell>& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " vs " << b.size();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!SameRecord(a[i], b[i])) return ::testing::AssertionFailure() << "cell " << i << " differs";
  return ::testing::AssertionSuccess();
}

std::vector<std::int32_t> UsageCounts(const TAppState& state) {
  std::vector<std::int32_t> counts;
  // One count per library entry, in library order.
  for (int i = 0; i < state.Library.LibImageCount; ++i)
    counts.push_back(state.Library.LibImageInfos[std::size_t(i)].UsageCount);
  return counts;
}

const TMosaicCell& CellAtIndex(const TAppState& state, int index) {
  return state.CurrentProject.Layers[1].Cells[std::size_t(index)];
}

// The page that the render job would draw now, into a bitmap of its own.
TBitmap32 FreshPage(TAppState& state, int col, int row) {
  // DrawPageFromCells draws into OutputBitmap and makes that page the shown one, so the shown
  // bitmap and its page position are saved first and put back after the drawn page is moved out;
  // the caller's view is left as it was.
  TBitmap32 shown = state.OutputBitmap;
  const int shownCol = state.OutputPageCol, shownRow = state.OutputPageRow;
  render_detail::DrawPageFromCells(state, col, row, nullptr);
  TBitmap32 page = std::move(state.OutputBitmap);
  state.OutputBitmap = std::move(shown);
  state.OutputPageCol = shownCol;
  state.OutputPageRow = shownRow;
  return page;
}

TRect PageArea(const TAppState& state, int index) {
  // The cell's mosaic bounds moved by the shown page's origin and clipped to the page. Example:
  // cell 6, [32,16]-[48,32], on page (0, 0) of 40 x 30 gives {32, 16, 40, 30}; on page (1, 1) with
  // origin (40, 30), {0, 0, 8, 2}.
  const TRect b = CellAtIndex(state, index).Bounds;
  const TPoint o = ShownPageOrigin(state);
  return TRect{std::max(b.Left - o.X, 0), std::max(b.Top - o.Y, 0),
               std::min(b.Right - o.X, state.OutputBitmap.Width()),
               std::min(b.Bottom - o.Y, state.OutputBitmap.Height())};
}

// A picture other than the cell's.
int OtherPicture(const TAppState& state, int index) {
  // The next index modulo the five pictures, e.g. 4 gives 0; with more than one picture it always
  // differs from the cell's.
  return (CellAtIndex(state, index).PictureIndex + 1) % int(kPictureColours.size());
}

// The mosaic is 4 x 3 cells of 16 pixels; cell i is at column i mod 4, row i div 4.
TEST(CellEditing, InspectChangePickAndPenThenUndoAndRedoEveryStep) {
  TJobFixture f;
  auto state = Render(f);
  TAppState& s = *state;
  const TBitmap32 original = s.OutputBitmap;
  const std::vector<TMosaicCell> originalCells = CellRecords(s);
  const std::vector<std::int32_t> originalUsage = UsageCounts(s);

  // Inspect cell 5.
  TStatusPanels panels;
  // View point (20, 20) falls in column 1, row 1, i.e. cell 5 of layer 1, which becomes Selected.
  EXPECT_EQ(ShowCellInfo(s, MosaicPointOfView(s, {20, 20}), panels), (TCellLocation{1, 5}));
  const TMosaicCell& inspected = CellAtIndex(s, 5);
  EXPECT_EQ(inspected.Selected, 1);
  EXPECT_EQ(panels[0], "Cell Position: x16 y16");
  EXPECT_EQ(panels[1].rfind("Good pic count = ", 0), 0u) << panels[1];
  EXPECT_NE(panels[1], "Good pic count = -1");
  EXPECT_EQ(panels[2], "Final Difference: " + std::to_string(inspected.FinalDifference));
  EXPECT_EQ(panels[3], FileRepeatText(CountPictureUse(s.CurrentProject, inspected.PictureIndex)));
  EXPECT_EQ(panels[4], "file name: " + f.Pictures[std::size_t(inspected.PictureIndex)]);
  EXPECT_EQ(UsageCounts(s), originalUsage) << "inspecting counts the cell's picture again";
  EXPECT_TRUE(SameRecords(CellRecords(s), originalCells));
  EXPECT_FALSE(s.UnsavedCellChanges);

  // Nothing under the mouse: the panels keep their texts.
  const TStatusPanels kept = panels;
  // (200, 200) is passed directly as a mosaic point and lies outside the 64 x 48 mosaic.
  EXPECT_FALSE(ShowCellInfo(s, {200, 200}, panels).Valid());
  EXPECT_EQ(panels, kept);
  EXPECT_TRUE(FastChangeCell(s, {200, 200}).Empty());

  // Fast change of cell 0: the view shows the cell as a full drawing does.
  const TCellEdit fast = FastChangeCell(s, MosaicPointOfView(s, {3, 3}));
  ASSERT_EQ(fast.Changes.size(), 1u);
  EXPECT_EQ(fast.Name, "Fast Change");
  EXPECT_TRUE(s.UnsavedCellChanges);
  EXPECT_EQ(CellAtIndex(s, 0).Assigned, 1);
  EXPECT_TRUE(SameRecord(fast.Changes[0].After, CellAtIndex(s, 0)));
  // Only the cell's area is compared with a full drawing of the page.
  EXPECT_TRUE(SameColours(s.OutputBitmap, FreshPage(s, 0, 0), PageArea(s, 0)));

  // Pick a candidate other than its picture for cell 2.
  TCellPicker picker;
  const TPoint cell2 = MosaicPointOfView(s, {40, 3});
  // Inspecting first puts cell 2's texts into the panels, which the pick then keeps in part.
  ShowCellInfo(s, cell2, panels);
  const std::vector<std::int32_t> usageBeforePick = UsageCounts(s);
  EXPECT_EQ(OpenPicker(s, picker, cell2), (TCellLocation{1, 2}));
  EXPECT_EQ(UsageCounts(s), usageBeforePick);
  EXPECT_EQ(CellAtIndex(s, 2).Assigned, 1);
  // Every picture is a candidate, and the list is ordered by rising difference.
  ASSERT_EQ(picker.CandidateList.Count, int(kPictureColours.size()));
  for (int k = 1; k < picker.CandidateList.Count; ++k)
    EXPECT_LE(picker.CandidateList.Slots[k - 1].Difference, picker.CandidateList.Slots[k].Difference);
  int k = 0;
  while (picker.CandidateList.Slots[std::size_t(k)].PictureIndex == CellAtIndex(s, 2).PictureIndex) ++k;
  const TCandidate chosen = picker.CandidateList.Slots[std::size_t(k)];
  const TBitmap32 beforePick = s.OutputBitmap;
  const TStatusPanels beforePickPanels = panels;
  // A pick rewrites panels 2 and 4 and leaves 0, 1 and 3.
  const TCellEdit pick = PickCandidate(s, picker, k, panels);
  ASSERT_EQ(pick.Changes.size(), 1u);
  const TMosaicCell& picked = CellAtIndex(s, 2);
  EXPECT_EQ(picked.PictureIndex, chosen.PictureIndex);
  EXPECT_EQ(picked.MatchDifference, chosen.Difference);
  EXPECT_EQ(picked.Assigned, 1);
  EXPECT_EQ(UsageCounts(s), usageBeforePick) << "a pick leaves the usage counts";
  for (int i : {0, 1, 3}) EXPECT_EQ(panels[std::size_t(i)], beforePickPanels[std::size_t(i)]) << i;
  EXPECT_EQ(panels[2], FinalDifferenceText(picked));
  EXPECT_EQ(panels[4], "file name: " + f.Pictures[std::size_t(chosen.PictureIndex)]);
  EXPECT_FALSE(SameColours(s.OutputBitmap, beforePick, PageArea(s, 2)));
  EXPECT_TRUE(SameColours(s.OutputBitmap, FreshPage(s, 0, 0), PageArea(s, 2)));
  // Beyond the list, or below it: nothing.
  for (int bad : {-1, picker.CandidateList.Count, 100, 1000}) {
    const TStatusPanels same = panels;
    EXPECT_TRUE(PickCandidate(s, picker, bad, panels).Empty()) << bad;
    EXPECT_EQ(panels, same);
  }

  // Pen across row 1, with more moves than cells.
  s.PenPictureIndex = 4;
  const std::vector<TMosaicCell> beforePen = CellRecords(s);
  const std::vector<std::int32_t> usageBeforePen = UsageCounts(s);
  TCellEdit stroke = BeginPenStroke(s);
  // x runs 0, 3, ..., 63 at y 24: 22 moves over cells 4 to 7 of row 1, yet the stroke holds one
  // change per cell, so a cell painted again adds none.
  for (int x = 0; x < 64; x += 3) PaintCell(s, stroke, MosaicPointOfView(s, {x, 24}));
  EXPECT_EQ(stroke.Name, "Pen Stroke");
  ASSERT_EQ(stroke.Changes.size(), 4u);
  EXPECT_EQ(UsageCounts(s), usageBeforePen) << "painting leaves the usage counts";
  const TBitmap32 fresh = FreshPage(s, 0, 0);
  for (int i = 4; i < 8; ++i) {
    SCOPED_TRACE(i);
    const TMosaicCell& c = CellAtIndex(s, i);
    const TMosaicCell& was = beforePen[std::size_t(i)];
    EXPECT_EQ(c.PictureIndex, 4);
    // The pen changes the picture and clears both flips but keeps the assignment and both
    // differences; the colour shifts are recomputed from the pen picture's average against the
    // cell's.
    EXPECT_EQ(c.Assigned, was.Assigned);
    EXPECT_EQ(c.PlainDifference, was.PlainDifference);
    EXPECT_EQ(c.MatchDifference, was.MatchDifference);
    EXPECT_EQ(c.FlipHorz, 0);
    EXPECT_EQ(c.FlipVert, 0);
    TMosaicCell expected = c;
    SetColourShifts(expected, s.Library.LibImageInfos[4].Signature.Average, c.Signature.Average,
                    s.CurrentProject);
    EXPECT_EQ(c.EnhanceR, expected.EnhanceR);
    EXPECT_EQ(c.EnhanceG, expected.EnhanceG);
    EXPECT_EQ(c.EnhanceB, expected.EnhanceB);
    EXPECT_TRUE(SameColours(s.OutputBitmap, fresh, PageArea(s, i)));
  }
  for (int i : {0, 1, 2, 3, 8, 9, 10, 11})
    EXPECT_TRUE(SameRecord(CellRecords(s)[std::size_t(i)], beforePen[std::size_t(i)])) << i;
  EXPECT_EQ(ShowCellInfo(s, MosaicPointOfView(s, {3, 24}), panels), (TCellLocation{1, 4}));
  EXPECT_EQ(panels[3], FileRepeatText(CountPictureUse(s.CurrentProject, 4)));
  // The four painted cells use picture 4, and other cells may already have held it, hence at least
  // four.
  EXPECT_GE(CountPictureUse(s.CurrentProject, 4), 4);
  const TBitmap32 edited = s.OutputBitmap;
  const std::vector<TMosaicCell> editedCells = CellRecords(s);

  // Undo the three steps: the original page and cells; redo them: the edited ones.
  EXPECT_TRUE(RevertCellEdit(s, stroke));
  EXPECT_TRUE(RevertCellEdit(s, pick));
  EXPECT_TRUE(RevertCellEdit(s, fast));
  EXPECT_TRUE(SamePixels(s.OutputBitmap, original));
  EXPECT_TRUE(SameRecords(CellRecords(s), originalCells));
  EXPECT_EQ(UsageCounts(s), originalUsage);
  EXPECT_TRUE(ApplyCellEdit(s, fast));
  EXPECT_TRUE(ApplyCellEdit(s, pick));
  EXPECT_TRUE(ApplyCellEdit(s, stroke));
  EXPECT_TRUE(SamePixels(s.OutputBitmap, edited));
  EXPECT_TRUE(SameRecords(CellRecords(s), editedCells));
}

TEST(CellEditing, PenPaintsNothingOutsideCellsOrWithoutAPicture) {
  TJobFixture f;
  auto state = Render(f);
  TAppState& s = *state;
  const TBitmap32 original = s.OutputBitmap;
  const std::vector<TMosaicCell> cells = CellRecords(s);
  struct Case {
    const char* what;
    int pen;
    TPoint point;
  };
  // (70, 10) lies right of the 64-pixel-wide mosaic; -1 and 5 are outside the five pictures.
  const std::vector<Case> cases = {
      {"outside the mosaic", 1, {70, 10}},
      {"negative pen picture", -1, {5, 5}},
      {"pen picture beyond the pictures", int(kPictureColours.size()), {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.PenPictureIndex = c.pen;
    TCellEdit stroke = BeginPenStroke(s);
    EXPECT_FALSE(PaintCell(s, stroke, c.point).Valid());
    EXPECT_TRUE(stroke.Empty());
  }
  EXPECT_TRUE(SamePixels(s.OutputBitmap, original));
  EXPECT_TRUE(SameRecords(CellRecords(s), cells));
  EXPECT_FALSE(s.UnsavedCellChanges);
}

TEST(CellEditing, PickerSlotsShowTheCandidatesAndStayGreyBeyondThem) {
  TJobFixture f;
  auto state = Render(f);
  TAppState& s = *state;
  TCellPicker picker;
  ASSERT_TRUE(OpenPicker(s, picker, {3, 3}).Valid());
  // With the count forced to 2, PickerScrollMaximum reports 0 and slots 2 onward must show no
  // candidate.
  picker.CandidateList.Count = 2;  // as a cell with two compatible pictures has
  EXPECT_EQ(PickerScrollMaximum(picker.CandidateList.Count), 0);
  for (int slot = 0; slot < kPickerSlots; ++slot) {
    SCOPED_TRACE(slot);
    const TPickerSlot shown = DrawPickerSlot(s, picker, slot);
    ASSERT_EQ(shown.Picture.Width(), kPickerSlotSize);
    ASSERT_EQ(shown.Picture.Height(), kPickerSlotSize);
    if (slot < 2) {
      const TCandidate& c = picker.CandidateList.Slots[std::size_t(slot)];
      EXPECT_EQ(shown.Candidate, slot);
      EXPECT_EQ(shown.Label, AbsoluteDifferenceText(c.Difference));
      // A square picture fills the square slot; its colour is the picture's, corrected.
      EXPECT_NE(shown.Picture.Pixel(64, 64), kPickerSlotGrey);
    } else {
      EXPECT_EQ(shown.Candidate, -1);
      EXPECT_EQ(shown.Label, "");
      EXPECT_EQ(shown.Picture.Pixel(0, 0), kPickerSlotGrey);
      EXPECT_EQ(shown.Picture.Pixel(127, 127), kPickerSlotGrey);
    }
  }
}

TEST(CellEditing, SavedChangesSurviveReopeningAndRedrawing) {
  TJobFixture f;
  auto state = Render(f);
  TAppState& s = *state;
  const std::string layersBefore = ReadBytes(f.File(kProjectLayersFileName));
  const std::string pageBefore = ReadBytes(f.File("output.bmp"));

  s.PenPictureIndex = OtherPicture(s, 9);
  TCellEdit stroke = BeginPenStroke(s);
  // (20, 40) lies in column 1, row 2: cell 9, the cell OtherPicture was asked about.
  PaintCell(s, stroke, {20, 40});
  ASSERT_EQ(stroke.Changes.size(), 1u);
  EXPECT_TRUE(s.UnsavedCellChanges);

  // A page that cannot be written: the change stays unsaved.
  f.Block("output.bmp");
  TJobRecorder rec;
  EXPECT_THROW(SaveCellChanges(s, rec), TWriteFailureError);
  EXPECT_TRUE(s.UnsavedCellChanges);
  f.Remove("output.bmp");

  const TBitmap32 shown = s.OutputBitmap;
  const TCellChangesSaved saved = SaveCellChanges(s, rec);
  EXPECT_FALSE(s.UnsavedCellChanges);
  EXPECT_TRUE(s.ChangedCellBounds.empty());
  ASSERT_EQ(saved.Pages.size(), 1u);
  EXPECT_EQ(saved.Pages[0].filename(), "output.bmp");
  // A save rewrites the layers file and the page, and writes the four report files checked below.
  EXPECT_NE(ReadBytes(f.File(kProjectLayersFileName)), layersBefore);
  const std::string pageSaved = ReadBytes(f.File("output.bmp"));
  EXPECT_NE(pageSaved, pageBefore);
  EXPECT_TRUE(SameColours(ReadPicture(f.File("output.bmp")), s.OutputBitmap,
                          s.OutputBitmap.BoundsRect()));
  // Saving must not change the shown bitmap in the edited cell's area.
  EXPECT_TRUE(SameColours(shown, s.OutputBitmap, PageArea(s, 9)));
  for (const char* report : {"PositionTable.txt", "FileUsageCounter.txt", "FinalDiff.txt", "stat.bmp"})
    EXPECT_TRUE(f.Has(report)) << report;

  // Reopened and drawn again from project.LYS, as the command line's redraw does.
  auto again = f.Reopen();
  // Reopen loads the project and OpenProjectFile opens it again; drawing every page from
  // project.LYS must give the saved page byte for byte.
  OpenProjectFile(*again, f.File(kProjectSettingsFileName));
  EXPECT_FALSE(again->UnsavedCellChanges);
  const TRenderJobResult redrawn = RedrawAllPages(*again, rec);
  ASSERT_TRUE(redrawn.Finished) << redrawn.Error;
  EXPECT_EQ(CellAtIndex(*again, 9).PictureIndex, s.PenPictureIndex);
  EXPECT_EQ(CellAtIndex(*again, 9).EnhanceR, CellAtIndex(s, 9).EnhanceR);
  EXPECT_EQ(ReadBytes(f.File("output.bmp")), pageSaved);
}

TEST(CellEditing, PenListSelectsOnlyPicturesThatExist) {
  TJobFixture f;
  auto state = f.NewProjectState();
  TAppState& s = *state;
  s.PenPictureIndex = 3;
  TCellPenList pen;
  const TPenSelection filled = FillPenList(s, pen);
  EXPECT_TRUE(pen.PenListFilled);
  EXPECT_EQ(pen.RenderCellImgList, f.Pictures);
  EXPECT_EQ(pen.Selected, 0);
  EXPECT_TRUE(filled.Changed);
  EXPECT_EQ(s.PenPictureIndex, 0);
  // A 16 x 16 picture fills the square preview.
  EXPECT_EQ(filled.Preview.Width(), kPenPreviewSize);
  EXPECT_EQ(filled.Preview.Height(), kPenPreviewSize);

  std::filesystem::remove(f.Pictures[2]);
  struct Case {
    const char* what;
    int selected;
    bool changed;
    int penPicture;
  };
  // The cases run in order on the same state: each expected pen picture is what the earlier cases
  // left, and only the last one moves it back to 0.
  const std::vector<Case> cases = {
      {"an existing picture", 4, true, 4},
      {"a missing file changes nothing", 2, false, 4},
      {"beyond the list", 5, false, 4},
      {"no selection", -1, false, 4},
      {"the first line", 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pen.Selected = c.selected;
    const TPenSelection sel = SelectPenPicture(s, pen);
    EXPECT_EQ(sel.Changed, c.changed);
    EXPECT_EQ(sel.Preview.Empty(), !c.changed);
    EXPECT_EQ(s.PenPictureIndex, c.penPicture);
  }

  // An empty picture list leaves the pen's picture.
  s.RenderCellImgList.clear();
  s.PenPictureIndex = 1;
  EXPECT_FALSE(FillPenList(s, pen).Changed);
  EXPECT_TRUE(pen.RenderCellImgList.empty());
  EXPECT_EQ(s.PenPictureIndex, 1);
}

// A 64 x 48 mosaic in pages of 40 x 30: cell 6 ([32,16]-[48,32]) lies on all four.
TEST(CellEditing, ACellAcrossPageEdgesIsRightOnEveryPage) {
  // Pages of 40 x 30 over a 64 x 48 mosaic make 2 x 2 pages, named output_x<col>y<row>.bmp.
  TJobFixture f(TJobGeometry{.PageWidth = 40, .PageHeight = 30});
  auto state = Render(f);
  TAppState& s = *state;
  ASSERT_EQ(s.OutputPageCol, 1);  // the job leaves its last page shown
  ASSERT_EQ(s.OutputPageRow, 1);
  const std::vector<std::string> names = {"output_x0y0.bmp", "output_x0y1.bmp",
                                          "output_x1y0.bmp", "output_x1y1.bmp"};
  std::vector<std::string> before;
  for (const std::string& n : names) before.push_back(ReadBytes(f.File(n)));

  // The view of page (1, 1) at (4, 1) is mosaic point (44, 31).
  EXPECT_EQ(MosaicPointOfView(s, {4, 1}), (TPoint{44, 31}));
  s.PenPictureIndex = OtherPicture(s, 6);
  TCellEdit stroke = BeginPenStroke(s);
  EXPECT_EQ(PaintCell(s, stroke, MosaicPointOfView(s, {4, 1})), (TCellLocation{1, 6}));
  EXPECT_TRUE(SameColours(s.OutputBitmap, FreshPage(s, 1, 1), PageArea(s, 6)));

  TJobRecorder rec;
  const TCellChangesSaved saved = SaveCellChanges(s, rec);
  ASSERT_EQ(saved.Pages.size(), 4u);
  // The shown page is saved last and stays shown, so the view keeps page (1, 1).
  EXPECT_EQ(saved.Pages.back().filename(), "output_x1y1.bmp") << "the shown page is drawn last";
  EXPECT_EQ(s.OutputPageCol, 1);
  EXPECT_EQ(s.OutputPageRow, 1);
  std::vector<std::string> after;
  for (std::size_t i = 0; i < names.size(); ++i) {
    after.push_back(ReadBytes(f.File(names[i])));
    EXPECT_NE(after[i], before[i]) << names[i] << " does not show the change";
  }

  auto again = f.Reopen();
  OpenProjectFile(*again, f.File(kProjectSettingsFileName));
  // Drawing every page again from the saved cells must reproduce all four files byte for byte.
  ASSERT_TRUE(RedrawAllPages(*again, rec).Finished);
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(ReadBytes(f.File(names[i])), after[i]) << names[i];

  // A change on page (0, 0) only redraws that page; the view keeps page (1, 1).
  const TBitmap32 shown = s.OutputBitmap;
  s.PenPictureIndex = OtherPicture(s, 0);
  TCellEdit corner = BeginPenStroke(s);
  // (2, 2) lies in cell 0, which lies only on page (0, 0).
  PaintCell(s, corner, {2, 2});  // not on the shown page: recorded, nothing drawn there
  EXPECT_TRUE(corner.Drawings.empty());
  EXPECT_TRUE(SamePixels(s.OutputBitmap, shown));
  const TCellChangesSaved one = SaveCellChanges(s, rec);
  ASSERT_EQ(one.Pages.size(), 1u);
  EXPECT_EQ(one.Pages[0].filename(), "output_x0y0.bmp");
  EXPECT_TRUE(SamePixels(s.OutputBitmap, shown));
  EXPECT_EQ(s.OutputPageCol, 1);
  // Page (1, 1) on disk keeps the bytes of the earlier save.
  EXPECT_EQ(ReadBytes(f.File("output_x1y1.bmp")), after[3]);
}

TEST(CellEditing, UndoOnAnotherPageRestoresTheCellsOnly) {
  TJobFixture f(TJobGeometry{.PageWidth = 40, .PageHeight = 30});
  auto state = Render(f);
  TAppState& s = *state;
  s.PenPictureIndex = OtherPicture(s, 6);
  TCellEdit stroke = BeginPenStroke(s);
  PaintCell(s, stroke, {44, 31});
  const TMosaicCell painted = CellAtIndex(s, 6);
  // The view moves to page (0, 0).
  render_detail::DrawPageFromCells(s, 0, 0, nullptr);
  const TBitmap32 page00 = s.OutputBitmap;
  // The revert reports false, leaves the shown bitmap alone, yet puts the cell record back; the
  // change stays unsaved.
  EXPECT_FALSE(RevertCellEdit(s, stroke)) << "the recorded pixels are of another page";
  EXPECT_TRUE(SamePixels(s.OutputBitmap, page00));
  // The recorded Before has its view flags cleared so it compares with CellRecords.
  TMosaicCell before = stroke.Changes[0].Before;
  before.Hovered = before.Selected = 0;
  EXPECT_TRUE(SameRecord(CellRecords(s)[6], before));
  EXPECT_NE(CellAtIndex(s, 6).PictureIndex, painted.PictureIndex);
  EXPECT_TRUE(s.UnsavedCellChanges);
}

// The page shown after an undo whose pixels were of another page: drawn again from the
// cells, it is the page on disk (the edit was never saved), and nothing is written.
TEST(CellEditing, RedrawShownPageShowsTheCellsInMemory) {
  TJobFixture f(TJobGeometry{.PageWidth = 40, .PageHeight = 30});
  auto state = Render(f);
  TAppState& s = *state;
  const std::string onDisk = ReadBytes(f.File("output_x0y0.bmp"));
  s.PenPictureIndex = OtherPicture(s, 6);
  TCellEdit stroke = BeginPenStroke(s);
  PaintCell(s, stroke, {44, 31});
  // With page (0, 0) shown and the cells reverted, the bitmap still holds cell 6 as painted.
  render_detail::DrawPageFromCells(s, 0, 0, nullptr);
  const TBitmap32 painted = s.OutputBitmap;
  ASSERT_FALSE(RevertCellEdit(s, stroke));
  // Draws the shown page again from the cells in memory; it stays page (0, 0) and no file is
  // written.
  RedrawShownPage(s);
  EXPECT_EQ(s.OutputPageCol, 0);
  EXPECT_EQ(s.OutputPageRow, 0);
  const TRect cell6{32, 16, 40, 30};  // its part on page (0, 0)
  EXPECT_FALSE(SameColours(s.OutputBitmap, painted, cell6));
  EXPECT_TRUE(SameColours(s.OutputBitmap, ReadPicture(f.File("output_x0y0.bmp")),
                          TRect{0, 0, 40, 30}));
  EXPECT_EQ(ReadBytes(f.File("output_x0y0.bmp")), onDisk);
}

}  // namespace
}  // namespace tessaro
