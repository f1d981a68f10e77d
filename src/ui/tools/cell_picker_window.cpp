/*
 * Builds the non-modal candidate picker: kPickerSlots flat image buttons with labels, and a
 * horizontal scroll bar over the picker's candidate list. A release on the view opens the picker
 * at that mosaic point through OpenPicker, moves the window beside the cell and resets the scroll
 * bar. Scrolling moves the picker's window of candidates and redraws the slots. Pressing a slot
 * applies that candidate through PickCandidate and passes the resulting edit to the host. Forget
 * empties the picker and hides the window.
 */
#include "ui/tools/cell_picker_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "engine/cell_hit_test.h"
#include "engine/cell_replacement.h"
#include "library/app_state.h"
#include "ui/widgets/bitmap_view.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/place_beside.h"

namespace tessaro::ui {

namespace {

constexpr int kClientWidth = 601, kClientHeight = 214;
// One x position per slot, 144 pixels apart and starting 16 in, because the window places its
// widgets by fixed geometry instead of layouts.
constexpr int kSlotX[kPickerSlots] = {16, 160, 304, 448};
constexpr int kSlotY = 32;
// "Absolute Difference: 123" is wider than a slot: the number wraps to a second line
// rather than run into the next slot's label.
constexpr int kLabelHeight = 32;

}  // namespace

TCellPickerWindow::TCellPickerWindow(TAppState& state, IViewToolHost& host, QWidget* parent)
    : QDialog(parent), state_(state), host_(host) {
  setObjectName("ftileimgpicker");
  setWindowTitle("Select one of these images.");
  // Above the main window, its parent, and below the questions any window asks.
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
  setModal(false);
  setFixedSize(kClientWidth, kClientHeight);

  QLabel* heading = NamedLabel(this, "Label1", "Compatible Images for selected tile:");
  heading->setGeometry(16, 8, 280, 18);
  totalCountLabel_ = NamedLabel(this, "lbtotalcount", Q(TotalCountText(0)));
  totalCountLabel_->setGeometry(304, 8, 280, 18);
  for (int i = 0; i < kPickerSlots; ++i) {
    auto* slot = new QPushButton(this);
    slot->setObjectName(QString("Image%1").arg(i));
    slot->setFlat(true);
    slot->setGeometry(kSlotX[i], kSlotY, kPickerSlotSize, kPickerSlotSize);
    slot->setIconSize(QSize(kPickerSlotSize, kPickerSlotSize));
    slot->setStyleSheet("QPushButton { border: none; padding: 0; }");
    slot->setCursor(Qt::PointingHandCursor);
    // Each lambda captures its own slot index, so one handler serves every button.
    connect(slot, &QPushButton::clicked, this, [this, i] { PickSlot(i); });
    slots_[std::size_t(i)] = slot;
    auto* label = new QLabel(this);
    label->setObjectName(QString("Label%1").arg(i + 3));
    // Each label sits 2 pixels under its slot's picture and has the slot's width.
    label->setGeometry(kSlotX[i], kSlotY + kPickerSlotSize + 2, kPickerSlotSize, kLabelHeight);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    slotLabels_[std::size_t(i)] = label;
  }
  candidateScrollBar_ = Named(new QScrollBar(Qt::Horizontal, this), "ScrollBar1", "Candidates");
  candidateScrollBar_->setGeometry(0, kClientHeight - 18, kClientWidth, 18);
  // The range stays empty until a picker opens. A page step equal to the slot count moves a full
  // strip per page click.
  candidateScrollBar_->setRange(0, 0);
  candidateScrollBar_->setPageStep(kPickerSlots);
  connect(candidateScrollBar_, &QScrollBar::valueChanged, this, [this](int position) {
    // The picker is moved first, so DrawSlots reads the new position.
    ScrollPicker(picker_, position);
    DrawSlots();
  });
  // Drawn once at construction, so the count label and slots show the empty picker from the start.
  DrawSlots();
}

void TCellPickerWindow::MouseUp(QPoint position, Qt::MouseButton) {
  // Any button's release opens the picker; the button argument is ignored.
  OpenAt(MosaicPointOfView(state_, TPoint{position.x(), position.y()}));
}

bool TCellPickerWindow::OpenAt(TPoint mosaicPoint) {
  const TCellLocation cell = OpenPicker(state_, picker_, mosaicPoint);
  // A point that hits no cell leaves the window as it was and returns false.
  if (!cell.Valid()) return false;
  // Beside the cell, which stays in sight while its candidates are compared with it.
  const TRect bounds =
      state_.CurrentProject.Layers[std::size_t(cell.Layer)].Cells[std::size_t(cell.Index)].Bounds;
  // The cell's mosaic bounds are converted to view coordinates, then to a screen rectangle, for
  // the window to sit beside.
  MoveBeside(*this, host_.ViewRectOnScreen(ViewRectOfMosaicRect(state_, bounds)));
  {
    // Blocked so that resetting the range and value does not call ScrollPicker; the slots are
    // drawn explicitly below.
    const QSignalBlocker quiet(candidateScrollBar_);
    candidateScrollBar_->setRange(0, PickerScrollMaximum(picker_.CandidateList.Count));
    candidateScrollBar_->setValue(0);
  }
  DrawSlots();
  show();
  raise();
  return true;
}

void TCellPickerWindow::Forget() {
  // A fresh picker drops both the candidates and the chosen cell.
  picker_ = TCellPicker();
  {
    const QSignalBlocker quiet(candidateScrollBar_);
    candidateScrollBar_->setRange(0, 0);
  }
  DrawSlots();
  hide();
}

void TCellPickerWindow::PickSlot(int slot) {
  const std::int32_t candidate = SlotCandidate(picker_, slot);
  // An empty slot (a negative candidate) or a running job makes the press do nothing.
  if (candidate < 0 || host_.RefuseDuringJob()) return;
  TCellEdit edit = PickCandidate(state_, picker_, candidate, host_.StatusPanels());
  // An empty edit means nothing changed, so the host is not told.
  if (edit.Empty()) return;
  host_.CellEdited(std::move(edit));
  // Shown after the edit is reported, since PickCandidate wrote into the host's status panels.
  host_.ShowStatusPanels();
  host_.RefreshView();
}

void TCellPickerWindow::DrawSlots() {
  const std::int32_t count = picker_.CandidateList.Count;
  totalCountLabel_->setText(Q(TotalCountText(count)));
  totalCountLabel_->setAccessibleName(totalCountLabel_->text());
  for (int i = 0; i < kPickerSlots; ++i) {
    const TPickerSlot shown = DrawPickerSlot(state_, picker_, i);
    QPushButton* slot = slots_[std::size_t(i)];
    slot->setIcon(QIcon(Pixmap(shown.Picture)));
    // Empty slots are disabled, and PickSlot also checks for a negative candidate.
    slot->setEnabled(shown.Candidate >= 0);
    const QString label = Q(shown.Label);
    slotLabels_[std::size_t(i)]->setText(label);
    slotLabels_[std::size_t(i)]->setAccessibleName(label);
    // A screen reader names the candidate a press would pick.
    slot->setAccessibleName(shown.Candidate < 0
                                ? QString("Empty slot %1").arg(i + 1)
                                : QString("Candidate %1, %2").arg(shown.Candidate + 1).arg(label));
    slot->setToolTip(shown.Candidate < 0 ? QString() : label);
  }
}

}  // namespace tessaro::ui
