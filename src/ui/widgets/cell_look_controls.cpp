/*
 * Implements the shared border colour button and the randomize level row. The button shows its
 * colour as a swatch and replaces it with the colour the dialogs service returns. The row is a
 * slider whose label tracks its value.
 */
#include "ui/widgets/cell_look_controls.h"

#include <QLabel>
#include <QSlider>

#include <optional>

#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

TBorderColourButton::TBorderColourButton(IDialogs& dialogs, QWidget* parent,
                                         const QString& caption)
    : QPushButton(parent), dialogs_(dialogs) {
  Named(this, "shbordercolor", caption);
  setFixedSize(48, 20);
  ShowSwatch(this, colour_);
  connect(this, &QPushButton::clicked, this, &TBorderColourButton::PickColour);
}

void TBorderColourButton::PickColour() {
  // An empty optional means the dialog was cancelled; the colour and swatch stay unchanged.
  if (const std::optional<QColor> chosen = dialogs_.Colour(this, "cldlg", colour_)) {
    colour_ = *chosen;
    ShowSwatch(this, colour_);
  }
}

// The slider and label are parented to parent; the layout only arranges them once it is added to
// that widget's layouts.
TRandomLevelRow::TRandomLevelRow(QWidget* parent) {
  levelSlider_ = Named(new QSlider(Qt::Horizontal, parent), "tbrandom",
                       "Randomize Level      Low <- -> High");
  levelSlider_->setRange(1, 100);
  levelSlider_->setValue(10);
  levelLabel_ = NamedLabel(parent, "lbrandom", "10");
  // With the label as context, the connection ends when the label is destroyed.
  QObject::connect(levelSlider_, &QSlider::valueChanged, levelLabel_,
                   [label = levelLabel_](int level) { label->setText(QString::number(level)); });
  addWidget(levelSlider_);
  addWidget(levelLabel_);
}

int TRandomLevelRow::Value() const { return levelSlider_->value(); }

}  // namespace tessaro::ui
