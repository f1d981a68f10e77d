// What the mosaic view hands to the tool that is selected on it: the cell tools live
// below the main window and register themselves through this interface.
#pragma once

#include <QPoint>
#include <Qt>

namespace tessaro::ui {

// ToolMode values of the view.
enum TToolMode : int { kCellInfo = 5, kFastChange = 6, kPickCell = 7, kCellPen = 8 };

// A tool that acts on the view (the cell tools join with their own windows): it gets
// the mouse in view pixels and the buttons.
class IViewTool {
 public:
  virtual ~IViewTool() = default;
  virtual void MouseMove(QPoint position, Qt::MouseButtons buttons) = 0;
  virtual void MouseUp(QPoint position, Qt::MouseButton button) = 0;
};

}  // namespace tessaro::ui
