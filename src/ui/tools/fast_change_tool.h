// The "Change" tool: a release over a cell lets the program put another of its best
// pictures into it at once (engine/cell_replacement.h FastChangeCell), one undo step.
#pragma once

#include "ui/widgets/view_tool.h"

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class TFastChangeTool final : public IViewTool {
 public:
  TFastChangeTool(TAppState& state, IViewToolHost& host) : state_(state), host_(host) {}
  void MouseMove(QPoint, Qt::MouseButtons) override {}
  void MouseUp(QPoint position, Qt::MouseButton button) override;

 private:
  TAppState& state_;
  IViewToolHost& host_;
};

}  // namespace tessaro::ui
