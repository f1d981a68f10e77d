/*
 * Sends the viewport's mouse to the tool registered for the current ToolMode and keeps four
 * exclusive checkable actions in step with that mode. The constructor registers the owned fast
 * change tool, groups the toolbar actions, ties each one's toggled signal to Select and routes
 * three menu items through them. Select writes state_.ToolMode, which CurrentTool looks up in
 * tools_ on every mouse event. SetTool and SetCellPen should come before UpdateActions, which
 * enables the picker and pen only once they are set.
 */
#include "ui/workspace/view_tool_switch.h"

#include <QAction>
#include <QActionGroup>

#include <utility>

#include "engine/cell_hit_test.h"
#include "library/app_state.h"
#include "panels/workspace_view.h"
#include "ui/tools/cell_pen_window.h"
#include "ui/tools/fast_change_tool.h"
#include "ui/widgets/command_action.h"

namespace tessaro::ui {

TViewToolSwitch::TViewToolSwitch(TAppState& state, IViewToolHost& host, QObject* parent)
    : QObject(parent), state_(state), host_(host),
      fastChange_(std::make_unique<TFastChangeTool>(state, host)) {
  // tools_ keeps a raw pointer to the owned tool, valid as long as this object lives; kCellInfo
  // gets no entry, so its mouse down and move go nowhere.
  SetTool(kFastChange, fastChange_.get());
  cellInfoAction_ = NewCommandAction(this, "acCellInfo", "Cell Info", "dialog-information",
                                     QStyle::SP_MessageBoxInformation);
  changeAction_ = NewCommandAction(this, "acChange", "Change", "view-refresh", QStyle::SP_BrowserReload);
  pickCellAction_ = NewCommandAction(this, "acPickCell", "Pick Cell", "edit-find",
                                     QStyle::SP_FileDialogContentsView);
  cellPenAction_ = NewCommandAction(this, "acCellPen", "Cell pen", "document-edit",
                                    QStyle::SP_FileDialogDetailedView);
  group_ = new QActionGroup(this);
  group_->setExclusive(true);
  for (QAction* action : {cellInfoAction_, changeAction_, pickCellAction_, cellPenAction_}) {
    action->setCheckable(true);
    group_->addAction(action);
  }
  // Checked before the toggled connections exist, so Select does not run here and state_.ToolMode
  // is left as it was.
  cellInfoAction_->setChecked(true);
  // The tool follows the checked state, whoever checked it: a click, a menu item, a
  // screen reader's "Toggle" or the keyboard.
  for (const auto& tool : {std::pair{cellInfoAction_, kCellInfo}, std::pair{changeAction_, kFastChange},
                           std::pair{pickCellAction_, kPickCell}, std::pair{cellPenAction_, kCellPen}}) {
    const int mode = tool.second;  // clang 14 cannot capture a structured binding
    connect(tool.first, &QAction::toggled, this, [this, mode](bool checked) {
      if (checked) Select(mode);
    });
  }
  // Pressed again, "Cell pen" brings back its window if it was closed.
  connect(cellPenAction_, &QAction::triggered, this, [this] {
    // An exclusive group keeps a checked action checked when clicked again, so toggled does not
    // fire; only triggered can reopen a closed pen window.
    if (state_.ToolMode == kCellPen && pen_ && !pen_->isVisible()) pen_->OpenPen();
  });

  // The menu's twins act through the toolbar's action.
  cellInfoItem_ = NewCommandAction(this, "mnCellPicker", "&Cell Picker");
  changeItem_ = NewCommandAction(this, "mnChangeFast", "Change Cell - &Fast Mode");
  pickCellItem_ = NewCommandAction(this, "mnChangeNormal", "Change Cell - &Normal Mode");
  // The menu items are not checkable; triggering the toolbar action checks it, whose toggled
  // signal then runs Select.
  connect(cellInfoItem_, &QAction::triggered, cellInfoAction_, &QAction::trigger);
  connect(changeItem_, &QAction::triggered, changeAction_, &QAction::trigger);
  connect(pickCellItem_, &QAction::triggered, pickCellAction_, &QAction::trigger);
}

TViewToolSwitch::~TViewToolSwitch() = default;

void TViewToolSwitch::UpdateActions(bool idle) {
  // The cells belong to a running job: no tool.
  for (QAction* action : {cellInfoAction_, cellInfoItem_, changeAction_, changeItem_})
    action->setEnabled(idle);
  // The count guard keeps at() from throwing when no picker was registered; a registered null
  // pointer also leaves it disabled.
  const bool picker = tools_.count(kPickCell) && tools_.at(kPickCell);
  for (QAction* action : {pickCellAction_, pickCellItem_}) action->setEnabled(idle && picker);
  cellPenAction_->setEnabled(idle && pen_);
}

// Runs when a tool's action becomes checked; the exclusive group unchecks the others.
void TViewToolSwitch::Select(int toolMode) {
  // Hidden on every switch, including a switch to the pen itself, which then reopens it.
  if (pen_) pen_->hide();
  state_.ToolMode = toolMode;
  if (toolMode == kCellPen && pen_) pen_->OpenPen();
}

IViewTool* TViewToolSwitch::CurrentTool() const {
  const auto tool = tools_.find(state_.ToolMode);
  // A mode with no registered tool gives nullptr, and the mouse calls skip the tool.
  return tool != tools_.end() ? tool->second : nullptr;
}

void TViewToolSwitch::MouseDown(QPoint position, Qt::MouseButton button) {
  if (IViewTool* tool = CurrentTool()) tool->MouseDown(position, button);
}

void TViewToolSwitch::MouseMove(QPoint position, Qt::MouseButtons buttons) {
  if (IViewTool* tool = CurrentTool()) tool->MouseMove(position, buttons);
}

void TViewToolSwitch::MouseUp(QPoint position, Qt::MouseButton button) {
  // Only the release is refused during a job: no tool release and no cell info then.
  if (host_.RefuseDuringJob()) return;
  host_.RefreshView();
  if (IViewTool* tool = CurrentTool()) tool->MouseUp(position, button);
  // Runs after the tool's release so the panels show the cell as the tool left it.
  ShowCellInfoAt(position);
  host_.RefreshView();
}

void TViewToolSwitch::ShowCellInfoAt(QPoint position) {
  // The panels are made visible only when the result is Valid().
  if (ShowCellInfo(state_, MosaicPointOfView(state_, TPoint{position.x(), position.y()}),
                   host_.StatusPanels())
          .Valid())
    host_.ShowStatusPanels();
}

}  // namespace tessaro::ui
