// The zoomable view through the windows: the keys, Ctrl+wheel and the View menu change
// the scale, the cell tools hit and frame the cell under the mouse at every zoom, fit
// shows the whole page, and the overview moves the view where it is clicked.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "engine/cell_hit_test.h"
#include "engine/view_transform.h"
#include "library/app_state.h"
#include "ui/workspace/overview_window.h"
#include "ui/workspace/render_monitor.h"
#include "desktop_fixture.h"

namespace tessaro {
namespace {

using ui_testing::Find;

// The fixture's mosaic, drawn: 64 x 48 pixels, 4 x 3 cells of 16, cell i at column
// i mod 4, row i div 4.
class ViewZoomTest : public ui_testing::TDesktopTest {
 protected:
  void SetUp() override {
    TDesktopTest::SetUp();
    fixture_.NewProjectState();
    ShowForm();
    LoadAndRender();
    ASSERT_TRUE(desktop_->Jobs().LastResult().Finished);
    desktop_->Overview().hide();
    desktop_->Monitor().hide();
    for (int tries = 0; tries < 100 && QApplication::activeWindow() != &Form(); ++tries) {
      Form().activateWindow();
      QTest::qWait(10);
    }
    ASSERT_EQ(QApplication::activeWindow(), &Form());
  }
  QWidget* View() { return Find<QWidget>(Form(), "dd1"); }
  void Key(int key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(View(), Qt::Key(key), modifiers); }
  void CtrlWheel(QPoint at, int dy) {
    QWheelEvent e(QPointF(at), View()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, dy),
                  Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &e);
  }
  void Click(QPoint at) {
    QTest::mouseClick(View(), Qt::LeftButton, {}, at);
  }
  QString Zoom() { return Find<QLabel>(Form(), "lbzoom")->text(); }
  // A big page of a pattern that tells positions apart.
  void BigPage() {
    TBitmap32& out = State().OutputBitmap;
    out.SetSize(3000, 2000);
    for (int y = 0; y < 2000; ++y)
      for (int x = 0; x < 3000; ++x) out.SetPixel(x, y, Color32(x % 256, y % 256, (x / 256) * 20));
    Form().Viewport().SetScrollRanges(3000, 2000);
    Form().RefreshView();
  }
};

TEST_F(ViewZoomTest, KeysMenuAndButtonsChangeTheScale) {
  EXPECT_EQ(Zoom(), "100 %");
  Key(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(State().ViewScale, 1.5);
  Key(Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(State().ViewScale, 2);
  EXPECT_EQ(Zoom(), "200 %");
  Key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(State().ViewScale, 1.5);
  Key(Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(State().ViewScale, 1);
  Find<QToolButton>(Form(), "btzoomout")->click();
  EXPECT_DOUBLE_EQ(State().ViewScale, 2.0 / 3);
  Find<QToolButton>(Form(), "btzoomactual")->click();
  EXPECT_DOUBLE_EQ(State().ViewScale, 1);
  // The View menu holds the four, between Edit and Tools.
  QStringList menus;
  for (QAction* a : Form().menuBar()->actions()) menus << a->menu()->objectName();
  EXPECT_EQ(menus.indexOf("mnView"), menus.indexOf("mnEdit") + 1) << menus.join(",").toStdString();
  EXPECT_EQ(menus.indexOf("mnView") + 1, menus.indexOf("mnTools"));
  QMenu* view = Find<QMenu>(Form(), "mnView");
  QStringList items;
  for (QAction* a : view->actions()) items << a->objectName();
  EXPECT_EQ(items, QStringList({"acZoomIn", "acZoomOut", "acZoomFit", "acZoomActual"}));
  for (const char* name : {"btzoomin", "btzoomout", "btzoomfit", "btzoomactual"})
    EXPECT_FALSE(Find<QToolButton>(Form(), name)->accessibleName().isEmpty()) << name;
}

// Fit shows the whole page as large as the view allows; the page's far corner is drawn
// where the scale puts it.
TEST_F(ViewZoomTest, FitMakesThePageFitTheView) {
  const QSize view = Form().Viewport().ViewPixels();
  Key(Qt::Key_F, Qt::NoModifier);
  const double scale = State().ViewScale;
  EXPECT_DOUBLE_EQ(scale, FitViewScale(view.width(), view.height(), 64, 48));
  EXPECT_GT(scale, 2);
  EXPECT_LE(64 * scale, view.width() + 1e-9);
  EXPECT_LE(48 * scale, view.height() + 1e-9);
  EXPECT_TRUE(64 * scale > view.width() - 1 || 48 * scale > view.height() - 1);
  EXPECT_EQ(State().VisibleRect, (TRect{0, 0, 64, 48}));
  const QImage shown = ui_testing::GrabView(*desktop_);
  const int far = int(48 * scale) - 3;
  EXPECT_EQ(shown.pixel(int(64 * scale) - 3, far), ui_testing::Rgb(State().OutputBitmap, 63, 47));
  EXPECT_EQ(shown.pixel(int(64 * scale) + 2, 5), qRgb(255, 255, 255));  // white beyond

  // A page larger than the view is reduced to fit.
  BigPage();
  Act("acZoomFit")->trigger();
  EXPECT_LT(State().ViewScale, 1);
  EXPECT_EQ(State().VisibleRect, (TRect{0, 0, 3000, 2000}));
  EXPECT_EQ(State().ViewOriginX, 0);
}

// Ctrl+wheel zooms about the point under the mouse: it shows the same page pixel after.
TEST_F(ViewZoomTest, CtrlWheelKeepsThePointUnderTheMouse) {
  BigPage();
  Find<QScrollBar>(Form(), "MMHScroll")->setValue(500);
  Find<QScrollBar>(Form(), "MMVScroll")->setValue(400);
  const QPoint at(100, 80);
  const TPoint before = MosaicPointOfView(State(), TPoint{at.x(), at.y()});
  ASSERT_EQ(before, (TPoint{600, 480}));
  CtrlWheel(at, 120);
  EXPECT_DOUBLE_EQ(State().ViewScale, 1.5);
  TPoint after = MosaicPointOfView(State(), TPoint{at.x(), at.y()});
  EXPECT_LE(std::abs(after.X - before.X), 1);
  EXPECT_LE(std::abs(after.Y - before.Y), 1);
  EXPECT_EQ(Find<QScrollBar>(Form(), "MMHScroll")->value(), State().ViewOriginX);
  CtrlWheel(at, -240);  // two notches out: 1 then 2/3
  EXPECT_DOUBLE_EQ(State().ViewScale, 1);
  after = MosaicPointOfView(State(), TPoint{at.x(), at.y()});
  EXPECT_LE(std::abs(after.X - before.X), 1);
  EXPECT_LE(std::abs(after.Y - before.Y), 1);
  // What the view shows there is that page pixel.
  EXPECT_EQ(ui_testing::GrabView(*desktop_).pixel(at), ui_testing::Rgb(State().OutputBitmap, after.X, after.Y));
}

// The Cell Info tool selects the cell under the mouse and frames it where it is drawn,
// zoomed in and out.
TEST_F(ViewZoomTest, TheCellUnderTheMouseIsHitAndFramedAtEveryZoom) {
  struct Case {
    double scale;
    QPoint click;
    const char* position;  // status panel 0 of the cell hit
    int cell;
  } cases[] = {
      {2, QPoint(2 * 16 + 5, 2 * 16 + 5), "Cell Position: x16 y16", 5},
      {2, QPoint(2 * 48 + 31, 2 * 32 + 1), "Cell Position: x48 y32", 11},
      {0.5, QPoint(8 + 2, 2), "Cell Position: x16 y0", 1},
      {0.5, QPoint(24 + 1, 16 + 7), "Cell Position: x48 y32", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Form().Viewport().SetViewScale(c.scale, QPoint(0, 0));
    ASSERT_DOUBLE_EQ(State().ViewScale, c.scale);
    Click(c.click);
    EXPECT_EQ(Find<QLabel>(Form(), "STbarPanel0")->text(), c.position);
    const TMosaicCell& cell = State().CurrentProject.Layers[1].Cells[std::size_t(c.cell)];
    EXPECT_EQ(cell.Selected, 1);
    // The lime frame lies on the cell's edge as the view draws it.
    const TRect frame = ViewRectOfMosaicRect(State(), cell.Bounds);
    const QImage shown = ui_testing::GrabView(*desktop_);
    int lime = 0;
    for (int x = frame.Left; x < frame.Right; ++x) lime += shown.pixel(x, frame.Top) == qRgb(0, 255, 0);
    EXPECT_GT(lime, 0) << frame.Left << "," << frame.Top;
  }
}

// A click on the overview centres the view on that point of the page; a drag follows.
TEST_F(ViewZoomTest, TheOverviewMovesTheViewWhenClickedOrDragged) {
  BigPage();
  Act("acOverview")->trigger();
  ui::TOverviewWindow& overview = desktop_->Overview();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&overview));
  QWidget* image = Find<QWidget>(overview, "Image1");
  const double s = double(overview.Picture().Width()) / 3000;
  ASSERT_GT(s, 0);
  const QSize view = Form().Viewport().ViewPixels();
  auto expectCentredOn = [&](int x, int y) {
    const TPoint expected = CentredOrigin(TPoint{x, y}, 1, view.width(), view.height(), 3000, 2000);
    EXPECT_NEAR(State().ViewOriginX, expected.X, 1 / s + 1);
    EXPECT_NEAR(State().ViewOriginY, expected.Y, 1 / s + 1);
  };
  QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(int(1500 * s), int(1000 * s)));
  expectCentredOn(1500, 1000);
  EXPECT_EQ(Find<QScrollBar>(Form(), "MMHScroll")->value(), State().ViewOriginX);
  EXPECT_EQ(ui_testing::GrabView(*desktop_).pixel(0, 0),
            ui_testing::Rgb(State().OutputBitmap, State().ViewOriginX, State().ViewOriginY));

  const QPoint to(int(2000 * s), int(1200 * s));
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(int(1000 * s), int(600 * s)));
  QMouseEvent move(QEvent::MouseMove, QPointF(to), image->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(image, &move);
  expectCentredOn(2000, 1200);
  QTest::mouseRelease(image, Qt::LeftButton, {}, to);
}

}  // namespace
}  // namespace tessaro
