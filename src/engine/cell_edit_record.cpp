// Recording, redoing and undoing the cell edits of the workspace.
#include "engine/cell_edit_record.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/project_record.h"
#include "engine/cell_assignment.h"
#include "engine/cell_hit_test.h"
#include "engine/mosaic_drawing.h"
#include "library/app_state.h"

namespace tessaro {

namespace {

// The cell's bounds on the shown page, clipped to OutputBitmap; empty when it does not
// show there.
TRect PageAreaOf(const TAppState& state, const TRect& bounds) {
  // Bounds are in mosaic pixels; subtracting the page origin moves them onto OutputBitmap, and the
  // 64-bit sums cannot wrap. Example: Left 1050, Right 1150, origin X 1000 and page width 120 give
  // left 50 and right 120, clipped from 150.
  const TPoint origin = ShownPageOrigin(state);
  const TBitmap32& page = state.OutputBitmap;
  const std::int64_t left = std::max<std::int64_t>(std::int64_t(bounds.Left) - origin.X, 0);
  const std::int64_t top = std::max<std::int64_t>(std::int64_t(bounds.Top) - origin.Y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t(bounds.Right) - origin.X, page.Width());
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(bounds.Bottom) - origin.Y, page.Height());
  // A cell off the page, or clipped to no width or height, gives an empty rectangle, which
  // DrawEditedCell takes as not shown and records no pixels for.
  if (right <= left || bottom <= top) return TRect{};
  return TRect{int(left), int(top), int(right), int(bottom)};
}

// Copies Width pixels per row starting at column Left; area must lie inside page, as PageAreaOf
// ensures.
TBitmap32 CopyArea(const TBitmap32& page, const TRect& area) {
  TBitmap32 out(area.Width(), area.Height());
  const std::size_t bytes = std::size_t(area.Width()) * sizeof(TColor32);
  for (int y = 0; y < area.Height(); ++y)
    std::memcpy(out.ScanLine(y), page.ScanLine(area.Top + y) + area.Left, bytes);
  return out;
}

// The inverse of CopyArea; pixels must have the size of area, which DrawnOnShownPage checks
// through each drawing's Before.
void PasteArea(TBitmap32& page, const TRect& area, const TBitmap32& pixels) {
  const std::size_t bytes = std::size_t(area.Width()) * sizeof(TColor32);
  for (int y = 0; y < area.Height(); ++y)
    std::memcpy(page.ScanLine(area.Top + y) + area.Left, pixels.ScanLine(y), bytes);
}

// The recorded pixels fit the page only when it is the same page at the same size.
bool DrawnOnShownPage(const TAppState& state, const TCellEdit& edit) {
  // Another page, or a page resized since the edit, would put the recorded pixels in the wrong
  // place, so each drawing's area must still fit and match its recorded size.
  if (edit.PageCol != state.OutputPageCol || edit.PageRow != state.OutputPageRow) return false;
  const TRect page = state.OutputBitmap.BoundsRect();
  return std::all_of(edit.Drawings.begin(), edit.Drawings.end(), [&](const TCellDrawing& d) {
    return d.Area.Left >= 0 && d.Area.Top >= 0 && d.Area.Right <= page.Right &&
           d.Area.Bottom <= page.Bottom && d.Before.Width() == d.Area.Width() &&
           d.Before.Height() == d.Area.Height();
  });
}

// The cell takes record, but keeps the flags the view shows.
void RestoreCell(TAppState& state, const TCellLocation& loc, const TMosaicCell& record) {
  TtsProject07& project = state.CurrentProject;
  // A project opened since holds other cells; its own must not take these records.
  if (loc.Layer < 1 || loc.Layer > kLayerCount || loc.Index < 0 ||
      std::size_t(loc.Index) >= project.Layers[std::size_t(loc.Layer)].Cells.size())
    return;
  TMosaicCell& cell = CellOf(project, loc);
  // The flags are saved and put back because the whole-record copy would otherwise bring back what
  // the view showed when the edit was recorded.
  const std::uint8_t hovered = cell.Hovered, selected = cell.Selected;
  cell = record;
  cell.Hovered = hovered;
  cell.Selected = selected;
  // Every restored cell counts as a change, so undo and redo also mark the project as unsaved.
  NoteCellChanged(state, cell.Bounds);
}

}  // namespace

void NoteCellChanged(TAppState& state, const TRect& bounds) {
  state.UnsavedCellChanges = true;
  // The list only grows until ForgetCellChanges; the same bounds may appear more than once.
  state.ChangedCellBounds.push_back(bounds);
}

void ForgetCellChanges(TAppState& state) {
  state.UnsavedCellChanges = false;
  state.ChangedCellBounds.clear();
}

TCellEdit BeginCellEdit(const TAppState& state, const char* name) {
  TCellEdit edit;
  edit.Name = name;
  edit.PageCol = state.OutputPageCol;
  edit.PageRow = state.OutputPageRow;
  return edit;
}

TCellChange& TouchCell(TAppState& state, TCellEdit& edit, const TCellLocation& cell) {
  // One change per cell: touching a cell again returns its first entry, so Before stays the cell
  // as it was before the whole edit.
  for (TCellChange& c : edit.Changes)
    if (c.Cell == cell) return c;
  const TMosaicCell& now = CellOf(state.CurrentProject, cell);
  // Before and After both start as the cell now; DrawEditedCell later sets After.
  edit.Changes.push_back(TCellChange{cell, now, now});
  // The reference stays valid only until the next new cell is added, since push_back may
  // reallocate Changes.
  return edit.Changes.back();
}

void DrawEditedCell(TAppState& state, TCellEdit& edit, TCellChange& change) {
  TMosaicCell& cell = CellOf(state.CurrentProject, change.Cell);
  const TRect area = PageAreaOf(state, cell.Bounds);
  const bool shows = !area.IsEmpty();
  TCellDrawing drawing;
  if (shows) {
    drawing.Area = area;
    // Taken before DrawCell overwrites these pixels.
    drawing.Before = CopyArea(state.OutputBitmap, area);
  }
  const TPoint origin = ShownPageOrigin(state);
  // The shown page's rectangle in mosaic pixels.
  const TRect page{origin.X, origin.Y, origin.X + state.OutputBitmap.Width(),
                   origin.Y + state.OutputBitmap.Height()};
  DrawCell(state, change.Cell.Layer, change.Cell.Index, state.OutputBitmap, nullptr, false, page);
  if (shows) {
    drawing.After = CopyArea(state.OutputBitmap, area);
    edit.Drawings.push_back(std::move(drawing));
  }
  // Read after DrawCell, which stores its measures in the cell.
  change.After = cell;
  NoteCellChanged(state, cell.Bounds);
}

bool ApplyCellEdit(TAppState& state, const TCellEdit& edit) {
  for (const TCellChange& c : edit.Changes) RestoreCell(state, c.Cell, c.After);
  // Counts are recounted after every cell is restored, since they come from the cells.
  RecountUsage(state);
  // The cells are restored even when the pixels cannot be; false tells the caller to redraw the
  // page.
  if (!DrawnOnShownPage(state, edit)) return false;
  for (const TCellDrawing& d : edit.Drawings) PasteArea(state.OutputBitmap, d.Area, d.After);
  return true;
}

bool RevertCellEdit(TAppState& state, const TCellEdit& edit) {
  for (auto c = edit.Changes.rbegin(); c != edit.Changes.rend(); ++c)
    RestoreCell(state, c->Cell, c->Before);
  RecountUsage(state);
  if (!DrawnOnShownPage(state, edit)) return false;
  // Reverse order matters where areas overlap: the first drawing's Before holds the oldest pixels,
  // so pasting it last leaves the page as before the edit.
  for (auto d = edit.Drawings.rbegin(); d != edit.Drawings.rend(); ++d)
    PasteArea(state.OutputBitmap, d->Area, d->Before);
  return true;
}

}  // namespace tessaro
