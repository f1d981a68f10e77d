// Opening the picture picker on a cell, and its scroll bar and labels.
#include "engine/cell_picker.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/project_record.h"
#include "engine/cell_hit_test.h"
#include "library/app_state.h"

namespace tessaro {

// Nothing in the picker is written before the hit check, so a miss leaves the picked cell and its
// list as they were.
TCellLocation OpenPicker(TAppState& state, TCellPicker& picker, TPoint mosaicPoint) {
  TtsProject07& project = state.CurrentProject;
  const TCellLocation hit = SelectHitCell(project, mosaicPoint);
  if (!hit.Valid()) return hit;
  picker.PickedCellLayer = hit.Layer;
  picker.PickedCellIndex = hit.Index;

  TMosaicCell& cell = CellOf(project, hit);
  // The cell's flag is saved whatever its value, and restored after the search.
  const std::uint8_t assigned = cell.Assigned;
  cell.Assigned = 0;
  // The search counts the uses from the cells, now without this one; afterwards the
  // counts include it again.
  picker.CandidateList = SearchCandidates(state, hit.Layer, hit.Index, false);
  cell.Assigned = assigned;
  RecountUsage(state);
  picker.PickerScrollPos = 0;
  return hit;
}

// Count 10 gives a maximum of 7. At position 7, slot 3 asks for candidate 10, and SlotCandidate
// returns -1 for it.
std::int32_t PickerScrollMaximum(std::int32_t count) { return count > 3 ? count - 3 : 0; }

void ScrollPicker(TCellPicker& picker, std::int32_t position) {
  picker.PickerScrollPos =
      std::clamp(position, 0, PickerScrollMaximum(picker.CandidateList.Count));
}

std::int32_t SlotCandidate(const TCellPicker& picker, int slot) {
  if (slot < 0 || slot >= kPickerSlots) return -1;
  const std::int64_t k = std::int64_t(picker.PickerScrollPos) + slot;
  // The count is capped at kCandidateSlots, so a Count larger than the array never indexes past
  // Slots. The sum is taken in 64 bits, so it cannot overflow.
  const std::int32_t count = std::min(picker.CandidateList.Count, std::int32_t(kCandidateSlots));
  return k >= 0 && k < count ? std::int32_t(k) : -1;
}

std::string TotalCountText(std::int32_t count) { return "Total Count =" + std::to_string(count); }

std::string AbsoluteDifferenceText(std::int32_t difference) {
  // Negative differences count as 0. For example, 6400 / 64 = 100, and its square root gives
  // "Absolute Difference: 10".
  return "Absolute Difference: " +
         std::to_string(std::int64_t(std::trunc(std::sqrt(double(std::max(difference, 0)) / 64.0))));
}

}  // namespace tessaro
