// What the mosaic view hands to the tool that is selected on it: the cell tools live
// below the main window and register themselves through this interface.
#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

#include "engine/cell_edit_record.h"
#include "engine/cell_info.h"

namespace tessaro::ui {

// ToolMode values of the view.
enum TToolMode : int { kCellInfo = 5, kFastChange = 6, kPickCell = 7, kCellPen = 8 };

// A tool that acts on the view (the cell tools join with their own windows): it gets
// the mouse in view pixels and the buttons. The main window tracks the hover and shows
// the cell information itself, after the tool has acted.
class IViewTool {
 public:
  virtual ~IViewTool() = default;
  virtual void MouseDown(QPoint /*position*/, Qt::MouseButton /*button*/) {}
  virtual void MouseMove(QPoint position, Qt::MouseButtons buttons) = 0;
  virtual void MouseUp(QPoint position, Qt::MouseButton button) = 0;
};

// What the cell tools need of the main window: its status panels, a view to refresh
// after a cell is drawn, and the undo history that every finished edit joins.
class IViewToolHost {
 public:
  virtual ~IViewToolHost() = default;
  virtual TStatusPanels& StatusPanels() = 0;
  // Shows the panels' texts after a tool changed them.
  virtual void ShowStatusPanels() = 0;
  virtual void RefreshView() = 0;
  // edit is done already (cells and page); it becomes one undo step. An empty edit
  // is dropped.
  virtual void CellEdited(TCellEdit edit) = 0;
  // True (after saying so) while a job runs: the cells are the job's then.
  virtual bool RefuseDuringJob() = 0;
  // Where a rectangle of view pixels lies on the desktop, so a tool window can open
  // beside the cell it works on.
  virtual QRect ViewRectOnScreen(const TRect& viewPixels) const = 0;
};

}  // namespace tessaro::ui
