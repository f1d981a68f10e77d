// Which cell tool the view's mouse goes to: "Cell Info", "Change", "Pick Cell" and
// "Cell pen" as checkable commands of one exclusive group (toolbar actions with their
// menu twins), the tools registered for them, and the mouse of the viewport handed to
// the one selected. After a release on the view the cell under it is shown in the
// status panels, whatever the tool.
#pragma once

#include <QObject>
#include <QPoint>

#include <map>
#include <memory>

#include "ui/widgets/view_tool.h"

class QAction;
class QActionGroup;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class TCellPenWindow;
class TFastChangeTool;

class TViewToolSwitch final : public QObject {
  Q_OBJECT

 public:
  // "Change" is a tool of its own; "Cell Info" has none (it only shows the cell).
  TViewToolSwitch(TAppState& state, IViewToolHost& host, QObject* parent);
  ~TViewToolSwitch() override;

  // acCellInfo, acChange, acPickCell, acCellPen.
  QAction* CellInfoAction() const { return cellInfoAction_; }
  QAction* ChangeAction() const { return changeAction_; }
  QAction* PickCellAction() const { return pickCellAction_; }
  QAction* CellPenAction() const { return cellPenAction_; }
  // mnCellPicker, mnChangeFast, mnChangeNormal: the Tools menu's twins.
  QAction* CellInfoItem() const { return cellInfoItem_; }
  QAction* ChangeItem() const { return changeItem_; }
  QAction* PickCellItem() const { return pickCellItem_; }

  // The tool that a ToolMode value's mouse actions go to.
  void SetTool(int toolMode, IViewTool* tool) { tools_[toolMode] = tool; }
  // The cell pen's window, shown while its tool is selected.
  void SetCellPen(TCellPenWindow* pen) { pen_ = pen; }
  // The tools belong to a running job's cells while one runs; a tool without its
  // window (picker, pen) cannot be chosen.
  void UpdateActions(bool idle);

  void MouseDown(QPoint position, Qt::MouseButton button);
  void MouseMove(QPoint position, Qt::MouseButtons buttons);
  void MouseUp(QPoint position, Qt::MouseButton button);
  // Cell information for the view position: selects the cell, fills the panels.
  void ShowCellInfoAt(QPoint position);

 private:
  void Select(int toolMode);
  IViewTool* CurrentTool() const;

  TAppState& state_;
  IViewToolHost& host_;
  std::unique_ptr<TFastChangeTool> fastChange_;
  std::map<int, IViewTool*> tools_;
  TCellPenWindow* pen_ = nullptr;
  QActionGroup* group_;
  QAction *cellInfoAction_, *changeAction_, *pickCellAction_, *cellPenAction_;
  QAction *cellInfoItem_, *changeItem_, *pickCellItem_;
};

}  // namespace tessaro::ui
