// One edit of the finished mosaic as a step of the main window's undo history.
#pragma once

#include <QUndoCommand>

#include <functional>

#include "engine/cell_edit_record.h"

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class TCellEditCommand final : public QUndoCommand {
 public:
  // edit is done already: the first redo (QUndoStack::push) changes nothing.
  // redrawn runs after every undo and redo, with whether the page pixels were put
  // back; when they were not, it draws the shown page again.
  TCellEditCommand(TAppState& state, TCellEdit edit, std::function<void(bool)> redrawn);

  void undo() override;
  void redo() override;

 private:
  TAppState& state_;
  const TCellEdit edit_;
  std::function<void(bool)> redrawn_;
  bool done_ = true;
};

}  // namespace tessaro::ui
