/*
 * Builds the Advance Control page: an enable box plus kRotationBoxCount angle boxes laid out four
 * to a row. Each angle box is enabled only while the enable box is checked. Fill copies every
 * box's checked state into TTileControls.
 */
#include "ui/tile/tile_rotation_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

namespace {
constexpr int kAngleColumns = 4;
}  // namespace

TTileRotationPage::TTileRotationPage(QWidget* parent) : QWidget(parent) {
  setObjectName("tsadvancecontrol");
  auto* column = new QVBoxLayout(this);
  auto* group = new QGroupBox("Cell Rotate ( It will be 10 times slower to done a mosaic)", this);
  auto* grid = new QGridLayout(group);
  const TTileControls start;
  rotateBox_ = Check(group, "cbrotate", "Enable Cell Rotate", start.AllowRotation);
  grid->addWidget(rotateBox_, 0, 0, 1, kAngleColumns);
  // Boxes are numbered from 1, so slot 0 of angles_ and slot 0 of RotationBoxes are never touched
  // here.
  for (int k = 1; k <= kRotationBoxCount; ++k) {
    const QString caption = Q(RotationBoxCaption(k));
    const QByteArray name = "cbangle" + QByteArray::number(k);
    QCheckBox* box = Check(group, name.constData(), caption, start.RotationBoxes[std::size_t(k)]);
    box->setEnabled(start.AllowRotation);
    // Toggling the enable box only enables or disables the angle boxes and keeps their checks, so
    // Fill still reports the chosen angles while rotation is off.
    connect(rotateBox_, &QCheckBox::toggled, box, &QCheckBox::setEnabled);
    // Angle boxes fill the grid from row 1 on, four to a row; for example, box 5 lands at row 2,
    // column 0.
    grid->addWidget(box, 1 + (k - 1) / kAngleColumns, (k - 1) % kAngleColumns);
    angles_[std::size_t(k)] = box;
  }
  column->addWidget(group);
  column->addStretch(1);
}

void TTileRotationPage::Fill(TTileControls& c) const {
  c.AllowRotation = rotateBox_->isChecked();
  for (int k = 1; k <= kRotationBoxCount; ++k)
    c.RotationBoxes[std::size_t(k)] = angles_[std::size_t(k)]->isChecked();
}

}  // namespace tessaro::ui
