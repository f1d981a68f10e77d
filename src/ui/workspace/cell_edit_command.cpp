/*
 * Wraps one already-done cell edit as an undo step: undo reverts it and clears done_, redo
 * reapplies it only when done_ is false, and each then tells redrawn whether the page pixels came
 * back.
 */
#include "ui/workspace/cell_edit_command.h"

#include <utility>

#include "library/app_state.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

TCellEditCommand::TCellEditCommand(TAppState& state, TCellEdit edit,
                                   std::function<void(bool)> redrawn)
    : QUndoCommand(Q(edit.Name)), state_(state), edit_(std::move(edit)),
      redrawn_(std::move(redrawn)) {}

void TCellEditCommand::undo() {
  const bool restored = RevertCellEdit(state_, edit_);
  done_ = false;
  redrawn_(restored);
}

void TCellEditCommand::redo() {
  if (done_) return;
  const bool restored = ApplyCellEdit(state_, edit_);
  done_ = true;
  redrawn_(restored);
}

}  // namespace tessaro::ui
