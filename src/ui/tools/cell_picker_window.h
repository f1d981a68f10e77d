// The picture picker: the compatible pictures of the clicked cell, four at a time, and
// a click on one puts it into the cell. The candidates, the slots' pictures and labels
// are the engine's (engine/cell_picker.h); the window shows them and passes the click.
#pragma once

#include <QDialog>

#include <array>

#include "engine/cell_picker.h"
#include "ui/widgets/view_tool.h"

class QLabel;
class QPushButton;
class QScrollBar;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class TCellPickerWindow final : public QDialog, public IViewTool {
  Q_OBJECT

 public:
  TCellPickerWindow(TAppState& state, IViewToolHost& host, QWidget* parent = nullptr);

  // IViewTool ("Pick Cell"): a release opens the picker for the cell under the mouse.
  void MouseMove(QPoint, Qt::MouseButtons) override {}
  void MouseUp(QPoint position, Qt::MouseButton button) override;

  // Opens the picker for the cell at the mosaic point; false when no cell is there.
  bool OpenAt(TPoint mosaicPoint);
  // A click on slot 0..3: the candidate shown there goes into the picked cell.
  void PickSlot(int slot);
  const TCellPicker& Picker() const { return picker_; }
  // Another project was opened: its candidates name pictures of the old one, so the
  // picker is emptied and closed.
  void Forget();

 private:
  void DrawSlots();

  TAppState& state_;
  IViewToolHost& host_;
  TCellPicker picker_;
  QLabel* totalCountLabel_;
  std::array<QPushButton*, kPickerSlots> slots_{};   // Image0..Image3
  std::array<QLabel*, kPickerSlots> slotLabels_{};   // Label3..Label6
  QScrollBar* candidateScrollBar_;  // the first candidate shown
};

}  // namespace tessaro::ui
