// The record of one edit of the finished mosaic (a fast change, a pick, a pen stroke),
// so that it can be taken back and done again: every touched cell before and after,
// and the pixels of the shown page under each cell drawing before and after it.
//
// Applying or reverting restores the cell records whole, except the Hovered and
// Selected flags, which keep what the view shows now; the usage counts are recounted
// from the cells. The page pixels are put back only when the shown page is the one the
// edit drew on; otherwise PixelsRestored is false and the caller redraws the page
// from the cells. Every edit, apply and revert marks the project as changed
// (UnsavedCellChanges) and adds the touched cells' bounds to ChangedCellBounds.
//
// Errors. Nothing here throws except on memory exhaustion.
#pragma once

#include <string>
#include <vector>

#include "engine/layers.h"
#include "image/bitmap32.h"

namespace tessaro {

struct TAppState;

// The names of the steps, for "Undo " + name.
inline constexpr const char* kFastChangeEditName = "Fast Change";
inline constexpr const char* kPickCellEditName = "Pick Cell";
inline constexpr const char* kPenStrokeEditName = "Pen Stroke";

struct TCellChange {
  TCellLocation Cell;
  TMosaicCell Before, After;
};

// One cell drawn onto the shown page: Area in page pixels (clipped to the page), and
// its pixels before and after the drawing.
struct TCellDrawing {
  TRect Area;
  TBitmap32 Before, After;
};

struct TCellEdit {
  std::string Name;
  std::vector<TCellChange> Changes;  // one per touched cell, in the order first touched
  int PageCol = 0, PageRow = 0;      // the page the drawings were made on
  std::vector<TCellDrawing> Drawings;  // in drawing order
  bool Empty() const { return Changes.empty(); }
};

// A new edit on the page OutputBitmap shows.
TCellEdit BeginCellEdit(const TAppState& state, const char* name);

// The change of cell in edit, added with Before := the cell now when it is new.
TCellChange& TouchCell(TAppState& state, TCellEdit& edit, const TCellLocation& cell);

// DrawCell of the cell into OutputBitmap at the shown page's origin, its pixels before
// and after recorded in edit, and the change's After := the cell as drawn (DrawCell
// stores its measures). Marks the project as changed.
void DrawEditedCell(TAppState& state, TCellEdit& edit, TCellChange& change);

// Redo and undo. Return whether the page pixels were put back (see above).
bool ApplyCellEdit(TAppState& state, const TCellEdit& edit);
bool RevertCellEdit(TAppState& state, const TCellEdit& edit);

// UnsavedCellChanges := true and the cell's bounds added to ChangedCellBounds.
void NoteCellChanged(TAppState& state, const TRect& bounds);
// No unsaved change: the cells in memory are those on disk (saved, opened, new).
void ForgetCellChanges(TAppState& state);

}  // namespace tessaro
