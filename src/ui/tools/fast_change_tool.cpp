/*
 * Turns a release in view coordinates into a mosaic point and asks FastChangeCell for an edit. A
 * non-empty edit is handed to the host, and the view is then refreshed; an empty edit changes
 * nothing.
 */
#include "ui/tools/fast_change_tool.h"

#include "engine/cell_hit_test.h"
#include "engine/cell_replacement.h"
#include "library/app_state.h"

namespace tessaro::ui {

void TFastChangeTool::MouseUp(QPoint position, Qt::MouseButton) {
  TCellEdit edit =
      FastChangeCell(state_, MosaicPointOfView(state_, TPoint{position.x(), position.y()}));
  if (edit.Empty()) return;
  host_.CellEdited(std::move(edit));
  host_.RefreshView();
}

}  // namespace tessaro::ui
