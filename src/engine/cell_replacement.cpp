// Fast change and pick: a cell of the finished mosaic gets another picture.
#include "engine/cell_replacement.h"

#include <cstddef>

#include "core/project_record.h"
#include "engine/assignment_internal.h"
#include "engine/cell_assignment.h"
#include "engine/cell_compare.h"
#include "engine/cell_hit_test.h"
#include "library/app_state.h"

namespace tessaro {

// The edit is begun before the hit test, so a miss returns an edit with no changes.
TCellEdit FastChangeCell(TAppState& state, TPoint mosaicPoint) {
  TCellEdit edit = BeginCellEdit(state, kFastChangeEditName);
  const TCellLocation hit = SelectHitCell(state.CurrentProject, mosaicPoint);
  if (!hit.Valid()) return edit;
  // The cell is touched before its flag is cleared and its picture replaced.
  TCellChange& change = TouchCell(state, edit, hit);
  // Clearing Assigned lets AssignBestPicture treat the cell as free.
  CellOf(state.CurrentProject, hit).Assigned = 0;
  AssignBestPicture(state, hit.Layer, hit.Index);
  DrawEditedCell(state, edit, change);
  return edit;
}

TCellEdit PickCandidate(TAppState& state, const TCellPicker& picker, std::int32_t k,
                        TStatusPanels& panels) {
  TCellEdit edit = BeginCellEdit(state, kPickCellEditName);
  const std::int32_t count = picker.CandidateList.Count;
  // k must lie within both Count and the Slots array before a slot is read.
  if (k < 0 || k >= count || k >= kCandidateSlots) return edit;
  const TCandidate& c = picker.CandidateList.Slots[std::size_t(k)];
  if (c.PictureIndex < 0 || c.PictureIndex >= assign_detail::PictureCount(state)) return edit;
  const TCellLocation loc{picker.PickedCellLayer, picker.PickedCellIndex};
  // CellAt rejects a picked cell that no longer exists, for example after another project was
  // opened.
  if (!assign_detail::CellAt(state, loc.Layer, loc.Index)) return edit;

  TCellChange& change = TouchCell(state, edit, loc);
  TMosaicCell& cell = CellOf(state.CurrentProject, loc);
  GiveCandidate(state, cell, c);
  DrawEditedCell(state, edit, change);

  // Only panels 2 and 4 are rewritten.
  panels[2] = FinalDifferenceText(cell);
  panels[4] = FileNameText(state, cell.PictureIndex);
  return edit;
}

}  // namespace tessaro
