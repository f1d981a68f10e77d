// The overview: the whole current page reduced, with a frame around the part the
// main view shows. Redrawn when shown, resized, when "Indicator" is clicked, after
// the indicator colour changes, and on every refresh of the view. A click or a drag
// on the picture asks the main view to centre on the point under the mouse.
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
class TJobRunner;
class TOverviewImage;

class TOverviewWindow final : public QDialog {
  Q_OBJECT

 public:
  // Reads the page only while no job's worker of jobs draws it.
  TOverviewWindow(TAppState& state, IDialogs& dialogs, const TJobRunner& jobs,
                  QWidget* parent = nullptr);

  void DrawOverview();
  // Drawn again when it is on show (the main view changed).
  void RedrawIfShown();
  // Shown and drawn; one not on show yet opens beside area (the main window's view),
  // or where the screen has no room beside it, over as little of it as can be.
  void OpenBeside(const QRect& area);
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
  const TJobRunner& jobs_;
  QCheckBox* indicatorCheck_;
  QPushButton* indicatorColourButton_;
  TOverviewImage* image_;
};

}  // namespace tessaro::ui
