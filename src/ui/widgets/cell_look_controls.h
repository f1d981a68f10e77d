// The controls the Beginner, Advanced and tile options pages share: the cell border colour
// swatch and the randomize level slider with its read-out.
#pragma once

#include <QColor>
#include <QHBoxLayout>
#include <QPushButton>

class QLabel;
class QSlider;

namespace tessaro::ui {

class IDialogs;

// "Cell Border Color": shows the colour; a click asks for another through "cldlg".
class TBorderColourButton final : public QPushButton {
  Q_OBJECT

 public:
  TBorderColourButton(IDialogs& dialogs, QWidget* parent,
                      const QString& caption = QStringLiteral("Cell Border Color"));
  QColor Colour() const { return colour_; }
  void PickColour();

 private:
  IDialogs& dialogs_;
  QColor colour_ = Qt::white;
};

// "Randomize Level      Low <- -> High": 1..100, starting at 10, its value beside it.
class TRandomLevelRow final : public QHBoxLayout {
 public:
  explicit TRandomLevelRow(QWidget* parent);
  int Value() const;

 private:
  QSlider* levelSlider_;
  QLabel* levelLabel_;
};

}  // namespace tessaro::ui
