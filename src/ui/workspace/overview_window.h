// The overview: the whole current page reduced, with a frame around the part the
// main view shows. Redrawn when shown, resized, when "Indicator" is clicked, after
// the indicator colour changes, and on every refresh of the view. A click or a drag
// on the picture asks the main view to centre on the point under the mouse.
#pragma once

#include <QDialog>
#include <QColor>

#include <functional>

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
  // Whether the page may be read now (not while a job's worker draws it); until set,
  // always.
  void SetPageReadable(std::function<bool()> readable) { pageReadable_ = std::move(readable); }
  QColor IndicatorColour() const { return indicatorColour_; }
  // The picture shown, in its own pixels.
  const TBitmap32& Picture() const { return picture_; }

 signals:
  // The page point (x, y) the person clicked or dragged to.
  void viewCentreRequested(int x, int y);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ChangeIndicatorColour();
  void PictureClicked(QPoint devicePosition);
  friend class TOverviewImage;

  TAppState& state_;
  IDialogs& dialogs_;
  QColor indicatorColour_ = Qt::black;
  TBitmap32 picture_;
  std::function<bool()> pageReadable_;
  QCheckBox* cbindicator;
  QPushButton* btcolor;
  TOverviewImage* image_;
};

}  // namespace tessaro::ui
