// The cell pen: one chosen picture of the project painted into cells of the finished
// mosaic by clicking or dragging over the view. The pen window holds a TCellPenList
// (its copy of the project's picture list) and shows what these functions compute;
// the pen's picture is the state's PenPictureIndex.
//
// A painted cell gets the colour corrections of the new picture, computed as the
// picker computes them, unmirrored and unrotated: the corrections, flips and rotation
// chosen for the old picture would draw the new one in the wrong colours. Assigned,
// the usage counts and the match differences stay as they were.
//
// Errors. Nothing here throws for bad input: a missing file, an empty list or a pen
// picture outside the project's pictures changes nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/cell_edit_record.h"
#include "image/bitmap32.h"

namespace tessaro {

struct TAppState;

inline constexpr int kPenPreviewSize = 129;  // cellpicov, square

struct TCellPenList {
  bool PenListFilled = false;
  std::vector<std::string> RenderCellImgList;  // the window's list, one path a line
  int Selected = -1;                           // the list's selected line
};

// What selecting a line did: Changed when the line's file exists and became the pen's
// picture; then Preview is it fitted into kPenPreviewSize square.
struct TPenSelection {
  bool Changed = false;
  TBitmap32 Preview;
};

// PenListFilled := true, the list := the state's RenderCellImgList, line 0 selected,
// SelectPenPicture. lbtc shows pen.RenderCellImgList.size().
TPenSelection FillPenList(TAppState& state, TCellPenList& pen);

// When the selected line is valid and its file exists: PenPictureIndex := the line,
// and its preview.
TPenSelection SelectPenPicture(TAppState& state, TCellPenList& pen);

// A pen stroke in progress: the edit that PaintCell adds to, from the button going down
// to its release (one undo step).
TCellEdit BeginPenStroke(const TAppState& state);

// Paints the cell at mosaicPoint with PenPictureIndex: Selected cleared everywhere;
// the hit cell takes the picture with its corrections (see above) and is drawn, unless
// this stroke painted it already. Returns the hit cell (invalid when none, or when the
// pen's picture is no picture of the project).
TCellLocation PaintCell(TAppState& state, TCellEdit& stroke, TPoint mosaicPoint);

}  // namespace tessaro
