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
  if (const std::optional<QColor> c = dialogs_.Colour(this, "cldlg", colour_)) {
    colour_ = *c;
    ShowSwatch(this, colour_);
  }
}

TRandomLevelRow::TRandomLevelRow(QWidget* parent) {
  tbrandom = Named(new QSlider(Qt::Horizontal, parent), "tbrandom",
                   "Randomize Level      Low <- -> High");
  tbrandom->setRange(1, 100);
  tbrandom->setValue(10);
  lbrandom = NamedLabel(parent, "lbrandom", "10");
  QObject::connect(tbrandom, &QSlider::valueChanged, lbrandom,
                   [label = lbrandom](int v) { label->setText(QString::number(v)); });
  addWidget(tbrandom);
  addWidget(lbrandom);
}

int TRandomLevelRow::Value() const { return tbrandom->value(); }

}  // namespace tessaro::ui
