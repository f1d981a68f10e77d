// The priority and division map editors, offscreen: opened by the Advanced panel's two
// commands over its main image, painted with the mouse on dd1, undo and redo by button
// and by Ctrl+Z / Ctrl+Y, the picker, files that cannot be loaded, and an Advanced
// mosaic whose cells follow a painted division map.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <fstream>

#include "core/project_files.h"
#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"
#include "library/photo_library.h"
#include "library/app_state.h"
#include "render/support_job_fixture.h"
#include "ui/tools/map_editor_window.h"
#include "ui/wizards/advanced_panel.h"
#include "ui/wizards/mode_chooser.h"
#include "ui/workspace/main_window.h"
#include "desktop_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using ui_testing::Find;

// Drives each editor through the desktop as a user would. The fixture builds a desktop over a
// one-library app folder, opens the Advanced panel and loads the fixture's main image. Each test
// then presses buttons found by object name and sends mouse events straight to the dd1 label. File
// dialogs and message boxes are scripted through dialogs_: its Files entries answer the next open
// or save dialog, and its Messages collect what the program shows. kWhite, kNavy and kGreen are
// the painting colours the tests expect for levels 9, 7 and 8.
constexpr TColor32 kWhite = 0xFFFFFFu, kNavy = 0x000080u, kGreen = 0x008000u;

class MapEditorWindowTest : public ::testing::Test {
 protected:
  // The library is written into the app folder before the desktop is built over that folder. The
  // seed of 1 makes random choices repeat from run to run. The main image is loaded only after
  // acNew and the Advanced mode have put the panel up.
  void SetUp() override {
    ui_testing::WriteLibrary(fixture_.AppDir, "Alpha", fixture_.Pictures,
                             int(fixture_.Pictures.size()));
    projects_ = fixture_.Temp.path() / "mosaics";
    fs::create_directories(projects_);
    desktop_ = std::make_unique<ui::TDesktop>(dialogs_, fixture_.AppDir, ui::TJobStart::AtOnce);
    desktop_->State().Rng.Seed(1);
    // The Advanced panel with its main image, as the map commands find it.
    desktop_->MainWindow().findChild<QAction*>("acNew")->trigger();
    QTest::mouseClick(Find<QToolButton>(desktop_->ModeChooser(), "btadvanced"), Qt::LeftButton);
    LoadMainImage(fixture_.MainImageFile);
  }
  void TearDown() override {
    // Lets jobs started by a test finish before the desktop they belong to is destroyed.
    ui_testing::WaitForJobs(*desktop_);
    desktop_.reset();
  }
  ui::TAdvancedPanel& Panel() { return desktop_->Advanced(); }
  // Queues the file as the answer to the next open dialog (opdlg), then presses the panel's load
  // button, which shows that dialog.
  void LoadMainImage(const fs::path& file) {
    dialogs_.Files["opdlg"] = {QString::fromStdString(file.string())};
    QTest::mouseClick(Find<QPushButton>(Panel(), "btloadmain"), Qt::LeftButton);
  }
  // Presses the panel's command and checks that the editor became visible. It returns the
  // desktop's own editor, so repeated calls give the same window.
  ui::TMapEditorWindow& Open(const char* command, ui::TMapEditorWindow& editor) {
    QTest::mouseClick(Find<QPushButton>(Panel(), command), Qt::LeftButton);
    EXPECT_TRUE(editor.isVisible());
    return editor;
  }
  ui::TMapEditorWindow& Division() { return Open("btdivmap", desktop_->DivisionEditor()); }
  ui::TMapEditorWindow& Priority() { return Open("btpriomap", desktop_->PriorityEditor()); }
  void Click(QWidget& window, const char* button) {
    QTest::mouseClick(Find<QPushButton>(window, button), Qt::LeftButton);
  }
  // A left-button stroke on the picture through the given points.
  void Stroke(QWidget& window, std::initializer_list<QPoint> points) {
    auto* dd1 = Find<QLabel>(window, "dd1");
    bool first = true;
    for (QPoint p : points) {
      // The first point is a press and each later one a move with the left button held, given in
      // dd1's coordinates along with the matching global position.
      QMouseEvent e(first ? QEvent::MouseButtonPress : QEvent::MouseMove, QPointF(p),
                    dd1->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(dd1, &e);
      first = false;
    }
    // The release is sent at the first point, not the last, with no button still held. A one-point
    // list therefore makes a press and release on one spot, which is how the picker and fill are
    // used.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(*std::data(points)),
                   dd1->mapToGlobal(QPointF(*std::data(points))), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(dd1, &up);
  }
  static TColor32 At(const ui::TMapEditorWindow& w, int x, int y) {
    // Masks off the top byte so that only the RGB value is compared.
    return w.Editor().Painting().Pixel(x, y) & 0xFFFFFFu;
  }

  render_testing::TJobFixture fixture_;
  ui::TScriptedDialogs dialogs_;
  std::unique_ptr<ui::TDesktop> desktop_;
  fs::path projects_;
};

TEST_F(MapEditorWindowTest, EachCommandOpensItsEditorOverTheMainImage) {
  // The division editor offers only levels 5 to 9 and starts on 9, while the priority editor
  // offers all ten and starts on 1. Their undo captions differ only in case.
  struct Case {
    bool division;
    const char* title;
    const char* undo;
    const char* pressed;
    std::vector<int> shownLevels;
  } cases[] = {
      {true, "Division Map Editor", "Undo", "btlevel9", {5, 6, 7, 8, 9}},
      {false, "Priority Map Editor", "undo", "btlevel1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ui::TMapEditorWindow& w = c.division ? Division() : Priority();
    EXPECT_EQ(w.windowTitle(), c.title);
    EXPECT_EQ(Find<QPushButton>(w, "btundo")->text(), c.undo);
    EXPECT_FALSE(Find<QPushButton>(w, "btundo")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(w, c.pressed)->isChecked());
    EXPECT_TRUE(Find<QPushButton>(w, "btsize32")->isChecked());
    EXPECT_TRUE(Find<QPushButton>(w, "btpen")->isChecked());
    std::vector<int> shown;
    for (int level = 1; level <= 10; ++level)
      if (!Find<QPushButton>(w, ("btlevel" + std::to_string(level)).c_str())->isHidden())
        shown.push_back(level);
    EXPECT_EQ(shown, c.shownLevels);
    // The 64 x 48 main image fitted into 512 x 512, the picture sized to it.
    EXPECT_EQ(Find<QLabel>(w, "dd1")->size(), QSize(512, 384));
    // The scale is 512 / 64 = 8, so 48 rows become 384. The untouched painting is white at this
    // point.
    EXPECT_EQ(At(w, 100, 100), kWhite);
  }
}

// The maps lie over the Advanced panel's own picture: another panel's, or the program's
// last main image, does not count.
TEST_F(MapEditorWindowTest, WithoutAMainImageTheEditorsSaySoAndStayClosed) {
  ui::TScriptedDialogs dialogs;
  ui::TDesktop fresh(dialogs, fixture_.AppDir, ui::TJobStart::AtOnce);
  fresh.State().MainImage = desktop_->State().MainImage;
  fresh.MainWindow().findChild<QAction*>("acNew")->trigger();
  QTest::mouseClick(Find<QToolButton>(fresh.ModeChooser(), "btadvanced"), Qt::LeftButton);
  for (const char* command : {"btdivmap", "btpriomap"}) {
    // Messages is cleared for each command, so each one must raise exactly one caution, recorded
    // as caption and text joined by a bar.
    dialogs.Messages.clear();
    QTest::mouseClick(Find<QPushButton>(fresh.Advanced(), command), Qt::LeftButton);
    EXPECT_EQ(dialogs.Messages, QStringList{"Caution|Load a main image first."}) << command;
  }
  EXPECT_FALSE(fresh.DivisionEditor().isVisible());
  EXPECT_FALSE(fresh.PriorityEditor().isVisible());
}

TEST_F(MapEditorWindowTest, StrokeUndoAndRedoByButtonAndKey) {
  ui::TMapEditorWindow& w = Division();
  // Ctrl+Z and Ctrl+Y are sent to the window, so it is made active first, and the test stops if it
  // never becomes active.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  Click(w, "btlevel7");
  // The stroke runs along y 50 from x 50 to 150, so (100, 50) lies on it, and level 7 paints navy.
  Stroke(w, {{50, 50}, {150, 50}});
  EXPECT_EQ(At(w, 100, 50), kNavy);
  EXPECT_TRUE(Find<QPushButton>(w, "btundo")->isEnabled());

  // Each step's at100 is the colour expected at (100, 50) afterwards. A null how means a Ctrl+key
  // instead of a button.
  struct Step {
    const char* how;  // a button, or a key with Ctrl
    Qt::Key key;
    TColor32 at100;
  } steps[] = {{"btundo", Qt::Key_unknown, kWhite},
               {"btredo", Qt::Key_unknown, kNavy},
               {nullptr, Qt::Key_Z, kWhite},
               {nullptr, Qt::Key_Y, kNavy}};
  for (const Step& s : steps) {
    if (s.how)
      Click(w, s.how);
    else
      QTest::keyClick(&w, s.key, Qt::ControlModifier);
    EXPECT_EQ(At(w, 100, 50), s.at100) << (s.how ? s.how : "Ctrl key");
  }
  // A second stroke: undo takes back only that one.
  Click(w, "btlevel8");
  // Level 8 paints green, and (100, 250) lies midway along this vertical stroke.
  Stroke(w, {{100, 200}, {100, 300}});
  EXPECT_EQ(At(w, 100, 250), kGreen);
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(At(w, 100, 250), kWhite);
  EXPECT_EQ(At(w, 100, 50), kNavy);
  // The first stroke is still painted, yet undo is off after taking back the second, so only the
  // latest stroke can be undone.
  EXPECT_FALSE(Find<QPushButton>(w, "btundo")->isEnabled());
}

TEST_F(MapEditorWindowTest, PickerPressesTheLevelUnderIt) {
  ui::TMapEditorWindow& w = Priority();
  Click(w, "btlevel3");
  Stroke(w, {{20, 20}, {40, 20}});  // the pen draws as the mouse moves
  Click(w, "btpicker");
  Stroke(w, {{300, 300}});  // white: level 9
  EXPECT_TRUE(Find<QPushButton>(w, "btlevel9")->isChecked());
  Stroke(w, {{20, 20}});  // red: level 3
  EXPECT_TRUE(Find<QPushButton>(w, "btlevel3")->isChecked());
  // The picker also sets the editor's current level, not only the pressed button.
  EXPECT_EQ(w.Editor().Level(), 3);

  // A colour of no level reads as level 9.
  TBitmap32 odd(16, 16);
  // A 16 x 16 map of one colour is loaded in place of the painting. (5, 5) lies within it, and the
  // picker is still the chosen tool.
  odd.Clear(0xFF123456u);
  const fs::path file = fixture_.Temp.path() / "odd.bmp";
  SaveBmp32(odd, file, 2835);
  dialogs_.Files["opdlg"] = {QString::fromStdString(file.string())};
  Click(w, "btload");
  Stroke(w, {{5, 5}});
  EXPECT_TRUE(Find<QPushButton>(w, "btlevel9")->isChecked());
}

TEST_F(MapEditorWindowTest, FilesThatCannotBeLoadedSayWhyAndKeepThePainting) {
  ui::TMapEditorWindow& w = Division();
  Click(w, "btlevel6");
  Stroke(w, {{10, 10}, {200, 10}});
  // Kept to compare the painting's width after each failed load.
  const TBitmap32 painted = w.Editor().Painting();
  const fs::path dir = fixture_.Temp.path();
  TBitmap32 grey(8, 8);
  grey.Clear(0xFF808080u);
  SaveJpeg(grey, dir / "photo.jpg", 90, false);
  // A file that begins with a bitmap's two signature bytes but holds nothing valid after them.
  std::ofstream(dir / "damaged.bmp", std::ios::binary) << "BM this is not a bitmap";
  // A JPEG, a broken bitmap and a missing file must each give one message and leave the level-6
  // stroke and the 512 x 384 view untouched.
  for (const char* name : {"photo.jpg", "damaged.bmp", "missing.bmp"}) {
    SCOPED_TRACE(name);
    dialogs_.Messages.clear();
    dialogs_.Files["opdlg"] = {QString::fromStdString((dir / name).string())};
    Click(w, "btload");
    EXPECT_EQ(dialogs_.Messages.size(), 1);
    ASSERT_EQ(w.Editor().Painting().Width(), painted.Width());
    EXPECT_EQ(At(w, 100, 10), 0xFFFF00u);  // yellow
    EXPECT_EQ(Find<QLabel>(w, "dd1")->size(), QSize(512, 384));
  }
  // A painting of another size replaces this one at its own size, and is shown so.
  TBitmap32 small(40, 30);
  small.Clear(0xFF008000u);
  SaveBmp32(small, dir / "small.bmp", 2835);
  dialogs_.Messages.clear();
  dialogs_.Files["opdlg"] = {QString::fromStdString((dir / "small.bmp").string())};
  Click(w, "btload");
  EXPECT_TRUE(dialogs_.Messages.isEmpty());
  // A good load shows no message, and the picture takes the file's 40 x 30 size rather than being
  // scaled up to 512.
  EXPECT_EQ(Find<QLabel>(w, "dd1")->size(), QSize(40, 30));
  // A cancelled dialog changes nothing; "Save " adds the extension.
  Click(w, "btload");
  EXPECT_EQ(w.Editor().Painting().Width(), 40);
  // The save dialog is answered with a name that lacks .bmp.
  dialogs_.Files["svdlg"] = {QString::fromStdString((dir / "saved").string())};
  Click(w, "btsave");
  EXPECT_TRUE(fs::exists(dir / "saved.bmp"));
}

TEST_F(MapEditorWindowTest, ApplyAfterClearGivesFullSizeEverywhereAndANewImageRestarts) {
  ui::TMapEditorWindow& w = Priority();
  Click(w, "btlevel2");
  // Clear wipes this stroke, so nothing of level 2 reaches the applied map.
  Stroke(w, {{10, 10}, {20, 10}});
  Click(w, "btclear");
  // Apply closes the editor, marks the map in use and stores it in the program state.
  Click(w, "btapply");
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(w.MapInUse());
  const TBitmap32& map = desktop_->State().PriorityMap;
  // The map is 512 wide although the main image is 64 x 48. A grid of samples 17 pixels apart must
  // all be the same grey, and the pixel is compared whole, so its top byte is expected to be zero.
  ASSERT_EQ(map.Width(), 512);
  for (int y = 0; y < map.Height(); y += 17)
    for (int x = 0; x < map.Width(); x += 17) ASSERT_EQ(map.Pixel(x, y), 0x9E9E9Eu) << x << "," << y;
  // CollectAll copies the panel's settings into its project, where the map now shows as used.
  Panel().CollectAll();
  EXPECT_EQ(Panel().WizardProject().UsePriorityMap, 1);

  // Closing by the close box keeps the painting; a new main image starts afresh.
  ui::TMapEditorWindow& again = Priority();
  // Level 2, chosen before clearing, is still selected, so this stroke paints lime.
  Stroke(again, {{10, 10}, {20, 10}});
  ASSERT_EQ(At(again, 10, 10), 0x00FF00u);  // lime, level 2
  again.close();
  // Priority() reopens the closed editor, which still holds the stroke.
  EXPECT_EQ(At(Priority(), 10, 10), 0x00FF00u);
  again.close();
  TBitmap32 other(32, 32);
  other.Clear(0xFF404040u);
  const fs::path file = fixture_.Temp.path() / "other.bmp";
  SaveBmp32(other, file, 2835);
  // Loading a 32 x 32 main image drops the map from use and resets the project flag without
  // another CollectAll.
  LoadMainImage(file);
  EXPECT_FALSE(again.MapInUse());
  EXPECT_EQ(Panel().WizardProject().UsePriorityMap, 0);
  Priority();
  // Reopened, the editor shows a fresh white painting fitted to the square image: 32 scaled by 16
  // fills 512 x 512.
  EXPECT_EQ(Find<QLabel>(again, "dd1")->size(), QSize(512, 512));
  EXPECT_EQ(At(again, 10, 10), kWhite);
}

TEST_F(MapEditorWindowTest, PaintedDivisionMapDividesTheCellsOfItsRegionOnly) {
  desktop_->MainWindow().show();
  ui::TMapEditorWindow& w = Division();
  // A "1/2 Edge" wall down the middle, then the right side filled with "1/4 Edge".
  Click(w, "btlevel8");
  // The size-32 pen centred on x 256 makes a wall from top to bottom whose left edge is map x 240.
  Stroke(w, {{256, 0}, {256, 383}});
  Click(w, "btlevel7");
  Click(w, "btfill");
  // A fill at (450, 200) floods the region right of the wall with level 7. The asserts check that
  // the left side stays white, so the fill did not cross the wall.
  Stroke(w, {{450, 200}});
  ASSERT_EQ(At(w, 450, 10), kNavy);
  ASSERT_EQ(At(w, 100, 10), kWhite);
  Click(w, "btapply");

  Find<QListWidget>(Panel(), "cblibrary")->item(0)->setCheckState(Qt::Checked);
  Find<QComboBox>(Panel(), "cbpsi")->setCurrentIndex(22);  // "Custom Size "
  Find<QComboBox>(Panel(), "cbppi")->setCurrentIndex(1);   // 72 PPI
  Find<QComboBox>(Panel(), "cbinchmm")->setCurrentIndex(0);
  // At 72 PPI a 2 x 1.5 inch print is 144 x 108 mosaic pixels, cut into 16 x 16 cells. Each value
  // is typed and then confirmed with Return.
  for (auto [name, text] : {std::pair{"epwi", "2"}, std::pair{"ephi", "1.5"},
                            std::pair{"ecw", "16"}, std::pair{"ech", "16"}}) {
    auto* edit = Find<QLineEdit>(Panel(), name);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  Find<QLineEdit>(Panel(), "edprojectdir")->setText(QString::fromStdString(projects_.string()) + "/");
  QTest::mouseClick(Find<QPushButton>(Panel(), "btcreate"), Qt::LeftButton);
  // The panel hides once Create is accepted. If it does not, the messages it showed are printed to
  // explain why.
  ASSERT_FALSE(Panel().isVisible()) << dialogs_.Messages.join('\n').toStdString();
  // A job builds the mosaic, so the test waits for it and checks that it finished before reading
  // the project.
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  ASSERT_TRUE(desktop_->Jobs().LastResult().Finished) << desktop_->Jobs().LastResult().Error;

  const TtsProject07& project = desktop_->State().CurrentProject;
  EXPECT_EQ(project.UseDivisionMap, 1);
  ASSERT_EQ(project.MosaicWidth, 144);
  EXPECT_TRUE(fs::exists(fs::path(project.Projectpath) / "divisionmap.bmp"));
  // The wall's left edge in mosaic pixels: map x 240 of 512.
  const int wall = 240 * project.MosaicWidth / 512;
  int quarters = 0, cells = 0;
  for (const auto& layer : project.Layers)
    for (const TMosaicCell& c : layer.Cells) {
      ++cells;
      // Cell edge in mosaic pixels: 16 for an undivided cell, and 16 / 4 = 4 for one cut by 1/4
      // Edge.
      const int edge = c.Bounds.Right - c.Bounds.Left;
      if (edge == 4) {
        ++quarters;
        EXPECT_GE(c.Bounds.Left, wall) << "a divided cell left of the wall";
      }
      // Cells lying wholly left of the wall sit in the white region and must keep the full
      // 16-pixel edge.
      if (c.Bounds.Right <= wall) {
        EXPECT_EQ(edge, 16) << c.Bounds.Left << "," << c.Bounds.Top;
      }
    }
  // Both kinds must occur: some quarter cells on the right, and some larger cells elsewhere.
  EXPECT_GT(quarters, 0);
  EXPECT_GT(cells, quarters);
}

}  // namespace
}  // namespace tessaro
