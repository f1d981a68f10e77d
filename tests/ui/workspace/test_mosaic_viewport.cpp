// The viewport alone, over a plain page: the right-button drag and the wheel scroll
// it, Ctrl+wheel zooms about the mouse, the other buttons go out by signals for the
// cell tools, and its zoom commands are its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "engine/view_transform.h"
#include "library/app_state.h"
#include "ui/widgets/job_runner.h"
#include "ui/workspace/mosaic_viewport.h"

namespace tessaro {
namespace {

using ui::TMosaicViewport;

class MosaicViewportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.OutputBitmap.SetSize(2000, 1500);
    viewport_.resize(400, 300);
    viewport_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewport_));
    viewport_.SetScrollRanges(2000, 1500);
    view_ = viewport_.findChild<QWidget*>("dd1");
    ASSERT_NE(view_, nullptr);
    // The tests' positions are device pixels of a screen of one.
    ASSERT_EQ(view_->devicePixelRatioF(), 1.0);
  }
  TPoint Origin() const { return TPoint{state_.ViewOriginX, state_.ViewOriginY}; }
  void Wheel(QPoint angle, Qt::KeyboardModifiers modifiers, QPoint at = QPoint(50, 50)) {
    QWheelEvent event(at, view_->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_, &event);
  }

  TAppState state_;
  ui::TJobRunner jobs_{state_, ui::TJobStart::AtOnce};
  TMosaicViewport viewport_{state_, jobs_};
  QWidget* view_ = nullptr;
};

TEST_F(MosaicViewportTest, TheRightButtonDragsThePageAndTheOthersGoToTheTools) {
  QSignalSpy pressed(&viewport_, &TMosaicViewport::mousePressed);
  QSignalSpy released(&viewport_, &TMosaicViewport::mouseReleased);
  viewport_.ScrollTo(500, 400);
  ASSERT_EQ(Origin(), (TPoint{500, 400}));
  // The page follows the mouse: dragged 60 right and 30 up, the view looks further left
  // and further down.
  QTest::mousePress(view_, Qt::RightButton, {}, QPoint(100, 100));
  QTest::mouseRelease(view_, Qt::RightButton, {}, QPoint(160, 70));
  EXPECT_EQ(Origin(), (TPoint{440, 430}));
  EXPECT_EQ(pressed.count(), 0);
  EXPECT_EQ(released.count(), 0);
  EXPECT_EQ(viewport_.findChild<QWidget*>("MMHScroll")->property("value").toInt(), 440);

  QTest::mouseClick(view_, Qt::LeftButton, {}, QPoint(30, 40));
  ASSERT_EQ(pressed.count(), 1);
  ASSERT_EQ(released.count(), 1);
  EXPECT_EQ(released.at(0).at(0).toPoint(), QPoint(30, 40));
  EXPECT_EQ(Origin(), (TPoint{440, 430}));

  // A drag beyond the page's edge stops at it.
  viewport_.ScrollTo(30, 20);
  QTest::mousePress(view_, Qt::RightButton, {}, QPoint(100, 100));
  QTest::mouseRelease(view_, Qt::RightButton, {}, QPoint(200, 200));
  EXPECT_EQ(Origin(), (TPoint{0, 0}));
}

// A notch moves the view the same distance on the screen at every zoom; Shift turns it
// across; Ctrl zooms a step about the point under the mouse.
TEST_F(MosaicViewportTest, TheWheelScrollsAndCtrlWheelZoomsAboutTheMouse) {
  const int notch = 20 * QApplication::wheelScrollLines();
  viewport_.ScrollTo(500, 400);
  Wheel(QPoint(0, -120), Qt::NoModifier);
  EXPECT_EQ(Origin(), (TPoint{500, 400 + notch}));
  Wheel(QPoint(0, 120), Qt::ShiftModifier);
  EXPECT_EQ(Origin(), (TPoint{500 - notch, 400 + notch}));

  QSignalSpy zoomed(&viewport_, &TMosaicViewport::zoomChanged);
  const TPoint before = Origin();
  Wheel(QPoint(0, 120), Qt::ControlModifier, QPoint(100, 80));
  const double scale = ZoomInStep(1);
  ASSERT_EQ(zoomed.count(), 1);
  EXPECT_EQ(zoomed.at(0).at(0).toDouble(), scale);
  EXPECT_EQ(state_.ViewScale, scale);
  EXPECT_EQ(Origin(), ZoomedOrigin(TPoint{100, 80}, before, 1, scale, viewport_.ViewPixels().width(),
                                   viewport_.ViewPixels().height(), 2000, 1500));
  // At twice the size a notch is half as many page pixels.
  Wheel(QPoint(0, -120), Qt::NoModifier);
  EXPECT_EQ(state_.ViewOriginY - ZoomedOrigin(TPoint{100, 80}, before, 1, scale,
                                              viewport_.ViewPixels().width(),
                                              viewport_.ViewPixels().height(), 2000, 1500).Y,
            int(notch / scale));
}

TEST_F(MosaicViewportTest, ItsZoomCommandsAreItsOwn) {
  const QList<QAction*>& zoom = viewport_.ZoomActions();
  ASSERT_EQ(zoom.size(), 4);
  const char* names[] = {"acZoomIn", "acZoomOut", "acZoomFit", "acZoomActual"};
  const char* texts[] = {"Zoom &In", "Zoom &Out", "&Fit to Window", "&Actual Size (100%)"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(zoom[i]->objectName(), names[i]);
    EXPECT_EQ(zoom[i]->text(), texts[i]);
  }
  EXPECT_EQ(zoom[2]->shortcut(), QKeySequence(Qt::Key_F));
  EXPECT_EQ(zoom[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));

  zoom[2]->trigger();  // the whole page in the view
  const QSize view = viewport_.ViewPixels();
  EXPECT_EQ(state_.ViewScale, FitViewScale(view.width(), view.height(), 2000, 1500));
  EXPECT_EQ(Origin(), (TPoint{0, 0}));
  zoom[3]->trigger();
  EXPECT_EQ(state_.ViewScale, 1.0);
  zoom[0]->trigger();
  EXPECT_EQ(state_.ViewScale, ZoomInStep(1));
  zoom[1]->trigger();
  EXPECT_EQ(state_.ViewScale, 1.0);
}

}  // namespace
}  // namespace tessaro
