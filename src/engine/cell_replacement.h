// Replacing the picture of one cell of the finished mosaic: at once by the program
// (fast change) or by the user's choice among the picker's candidates. Each redraws
// the cell onto the shown page and returns the record of the edit for undo and redo
// (empty when nothing changed).
//
// Errors. Nothing here throws for bad input: a point outside every cell, a candidate
// beyond the list or a picked cell that no longer exists changes nothing.
#pragma once

#include <cstdint>

#include "engine/cell_edit_record.h"
#include "engine/cell_info.h"
#include "engine/cell_picker.h"

namespace tessaro {

struct TAppState;

// The fast change at mosaicPoint: Selected cleared everywhere; the hit cell counted as
// free gets a new picture by AssignBestPicture (one of the best at random, so repeated
// changes may differ) and is drawn. A cell that finds no picture is left unassigned.
// The caller runs ShowCellInfo at the same point afterwards.
TCellEdit FastChangeCell(TAppState& state, TPoint mosaicPoint);

// The picture of candidate k (PickerScrollPos + the clicked slot) for the picked cell:
// PictureIndex, flips, deviations and MatchDifference from the candidate, the colour
// corrections and PlainDifference computed for it; Assigned, RotationAngle and the
// usage counts stay. The cell is drawn, and panels 2 and 4 show its new final
// difference and file; the other panels keep their texts. Ignored for k outside the
// list. The picker keeps its list.
TCellEdit PickCandidate(TAppState& state, const TCellPicker& picker, std::int32_t k,
                        TStatusPanels& panels);

}  // namespace tessaro
