/*
 * Draws a reduced copy of the current page, with a frame around the part the main view shows, and
 * turns clicks on it into requests to centre the main view. TOverviewImage paints the window's
 * picture_ one pixel per device pixel and passes left-button presses and drags to PictureClicked.
 * PictureClicked maps the point back through the same layout DrawOverview uses and emits
 * viewCentreRequested. Both return at once while the job runner's worker holds the state, so the
 * page is read only between jobs.
 */
#include "ui/workspace/overview_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/app_state.h"
#include "panels/workspace_view.h"
#include "ui/widgets/bitmap_view.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/job_runner.h"
#include "ui/widgets/place_beside.h"

namespace tessaro::ui {

// Shows the overview picture at its top-left corner, one picture pixel per device pixel;
// the left button, pressed or dragged, moves the main view there.
class TOverviewImage final : public QWidget {
 public:
  // picture_ is the window's own member, held here by reference; the image is a child of the
  // window.
  TOverviewImage(const TBitmap32& picture, TOverviewWindow& window)
      : QWidget(&window), picture_(picture), window_(window) {
    setCursor(Qt::PointingHandCursor);
  }

  // The widget's logical size times the device pixel ratio, truncated: 300 x 280 at ratio 1.5
  // gives 450 x 420. The window lays the overview out in this size, so the picture's pixels match
  // device pixels.
  QSize DevicePixels() const {
    const qreal dpr = devicePixelRatioF();
    return QSize(int(width() * dpr), int(height() * dpr));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // Before the first DrawOverview the picture is empty and only the background shows.
    if (picture_.Empty()) return;
    QImage image = BitmapView(picture_);
    // With the ratio set, each image pixel covers one device pixel: a 450-pixel-wide picture at
    // ratio 1.5 spans 300 logical pixels.
    image.setDevicePixelRatio(devicePixelRatioF());
    painter.drawImage(QPointF(0, 0), image);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) window_.PictureClicked(DevicePosition(event));
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Dragging with the left button held keeps moving the main view, as a press does.
    if (event->buttons() & Qt::LeftButton) window_.PictureClicked(DevicePosition(event));
  }

 private:
  // Same device-pixel space as DevicePixels, so the position matches the layout the picture was
  // drawn with.
  QPoint DevicePosition(const QMouseEvent* event) const {
    const qreal dpr = devicePixelRatioF();
    return QPoint(int(event->position().x() * dpr), int(event->position().y() * dpr));
  }
  const TBitmap32& picture_;
  TOverviewWindow& window_;
};

TOverviewWindow::TOverviewWindow(TAppState& state, IDialogs& dialogs, const TJobRunner& jobs,
                                 QWidget* parent)
    : QDialog(parent, Qt::Tool), state_(state), dialogs_(dialogs), jobs_(jobs) {
  setObjectName("foverview");
  setWindowTitle("OverView");
  resize(315, 323);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* indicatorBar = new QWidget(this);
  indicatorBar->setObjectName("Panel1");
  auto* row = new QHBoxLayout(indicatorBar);
  row->setContentsMargins(6, 4, 6, 4);
  indicatorCheck_ = new QCheckBox("Indicator", indicatorBar);
  indicatorCheck_->setObjectName("cbindicator");
  // The frame is drawn from the start.
  indicatorCheck_->setChecked(true);
  indicatorColourButton_ = new QPushButton("change indicator color", indicatorBar);
  indicatorColourButton_->setObjectName("btcolor");
  row->addWidget(indicatorCheck_);
  row->addStretch(1);
  row->addWidget(indicatorColourButton_);
  column->addWidget(indicatorBar);
  image_ = new TOverviewImage(picture_, *this);
  image_->setObjectName("Image1");
  image_->setAccessibleName("Overview");
  column->addWidget(image_, 1);

  // clicked fires on the user's click, not on setChecked, so only a click redraws.
  connect(indicatorCheck_, &QCheckBox::clicked, this, &TOverviewWindow::DrawOverview);
  connect(indicatorColourButton_, &QPushButton::clicked, this,
          &TOverviewWindow::ChangeIndicatorColour);
}

// Builds the layout from the image's device size, the page size and the main view's VisibleRect,
// writes the new picture into picture_, then schedules a paint.
void TOverviewWindow::DrawOverview() {
  if (jobs_.WorkerHoldsState()) return;
  const QSize client = image_->DevicePixels();
  const TBitmap32& page = state_.OutputBitmap;
  const TOverviewLayout layout =
      OverviewLayoutOf(client.width(), client.height(), page.Width(), page.Height(),
                       state_.VisibleRect);
  const QColor colour = indicatorColour_;
  // The colour's red, green and blue (each 0–255) become the frame colour; its alpha is not passed
  // on.
  DrawOverviewPicture(page, layout, indicatorCheck_->isChecked(),
                      Color32(std::uint8_t(colour.red()), std::uint8_t(colour.green()),
                              std::uint8_t(colour.blue())),
                      picture_);
  image_->update();
}

void TOverviewWindow::RedrawIfShown() {
  if (isVisible()) DrawOverview();
}

void TOverviewWindow::OpenBeside(const QRect& area) {
  // Only a hidden window is placed, so one the user moved stays where it is.
  if (!isVisible()) MoveBeside(*this, area);
  show();
  raise();
  // show() on a window already on show sends no showEvent, so the drawing is done here as well.
  DrawOverview();
}

void TOverviewWindow::PictureClicked(QPoint devicePosition) {
  if (jobs_.WorkerHoldsState()) return;
  const QSize client = image_->DevicePixels();
  const TBitmap32& page = state_.OutputBitmap;
  const TOverviewLayout layout = OverviewLayoutOf(client.width(), client.height(), page.Width(),
                                                  page.Height(), state_.VisibleRect);
  // A layout without a positive scale cannot map a point back to the page, so nothing is
  // requested.
  if (layout.Scale <= 0) return;
  const TPoint at = BitmapPointOfOverview(layout, TPoint{devicePosition.x(), devicePosition.y()},
                                          page.Width(), page.Height());
  emit viewCentreRequested(at.X, at.Y);
}

void TOverviewWindow::ChangeIndicatorColour() {
  const std::optional<QColor> chosen = dialogs_.Colour(this, "cldlg", indicatorColour_);
  // No colour chosen leaves the old one and draws nothing.
  if (!chosen) return;
  indicatorColour_ = *chosen;
  DrawOverview();
}

void TOverviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The client size changed, so the layout and the picture are made anew.
  DrawOverview();
}

void TOverviewWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  DrawOverview();
}

}  // namespace tessaro::ui
