// The cell pen's window: the project's pictures, one chosen as the pen's picture with
// its preview; dragging over the view paints that picture into the cells crossed, one
// undo step per stroke. What a stroke does to a cell is the engine's (engine/cell_pen.h).
#pragma once

#include <QDialog>

#include "engine/cell_pen.h"
#include "ui/widgets/view_tool.h"

class QLabel;
class QListWidget;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class TCellPenWindow final : public QDialog, public IViewTool {
  Q_OBJECT

 public:
  TCellPenWindow(TAppState& state, IViewToolHost& host, QWidget* parent = nullptr);

  // The "Cell pen" button: the list filled when it is not yet, the window shown, the
  // pen's picture selected in it.
  void OpenPen();
  // The list := the project's pictures, line 0 the pen's (every job start).
  void FillList();
  void SelectLine(int line);
  const TCellPenList& PenList() const { return pen_; }

  // IViewTool ("Cell pen"): a stroke from the left button going down to its release;
  // a middle click paints one cell.
  void MouseDown(QPoint position, Qt::MouseButton button) override;
  void MouseMove(QPoint position, Qt::MouseButtons buttons) override;
  void MouseUp(QPoint position, Qt::MouseButton button) override;

 private:
  void Paint(QPoint position);
  void ShowSelection(const TPenSelection& selection);
  void ShowList();

  TAppState& state_;
  IViewToolHost& host_;
  TCellPenList pen_;
  TCellEdit stroke_;  // the cells the running stroke changed, one undo step
  bool stroking_ = false;
  QLabel* pictureCountLabel_;
  QListWidget* pictureList_;  // the project's pictures, one path a line
  QLabel* penPreview_;
};

}  // namespace tessaro::ui
