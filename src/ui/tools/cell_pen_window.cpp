/*
 * Builds the non-modal Tile Pen window and drives the pen functions from it. The list shows
 * pen_.RenderCellImgList as filled by FillPenList, and choosing a line stores it in pen_.Selected
 * and asks SelectPenPicture for the preview to show. As a view tool, MouseDown starts a TCellEdit,
 * left-button moves paint cells into it, and MouseUp paints the final point and hands the whole
 * edit to the host in one CellEdited call. stroking_ tracks whether a left press began the current
 * stroke.
 */
#include "ui/tools/cell_pen_window.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include "engine/cell_hit_test.h"
#include "library/app_state.h"
#include "ui/widgets/bitmap_view.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

namespace {

constexpr int kClientWidth = 369, kClientHeight = 303;

}  // namespace

TCellPenWindow::TCellPenWindow(TAppState& state, IViewToolHost& host, QWidget* parent)
    : QDialog(parent), state_(state), host_(host) {
  setObjectName("fpentile");
  setWindowTitle("Tile Pen");
  // Above the main window, its parent, and below the questions any window asks.
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
  setModal(false);
  setFixedSize(kClientWidth, kClientHeight);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 8, 8, 8);
  auto* countCaption = new QLabel("Tile Count : ", this);
  pictureCountLabel_ = NamedLabel(this, "lbtc", "0");
  pictureCountLabel_->setAccessibleName("Tile Count : 0");
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(countCaption);
  countRow->addWidget(pictureCountLabel_);
  countRow->addStretch(1);
  grid->addLayout(countRow, 0, 0, 1, 2);
  pictureList_ = Named(new QListWidget(this), "RenderCellImgList", "Pictures of the project");
  // Paths are long; their ends (the file names) tell pictures apart.
  pictureList_->setTextElideMode(Qt::ElideLeft);
  pictureList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pictureList_->setUniformItemSizes(true);
  grid->addWidget(pictureList_, 1, 0, 2, 1);
  penPreview_ = PreviewLabel(this, "cellpicov", kPenPreviewSize, kPenPreviewSize);
  penPreview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  penPreview_->setAccessibleName("Pen picture");
  grid->addWidget(penPreview_, 1, 1, Qt::AlignTop);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(2, 1);
  connect(pictureList_, &QListWidget::currentRowChanged, this, &TCellPenWindow::SelectLine);
}

void TCellPenWindow::ShowList() {
  // Blocked so that clearing and refilling the list does not emit currentRowChanged and re-select
  // through SelectLine; ShowSelection shows the selection separately.
  const QSignalBlocker quiet(pictureList_);
  pictureList_->clear();
  for (const std::string& path : pen_.RenderCellImgList) {
    auto* item = new QListWidgetItem(Q(path), pictureList_);
    item->setToolTip(Q(path));
  }
  // An index outside the list, such as -1, leaves the list with no current row.
  pictureList_->setCurrentRow(pen_.Selected);
  pictureCountLabel_->setText(QString::number(pictureList_->count()));
  pictureCountLabel_->setAccessibleName("Tile Count : " + pictureCountLabel_->text());
}

void TCellPenWindow::ShowSelection(const TPenSelection& selection) {
  // An unchanged selection keeps the old preview and accessible name.
  if (!selection.Changed) return;
  penPreview_->setPixmap(Pixmap(selection.Preview));
  const int line = pen_.Selected;
  // The name gets the file part of the chosen path, or nothing after the colon when Selected lies
  // outside the list.
  penPreview_->setAccessibleName(
      "Pen picture: " +
      (line >= 0 && line < int(pen_.RenderCellImgList.size())
           ? QFileInfo(Q(pen_.RenderCellImgList[std::size_t(line)])).fileName()
           : QString()));
}

void TCellPenWindow::FillList() {
  const TPenSelection selection = FillPenList(state_, pen_);
  ShowList();
  ShowSelection(selection);
}

void TCellPenWindow::SelectLine(int line) {
  pen_.Selected = line;
  ShowSelection(SelectPenPicture(state_, pen_));
}

void TCellPenWindow::OpenPen() {
  // The list is filled only while PenListFilled is false; otherwise the existing list is reused.
  if (!pen_.PenListFilled) FillList();
  show();
  raise();
  // The state's pen picture index decides the line, not the list's current row. The row is set
  // under a blocker so that only the explicit SelectLine below runs.
  const int line = state_.PenPictureIndex;
  {
    const QSignalBlocker quiet(pictureList_);
    pictureList_->setCurrentRow(line);
  }
  SelectLine(line);
}

void TCellPenWindow::Paint(QPoint position) {
  // The view is refreshed only when the point maps to a cell that was actually painted.
  if (PaintCell(state_, stroke_, MosaicPointOfView(state_, TPoint{position.x(), position.y()}))
          .Valid())
    host_.RefreshView();
}

void TCellPenWindow::MouseDown(QPoint, Qt::MouseButton button) {
  // Other buttons never start a stroke.
  if (button != Qt::LeftButton) return;
  stroke_ = BeginPenStroke(state_);
  stroking_ = true;
}

void TCellPenWindow::MouseMove(QPoint position, Qt::MouseButtons buttons) {
  // Moves paint only during a stroke that a left press began, so hovering or dragging with another
  // button does nothing.
  if (stroking_ && (buttons & Qt::LeftButton)) Paint(position);
}

void TCellPenWindow::MouseUp(QPoint position, Qt::MouseButton button) {
  if (button != Qt::LeftButton && button != Qt::MiddleButton) return;
  // A middle release, or a left release without a matching press, begins a stroke here, so the
  // single cell under the pointer is still painted and recorded.
  if (!stroking_) stroke_ = BeginPenStroke(state_);
  Paint(position);
  stroking_ = false;
  // The stroke is moved out and stroke_ is reset, so the next stroke starts empty instead of from
  // a moved-from edit.
  TCellEdit stroke = std::move(stroke_);
  stroke_ = TCellEdit();
  host_.CellEdited(std::move(stroke));
}

}  // namespace tessaro::ui
