// The overview: the whole current page reduced, with a frame around the part the
// main view shows. Stays on top; redrawn when shown, resized, when "Indicator" is
// clicked, after the indicator colour changes, and on every refresh of the view.
#pragma once

#include <QDialog>
#include <QColor>

#include "image/bitmap32.h"

class QCheckBox;
class QPushButton;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TOverviewImage;

class TOverviewWindow final : public QDialog {
  Q_OBJECT

 public:
  TOverviewWindow(TAppState& state, IDialogs& dialogs, QWidget* parent = nullptr);

  void DrawOverview();
  QColor IndicatorColour() const { return indicatorColour_; }
  // The picture shown, in its own pixels.
  const TBitmap32& Picture() const { return picture_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ChangeIndicatorColour();

  TAppState& state_;
  IDialogs& dialogs_;
  QColor indicatorColour_ = Qt::black;
  TBitmap32 picture_;
  QCheckBox* cbindicator;
  QPushButton* btcolor;
  TOverviewImage* image_;
};

}  // namespace tessaro::ui
