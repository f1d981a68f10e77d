// The cell pen: its picture list and painting cells with its picture.
#include "engine/cell_pen.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>

#include "core/project_record.h"
#include "engine/assignment_internal.h"
#include "engine/cell_assignment.h"
#include "engine/cell_hit_test.h"
#include "library/photo_library.h"
#include "library/app_state.h"

namespace tessaro {

TPenSelection FillPenList(TAppState& state, TCellPenList& pen) {
  pen.PenListFilled = true;
  pen.RenderCellImgList = state.RenderCellImgList;
  pen.Selected = 0;
  return SelectPenPicture(state, pen);
}

TPenSelection SelectPenPicture(TAppState& state, TCellPenList& pen) {
  TPenSelection out;
  // The pen list starts with Selected at -1, and a line past the list's end is not valid either.
  // Both return Changed false with an empty preview.
  if (pen.Selected < 0 || std::size_t(pen.Selected) >= pen.RenderCellImgList.size())
    return out;
  const std::filesystem::path file(pen.RenderCellImgList[std::size_t(pen.Selected)]);
  std::error_code ec;
  // The error_code overload makes a missing or unreadable path return false instead of throwing.
  // The pen then keeps its earlier picture.
  if (!std::filesystem::is_regular_file(file, ec)) return out;
  TPictureInfoOptions options;
  options.PreviewFrame = TRect{0, 0, kPenPreviewSize, kPenPreviewSize};
  out.Preview = std::move(ShowPictureInfo(file, options).Preview);
  out.Changed = true;
  // PenPictureIndex changes only once the file is known to exist.
  state.PenPictureIndex = pen.Selected;
  return out;
}

TCellEdit BeginPenStroke(const TAppState& state) {
  return BeginCellEdit(state, kPenStrokeEditName);
}

TCellLocation PaintCell(TAppState& state, TCellEdit& stroke, TPoint mosaicPoint) {
  TtsProject07& project = state.CurrentProject;
  const TCellLocation hit = SelectHitCell(project, mosaicPoint);
  const std::int32_t p = state.PenPictureIndex;
  // Checking p against the project's pictures here keeps the LibImageInfos lookup below in range.
  if (!hit.Valid() || p < 0 || p >= assign_detail::PictureCount(state)) return {};
  // The mouse moves many times over one cell; drawing it once is enough.
  const bool painted = std::any_of(stroke.Changes.begin(), stroke.Changes.end(),
                                   [&](const TCellChange& c) { return c.Cell == hit; });
  // If this stroke touched the cell but it no longer shows p, it is painted again.
  if (painted && CellOf(project, hit).PictureIndex == p) return hit;

  // TouchCell runs before any field of the cell changes. The change it returns is the one
  // DrawEditedCell draws at the end.
  TCellChange& change = TouchCell(state, stroke, hit);
  TMosaicCell& cell = CellOf(project, hit);
  cell.PictureIndex = p;
  cell.FlipHorz = 0;
  cell.FlipVert = 0;
  cell.RotationAngle = 0;
  // The shifts come from the new picture's average and the cell's own average, in the same way as
  // for other assignments.
  SetColourShifts(cell, state.Library.LibImageInfos[std::size_t(p)].Signature.Average,
                  cell.Signature.Average, project);
  DrawEditedCell(state, stroke, change);
  return hit;
}

}  // namespace tessaro
