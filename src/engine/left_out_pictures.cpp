// Cells whose picture can no longer be used (left out of the matching) get the best
// picture that still can, the way the picker's pick gives one.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "core/job_progress.h"
#include "engine/assignment_internal.h"
#include "engine/cell_assignment.h"
#include "engine/cell_compare.h"
#include "library/app_state.h"

namespace tessaro {

void GiveCandidate(TAppState& state, TMosaicCell& cell, const TCandidate& c) {
  const TtsProject07& project = state.CurrentProject;
  const ImageSignature& signature =
      state.Library.LibImageInfos[std::size_t(c.PictureIndex)].Signature;
  cell.PictureIndex = c.PictureIndex;
  cell.FlipHorz = c.FlipHorz;
  cell.FlipVert = c.FlipVert;
  SetColourShifts(cell, signature.Average, cell.Signature.Average, project);
  cell.MatchDifference = c.Difference;
  cell.MeanDeviation = c.MeanDeviation;
  cell.MaxDeviation = c.MaxDeviation;
  cell.PlainDifference = PlainCompare(signature, cell.Signature, cell.FlipHorz != 0,
                                      cell.FlipVert != 0, project.MonochromeCell != 0);
}

namespace {

// The repeat rules switched off while it lives, restored after.
class TRepeatRulesOff {
 public:
  // Saves the three rules and clears them. The destructor puts them back when the scope ends, even
  // if a search throws. Copying is deleted so the saved values are restored only once.
  explicit TRepeatRulesOff(TtsProject07& project)
      : project_(project),
        limit_(project.LimitRepeat),
        radius_(project.RepeatRadius),
        palette_(project.PaletteMatchOnly) {
    project.LimitRepeat = 0;
    project.RepeatRadius = -1;  // a negative distance limit marks no neighbour
    project.PaletteMatchOnly = 0;
  }
  ~TRepeatRulesOff() {
    project_.LimitRepeat = limit_;
    project_.RepeatRadius = radius_;
    project_.PaletteMatchOnly = palette_;
  }
  TRepeatRulesOff(const TRepeatRulesOff&) = delete;
  TRepeatRulesOff& operator=(const TRepeatRulesOff&) = delete;

 private:
  TtsProject07& project_;
  std::uint8_t limit_;
  std::int32_t radius_;
  std::uint8_t palette_;
};

}  // namespace

// Returns the location of each cell that got a new picture. A cell that finds no candidate, even
// with the repeat rules off, keeps its left-out picture and stays assigned.
std::vector<TCellLocation> ReplaceLeftOutPictures(TAppState& state, IJobProgress* progress,
                                                  int threadCount) {
  using namespace assign_detail;
  const std::int32_t pictures = PictureCount(state);
  const std::int32_t matched = MatchedPictureCount(state);
  // Only the first `matched` pictures are checked, and the scan stops at the first usable one.
  // When none is usable, nothing is touched and the result is empty.
  bool anyUsable = false;
  for (std::int32_t p = 0; p < matched && !anyUsable; ++p)
    anyUsable = !PictureLeftOut(state.Library, p);
  if (!anyUsable) return {};

  TAssignContext ctx(state, threadCount);
  std::vector<std::int32_t> affected;
  // g is the global cell number, and affected holds these numbers. Only assigned cells whose
  // picture index is in range and left out are collected.
  for (std::size_t g = 0; g < ctx.Cells.size(); ++g) {
    const TMosaicCell& c = *ctx.Cells[g].Cell;
    if (c.Assigned == 1 && c.PictureIndex >= 0 && c.PictureIndex < pictures &&
        PictureLeftOut(state.Library, c.PictureIndex))
      affected.push_back(std::int32_t(g));
  }

  std::vector<TCellLocation> changed;
  TReportPacer pacer(progress);
  for (std::size_t i = 0; i < affected.size(); ++i) {
    const TCellRef& ref = ctx.Cells[std::size_t(affected[i])];
    TMosaicCell& cell = *ref.Cell;
    // Counted as free, as the picker searches: its own picture blocks nothing.
    cell.Assigned = 0;
    TCandidateList list = SearchCandidatesIn(&ctx, state, ref.Layer, ref.Index, false);
    if (list.Count <= 0) {
      // The rules are off only inside this block, so they are restored before the cell is marked
      // assigned again.
      const TRepeatRulesOff off(state.CurrentProject);
      list = SearchCandidatesIn(&ctx, state, ref.Layer, ref.Index, false);
    }
    // Set back to assigned whether or not a replacement was found.
    cell.Assigned = 1;
    if (list.Count > 0) {
      const TCandidate& best = list.Slots[0];
      GiveCandidate(state, cell, best);
      cell.RotationAngle = best.RotationAngle;
      std::int32_t& uses = state.Library.LibImageInfos[std::size_t(best.PictureIndex)].UsageCount;
      // Saturates at INT32_MAX instead of wrapping.
      if (uses < INT32_MAX) ++uses;
      // The context is told of the new pick before the next affected cell searches.
      ctx.NoteAssigned(affected[i], best.PictureIndex);
      changed.push_back(TCellLocation{ref.Layer, ref.Index});
    }
    // The detail is shown when the pacer is due and always after the last cell, so the final
    // count, for example 7/7, is shown.
    if (progress && (pacer.Due() || i + 1 == affected.size())) {
      progress->SetDetail("Replacing pictures: " + std::to_string(i + 1) + "/" +
                          std::to_string(affected.size()));
      progress->ProcessMessages();
    }
  }
  RecountUsage(state);
  return changed;
}

}  // namespace tessaro
