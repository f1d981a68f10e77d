// The cell tools on a rendered mosaic, through the windows: hover and cell
// information in the status bar, fast change, the picture picker, the cell pen, undo
// and redo, saving the edits, the question about unsaved edits, and a mosaic of
// several pages.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <cstring>
#include <string>
#include <vector>

#include "core/project_files.h"
#include "engine/cell_info.h"
#include "library/app_state.h"
#include "render/project_api.h"
#include "render/support_job_fixture.h"
#include "ui/tools/cell_pen_window.h"
#include "ui/workspace/render_monitor.h"
#include "ui/tools/cell_picker_window.h"
#include "ui/workspace/main_window.h"
#include "ui/workspace/overview_window.h"
#include "desktop_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::ReadBytes;
using render_testing::ReadPicture;
using render_testing::TJobGeometry;
using ui::TSaveAnswer;
using ui_testing::Find;

// The fixture's mosaic is 4 x 3 cells of 16 pixels: cell i at column i mod 4, row i div 4.
class CellToolsTest : public ui_testing::TDesktopTest {
 protected:
  using TDesktopTest::TDesktopTest;

  void SetUp() override {
    TDesktopTest::SetUp();
    fixture_.NewProjectState();
    ShowForm();
    LoadAndRender();
    ASSERT_TRUE(desktop_->Jobs().LastResult().Finished);
    ActivateForm();
  }
  // The end of the job shows the overview, which takes the focus: the hover frames
  // show only while the main window is the active one.
  void ActivateForm() {
    desktop_->Overview().hide();
    for (int tries = 0; tries < 100 && QApplication::activeWindow() != &Form(); ++tries) {
      Form().activateWindow();
      QTest::qWait(10);
    }
    ASSERT_EQ(QApplication::activeWindow(), &Form());
  }

  QWidget* View() { return Find<QWidget>(Form(), "dd1"); }
  TMosaicCell& Cell(int index) { return State().CurrentProject.Layers[1].Cells[std::size_t(index)]; }
  QString Panel(int i) {
    return Find<QLabel>(Form(), QString("STbarPanel%1").arg(i).toUtf8().constData())->text();
  }

  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), View()->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(View(), &event);
  }
  void Click(QPoint at) {
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  void Hover(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
  // A left-button drag along a row, in steps smaller than a cell.
  void Drag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int x = from.x(); x <= to.x(); x += 5)
      Mouse(QEvent::MouseMove, QPoint(x, from.y()), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }

  // Whether the view shows OutputBitmap over the area (page pixels), and whether it
  // shows the same there as before.
  bool ViewShowsPage(const TRect& area) {
    const QImage shown = ui_testing::GrabView(*desktop_);
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x)
        if (shown.pixel(x, y) != ui_testing::Rgb(State().OutputBitmap, x, y)) return false;
    return true;
  }
  static bool SameArea(const QImage& a, const QImage& b, const TRect& area) {
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
  }
  // Yellow or lime pixels of the grab on row y between x0 and x1.
  int FramePixels(int x0, int x1, int y, QRgb colour) {
    const QImage shown = ui_testing::GrabView(*desktop_);
    int n = 0;
    for (int x = std::max(x0, 0); x < x1; ++x) n += shown.pixel(x, y) == colour;
    return n;
  }
};

// Every byte of every pixel, alpha included.
::testing::AssertionResult SameBytes(const TBitmap32& a, const TBitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return ::testing::AssertionFailure() << "size differs";
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(a.Width()) * sizeof(TColor32)) != 0)
      return ::testing::AssertionFailure() << "row " << y << " differs";
  return ::testing::AssertionSuccess();
}

// Cell i of the one-page fixture without its outermost pixels, where the view draws
// the hover and selection frames.
TRect Inside(int i) {
  const int x = 16 * (i % 4), y = 16 * (i / 4);
  return TRect{x + 1, y + 1, x + 15, y + 15};
}

const QRgb kYellow = qRgb(255, 255, 0), kLime = qRgb(0, 255, 0);

TEST_F(CellToolsTest, InspectChangePickAndPenThenUndoToTheOriginalPage) {
  const TBitmap32 original = State().OutputBitmap;
  const QImage originalView = ui_testing::GrabView(*desktop_);
  ASSERT_EQ(State().CurrentProject.Layers[1].Cells.size(), 12u);

  // The job filled the pen's list before any button was pressed.
  EXPECT_EQ(Find<QLabel>(desktop_->CellPen(), "lbtc")->text(), "5");
  EXPECT_EQ(Find<QListWidget>(desktop_->CellPen(), "RenderCellImgList")->count(), 5);

  // Hover frames cell 5 in yellow; a click selects it (lime) and fills the panels.
  Hover(QPoint(20, 20));
  EXPECT_EQ(Cell(5).Hovered, 1);
  EXPECT_GT(FramePixels(16, 32, 16, kYellow), 0);
  Click(QPoint(20, 20));
  EXPECT_EQ(Cell(5).Selected, 1);
  EXPECT_GT(FramePixels(16, 32, 16, kLime), 0);
  const TMosaicCell& inspected = Cell(5);
  EXPECT_EQ(Panel(0), "Cell Position: x16 y16");
  EXPECT_TRUE(Panel(1).startsWith("Good pic count = ")) << Panel(1).toStdString();
  EXPECT_EQ(Panel(2), QString("Final Difference: %1").arg(inspected.FinalDifference));
  EXPECT_EQ(Panel(3), QString("file repeat: %1")
                          .arg(CountPictureUse(State().CurrentProject, inspected.PictureIndex)));
  EXPECT_EQ(Panel(4), "file name: " + QString::fromStdString(
                                          fixture_.Pictures[std::size_t(inspected.PictureIndex)]));
  for (int i = 0; i < kStatusPanelCount; ++i)
    EXPECT_EQ(Find<QLabel>(Form(), QString("STbarPanel%1").arg(i).toUtf8().constData())
                  ->accessibleName(),
              Panel(i));
  EXPECT_FALSE(Act("acUndo")->isEnabled()) << "inspecting is no edit";
  EXPECT_FALSE(Form().isWindowModified());

  // The pen: a picture other than cell 5's dragged across row 1 paints its four
  // cells, one undo step.
  Find<QToolButton>(Form(), "btcellpen")->click();
  auto& pen = desktop_->CellPen();
  ASSERT_TRUE(pen.isVisible());
  EXPECT_EQ(pen.windowTitle(), "Tile Pen");
  const int penPicture = (Cell(5).PictureIndex + 1) % 5;
  Find<QListWidget>(pen, "RenderCellImgList")->setCurrentRow(penPicture);
  EXPECT_EQ(State().PenPictureIndex, penPicture);
  EXPECT_FALSE(Find<QLabel>(pen, "cellpicov")->pixmap().isNull());
  const QImage beforePen = ui_testing::GrabView(*desktop_);
  Drag(QPoint(2, 24), QPoint(62, 24));
  for (int i = 4; i < 8; ++i) EXPECT_EQ(Cell(i).PictureIndex, penPicture) << i;
  EXPECT_EQ(Form().Session().History().count(), 1);
  EXPECT_EQ(Act("acUndo")->text(), "&Undo Pen Stroke");
  EXPECT_EQ(Panel(3), QString("file repeat: %1")
                          .arg(CountPictureUse(State().CurrentProject, penPicture)));
  const TRect cell5Inside = Inside(5);
  EXPECT_FALSE(SameArea(ui_testing::GrabView(*desktop_), beforePen, cell5Inside));
  for (int i = 4; i < 8; ++i) EXPECT_TRUE(ViewShowsPage(Inside(i))) << i;
  EXPECT_TRUE(Form().isWindowModified());
  // Another tool hides the pen's window.
  Find<QToolButton>(Form(), "btfastcg")->click();
  EXPECT_FALSE(pen.isVisible());

  // Fast change of the painted cell 5: its best picture comes back, and the view
  // shows the new drawing.
  EXPECT_EQ(State().ToolMode, ui::kFastChange);
  const QImage beforeFast = ui_testing::GrabView(*desktop_);
  Click(QPoint(20, 20));
  ASSERT_NE(Cell(5).PictureIndex, penPicture);
  EXPECT_FALSE(SameArea(ui_testing::GrabView(*desktop_), beforeFast, cell5Inside));
  EXPECT_TRUE(ViewShowsPage(cell5Inside));
  EXPECT_EQ(Cell(5).Selected, 1) << "the cell information runs after the change";
  EXPECT_EQ(Panel(4), "file name: " + QString::fromStdString(
                                          fixture_.Pictures[std::size_t(Cell(5).PictureIndex)]));
  EXPECT_EQ(Act("acUndo")->text(), "&Undo Fast Change");

  // The picker for cell 2: every candidate, four slots, and a pick of another picture.
  Find<QToolButton>(Form(), "btcgtile")->click();
  Click(QPoint(40, 3));
  auto& picker = desktop_->CellPicker();
  ASSERT_TRUE(picker.isVisible());
  EXPECT_EQ(picker.windowTitle(), "Select one of these images.");
  EXPECT_EQ(Find<QLabel>(picker, "lbtotalcount")->text(), "Total Count =5");
  EXPECT_EQ(Find<QScrollBar>(picker, "ScrollBar1")->maximum(), 2);
  const TCandidateList& list = picker.Picker().CandidateList;
  for (int i = 0; i < 4; ++i) {
    const QString label = Find<QLabel>(picker, QString("Label%1").arg(i + 3).toUtf8().constData())->text();
    EXPECT_EQ(label, QString::fromStdString(AbsoluteDifferenceText(list.Slots[std::size_t(i)].Difference)));
    EXPECT_TRUE(Find<QPushButton>(picker, QString("Image%1").arg(i).toUtf8().constData())
                    ->accessibleName()
                    .endsWith(label));
  }
  int slot = 0;
  while (list.Slots[std::size_t(slot)].PictureIndex == Cell(2).PictureIndex) ++slot;
  const int chosen = list.Slots[std::size_t(slot)].PictureIndex;
  const int pickedFrom = Cell(2).PictureIndex;
  const QString keptPanels[] = {Panel(0), Panel(1), Panel(3)};
  const QImage beforePick = ui_testing::GrabView(*desktop_);
  Find<QPushButton>(picker, QString("Image%1").arg(slot).toUtf8().constData())->click();
  EXPECT_EQ(Cell(2).PictureIndex, chosen);
  EXPECT_EQ(Panel(0), keptPanels[0]);
  EXPECT_EQ(Panel(1), keptPanels[1]);
  EXPECT_EQ(Panel(3), keptPanels[2]);
  EXPECT_EQ(Panel(2), QString("Final Difference: %1").arg(Cell(2).FinalDifference));
  EXPECT_EQ(Panel(4), "file name: " + QString::fromStdString(fixture_.Pictures[std::size_t(chosen)]));
  const TRect cell2 = Inside(2);
  EXPECT_FALSE(SameArea(ui_testing::GrabView(*desktop_), beforePick, cell2));
  EXPECT_TRUE(ViewShowsPage(cell2));
  EXPECT_EQ(Act("acUndo")->text(), "&Undo Pick Cell");

  // Ctrl+Z and Ctrl+Shift+Z reach the edits while the picker, in front, has the keys.
  picker.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
  QTest::keyClick(&picker, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(2).PictureIndex, pickedFrom);
  EXPECT_EQ(Act("acUndo")->text(), "&Undo Fast Change");
  QTest::keyClick(&picker, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Cell(2).PictureIndex, chosen);

  // Undo every step: the original page, byte for byte, and no unsaved change.
  const TBitmap32 edited = State().OutputBitmap;
  while (Act("acUndo")->isEnabled()) Act("acUndo")->trigger();
  EXPECT_TRUE(SameBytes(State().OutputBitmap, original));
  for (int i : {2, 4, 5, 6, 7})
    EXPECT_TRUE(SameArea(ui_testing::GrabView(*desktop_), originalView, Inside(i))) << i;
  EXPECT_FALSE(Form().isWindowModified());
  EXPECT_EQ(Act("acUndo")->text(), "&Undo");

  // Ctrl+Shift+Z does them all again.
  while (Act("acRedo")->isEnabled())
    QTest::keyClick(&Form(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(SameBytes(State().OutputBitmap, edited));
  EXPECT_TRUE(Form().isWindowModified());
}

// The picker opens beside the cell picked, on the screen, never over the cell, also
// when the main window is small and the picker wider than it.
TEST_F(CellToolsTest, PickerOpensBesideTheCellItWorksOn) {
  Find<QToolButton>(Form(), "btcgtile")->click();
  auto& picker = desktop_->CellPicker();
  const QRect screen = Form().screen()->availableGeometry();
  Form().resize(300, 250);
  for (const QPoint windowAt : {screen.topLeft() + QPoint(100, 100), screen.center()}) {
    Form().move(windowAt);
    for (const int cell : {0, 6, 11}) {
      SCOPED_TRACE(QString("window at %1,%2, cell %3").arg(windowAt.x()).arg(windowAt.y()).arg(cell).toStdString());
      const TRect inside = Inside(cell);
      Click(QPoint(inside.Left + 4, inside.Top + 4));
      ASSERT_TRUE(picker.isVisible());
      const TRect bounds = Cell(cell).Bounds;  // one page, view origin 0
      const QRect cellOnScreen = Form().ViewRectOnScreen(bounds);
      EXPECT_FALSE(picker.frameGeometry().intersects(cellOnScreen))
          << "picker " << picker.frameGeometry().x() << "," << picker.frameGeometry().y()
          << " cell " << cellOnScreen.x() << "," << cellOnScreen.y();
      EXPECT_TRUE(screen.contains(picker.frameGeometry()));
    }
  }
}

TEST_F(CellToolsTest, SavedEditSurvivesReopening) {
  const std::string layersBefore = ReadBytes(fixture_.File(kProjectLayersFileName));
  Find<QToolButton>(Form(), "btcellpen")->click();
  const int picture = (Cell(0).PictureIndex + 1) % 5;
  Find<QListWidget>(desktop_->CellPen(), "RenderCellImgList")->setCurrentRow(picture);
  Click(QPoint(3, 3));
  ASSERT_EQ(Cell(0).PictureIndex, picture);
  EXPECT_TRUE(Form().isWindowModified());
  EXPECT_TRUE(Form().windowTitle().endsWith("[*]"));

  Act("mnSaveProject")->trigger();
  EXPECT_TRUE(dialogs_.Messages.isEmpty()) << dialogs_.Messages.join("\n").toStdString();
  EXPECT_FALSE(Form().isWindowModified());
  EXPECT_NE(ReadBytes(fixture_.File(kProjectLayersFileName)), layersBefore);
  const TBitmap32 page = ReadPicture(fixture_.File("output.bmp"));
  ASSERT_FALSE(page.Empty());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(page.Pixel(x, y) & 0xFFFFFFu, State().OutputBitmap.Pixel(x, y) & 0xFFFFFFu)
          << x << "," << y;

  // Loaded again, the project shows the saved page and cell.
  const TBitmap32 saved = State().OutputBitmap;
  dialogs_.Files["opdlg"] = {QString::fromStdString(fixture_.File(kProjectSettingsFileName).string())};
  Act("acLoad")->trigger();
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  EXPECT_FALSE(dialogs_.Questions.contains("Confirm|Save changes to the mosaic?"))
      << "nothing was left unsaved";
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(State().OutputBitmap.Pixel(x, y) & 0xFFFFFFu, saved.Pixel(x, y) & 0xFFFFFFu);
  ASSERT_EQ(State().CurrentProject.Layers[1].Cells.size(), 12u);
  EXPECT_EQ(Cell(0).PictureIndex, picture);
}

// What the question about unsaved edits does on closing, per answer.
TEST_F(CellToolsTest, ClosingAsksAboutUnsavedEdits) {
  struct Case {
    TSaveAnswer answer;
    bool closes, saved;
  };
  const std::string layersBefore = ReadBytes(fixture_.File(kProjectLayersFileName));
  for (const Case& c : {Case{TSaveAnswer::Cancel, false, false},
                        Case{TSaveAnswer::Discard, true, false},
                        Case{TSaveAnswer::Save, true, true}}) {
    SCOPED_TRACE(int(c.answer));
    Form().show();
    Find<QToolButton>(Form(), "btcellpen")->click();
    Find<QListWidget>(desktop_->CellPen(), "RenderCellImgList")
        ->setCurrentRow((Cell(0).PictureIndex + 1) % 5);
    Click(QPoint(3, 3));
    dialogs_.Questions.clear();
    dialogs_.SaveAnswers = {c.answer};
    EXPECT_EQ(Form().close(), c.closes);
    EXPECT_EQ(dialogs_.Questions, QStringList{"Confirm|Save changes to the mosaic?"});
    EXPECT_EQ(Form().isVisible(), !c.closes);
    EXPECT_EQ(ReadBytes(fixture_.File(kProjectLayersFileName)) != layersBefore, c.saved);
  }
  // Nothing unsaved: no question.
  Form().show();
  dialogs_.Questions.clear();
  EXPECT_TRUE(Form().close());
  EXPECT_TRUE(dialogs_.Questions.isEmpty());
}

// Load, Open Project and New ask first; Cancel leaves the edits and their undo,
// Discard lets the project go, with the undo history and the picker's candidates.
TEST_F(CellToolsTest, CommandsThatReplaceTheProjectAskFirst) {
  Find<QToolButton>(Form(), "btcgtile")->click();
  Click(QPoint(40, 3));
  ASSERT_TRUE(desktop_->CellPicker().isVisible());
  Find<QToolButton>(Form(), "btcellpen")->click();
  Find<QListWidget>(desktop_->CellPen(), "RenderCellImgList")
      ->setCurrentRow((Cell(0).PictureIndex + 1) % 5);
  Click(QPoint(3, 3));
  for (const char* command : {"acLoad", "mnOpenProject", "acNew"}) {
    SCOPED_TRACE(command);
    dialogs_.Questions.clear();
    dialogs_.DialogDirectories.clear();
    dialogs_.SaveAnswers = {TSaveAnswer::Cancel};
    Act(command)->trigger();
    EXPECT_EQ(dialogs_.Questions, QStringList{"Confirm|Save changes to the mosaic?"});
    EXPECT_TRUE(dialogs_.DialogDirectories.isEmpty()) << "no open dialog after Cancel";
    EXPECT_TRUE(Act("acUndo")->isEnabled());
  }
  // Discard, then Load: the project from disk, no undo left.
  const int picture = Cell(0).PictureIndex;
  dialogs_.SaveAnswers = {TSaveAnswer::Discard};
  dialogs_.Files["opdlg"] = {QString::fromStdString(fixture_.File(kProjectSettingsFileName).string())};
  Act("acLoad")->trigger();
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  EXPECT_NE(Cell(0).PictureIndex, picture);
  EXPECT_FALSE(Act("acUndo")->isEnabled());
  EXPECT_FALSE(Form().isWindowModified());
  // The picker's candidates were of the cells before: gone with them.
  EXPECT_FALSE(desktop_->CellPicker().isVisible());
  EXPECT_EQ(desktop_->CellPicker().Picker().CandidateList.Count, 0);
  EXPECT_EQ(Find<QLabel>(desktop_->CellPicker(), "lbtotalcount")->text(), "Total Count =0");
}

class PagedCellToolsTest : public CellToolsTest {
 protected:
  PagedCellToolsTest() : CellToolsTest(TJobGeometry{.PageWidth = 40, .PageHeight = 30}) {}
};

// The job leaves page (1, 1) shown: view (4, 1) is mosaic point (44, 31), inside cell 6
// (32..48 x 16..32), which lies on all four pages.
TEST_F(PagedCellToolsTest, ACellAcrossPageEdgesIsFramedPaintedAndSavedOnEveryPage) {
  ASSERT_EQ(State().OutputPageCol, 1);
  ASSERT_EQ(State().OutputPageRow, 1);
  const std::vector<std::string> names = {"output_x0y0.bmp", "output_x0y1.bmp",
                                          "output_x1y0.bmp", "output_x1y1.bmp"};
  std::vector<std::string> before;
  for (const std::string& n : names) before.push_back(ReadBytes(fixture_.File(n)));

  Hover(QPoint(4, 1));
  EXPECT_EQ(Cell(6).Hovered, 1);
  // The frame's bottom edge, mosaic row 31, is view row 1; its right edge view column 7.
  EXPECT_GT(FramePixels(0, 8, 1, kYellow), 0);
  EXPECT_EQ(FramePixels(9, 40, 1, kYellow), 0);

  Find<QToolButton>(Form(), "btcellpen")->click();
  const int picture = (Cell(6).PictureIndex + 1) % 5;
  Find<QListWidget>(desktop_->CellPen(), "RenderCellImgList")->setCurrentRow(picture);
  Click(QPoint(4, 1));
  ASSERT_EQ(Cell(6).PictureIndex, picture);
  EXPECT_EQ(Panel(0), "Cell Position: x32 y16");
  EXPECT_TRUE(ViewShowsPage(TRect{0, 0, 7, 1}));  // inside the lime frame

  Act("mnSaveProject")->trigger();
  EXPECT_TRUE(dialogs_.Messages.isEmpty()) << dialogs_.Messages.join("\n").toStdString();
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_NE(ReadBytes(fixture_.File(names[i])), before[i]) << names[i];
  EXPECT_EQ(State().OutputPageCol, 1);
  EXPECT_TRUE(ViewShowsPage(TRect{0, 0, 7, 1}));
  EXPECT_TRUE(ViewShowsPage(TRect{8, 2, 24, 18}));
}

// The Tools menu's items press the tool buttons; only the pen has a window to show.
TEST_F(CellToolsTest, MenuItemsSelectTheToolsAsTheButtonsDo) {
  struct Case {
    const char* item;
    const char* button;
    int mode;
  };
  for (const Case& c : {Case{"mnChangeFast", "btfastcg", ui::kFastChange},
                        Case{"mnChangeNormal", "btcgtile", ui::kPickCell},
                        Case{"mnCellPicker", "btseltile", ui::kCellInfo}}) {
    SCOPED_TRACE(c.item);
    Find<QToolButton>(Form(), "btcellpen")->click();
    ASSERT_TRUE(desktop_->CellPen().isVisible());
    Act(c.item)->trigger();
    EXPECT_EQ(State().ToolMode, c.mode);
    EXPECT_TRUE(Find<QToolButton>(Form(), c.button)->isChecked());
    EXPECT_FALSE(Find<QToolButton>(Form(), "btcellpen")->isChecked());
    EXPECT_FALSE(desktop_->CellPen().isVisible());
  }
  // The picker before any cell was picked: four grey slots at their places, no labels.
  auto& picker = desktop_->CellPicker();
  EXPECT_EQ(picker.objectName(), "ftileimgpicker");
  EXPECT_EQ(Find<QLabel>(picker, "Label1")->text(), "Compatible Images for selected tile:");
  EXPECT_EQ(Find<QLabel>(picker, "lbtotalcount")->text(), "Total Count =0");
  const int x[] = {16, 160, 304, 448};
  for (int i = 0; i < 4; ++i) {
    auto* slot = Find<QPushButton>(picker, QString("Image%1").arg(i).toUtf8().constData());
    EXPECT_EQ(slot->geometry(), QRect(x[i], 32, 128, 128));
    EXPECT_FALSE(slot->isEnabled());
    EXPECT_EQ(slot->icon().pixmap(128, 128).toImage().pixel(64, 64), qRgb(128, 128, 128));
    EXPECT_TRUE(Find<QLabel>(picker, QString("Label%1").arg(i + 3).toUtf8().constData())->text().isEmpty());
  }
}

// What a screen reader or a test robot presses: the buttons' accessible "Toggle"
// action selects the tool as a click does, and opens its window.
TEST_F(CellToolsTest, TheAccessibleToggleActionSelectsTheTool) {
  struct Case {
    const char* button;
    int mode;
  };
  auto toggle = [](QToolButton* button) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(access, nullptr);
    QAccessibleActionInterface* actions = access->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()))
        << actions->actionNames().join(",").toStdString();
    actions->doAction(QAccessibleActionInterface::toggleAction());
  };
  for (const Case& c : {Case{"btcgtile", ui::kPickCell}, Case{"btcellpen", ui::kCellPen},
                        Case{"btfastcg", ui::kFastChange}, Case{"btseltile", ui::kCellInfo}}) {
    SCOPED_TRACE(c.button);
    auto* button = Find<QToolButton>(Form(), c.button);
    toggle(button);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(State().ToolMode, c.mode);
    EXPECT_EQ(desktop_->CellPen().isVisible(), c.mode == ui::kCellPen);
  }
  // The picker opens from the tool the toggle selected.
  toggle(Find<QToolButton>(Form(), "btcgtile"));
  Click(QPoint(20, 20));
  EXPECT_TRUE(desktop_->CellPicker().isVisible());
}

// While a job runs the cells are the job's: no tool, no undo, no edit by the view.
TEST_F(CellToolsTest, ToolsWaitForARunningJob) {
  Find<QToolButton>(Form(), "btfastcg")->click();
  Click(QPoint(3, 3));
  ASSERT_TRUE(Act("acUndo")->isEnabled());
  std::vector<bool> enabledDuringJob;
  std::vector<TMosaicCell> cellDuringJob;
  QObject::connect(&desktop_->Monitor(), &ui::TRenderMonitor::stepChanged, [&](const QString&) {
    if (!enabledDuringJob.empty()) return;
    for (const char* a : {"acCellInfo", "acChange", "acPickCell", "acCellPen", "acUndo"})
      enabledDuringJob.push_back(Act(a)->isEnabled());
    const int picture = Cell(0).PictureIndex;
    dialogs_.Messages.clear();
    Click(QPoint(3, 3));
    EXPECT_EQ(Cell(0).PictureIndex, picture);
    EXPECT_EQ(dialogs_.Messages.size(), 1);
  });
  desktop_->Jobs().RequestJob(ui::TJobKind::RedrawAll);
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  ASSERT_TRUE(desktop_->Jobs().LastResult().Finished);
  EXPECT_EQ(enabledDuringJob, std::vector<bool>(5, false));
  // The redraw wrote the edit into the pages: nothing is unsaved, undo still works.
  EXPECT_FALSE(Form().isWindowModified());
  EXPECT_TRUE(Act("acUndo")->isEnabled());
}

}  // namespace
}  // namespace tessaro
