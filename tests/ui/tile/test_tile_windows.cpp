// The tile mosaic panel and the tile plan window, offscreen: the panel's pages and their
// self-repairing boxes, its refusals, and a tile mosaic made from the chooser through
// the panel, the job and the view to the tile book and construction plan files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "core/project_files.h"
#include "library/photo_library.h"
#include "library/app_state.h"
#include "render/support_job_fixture.h"
#include "ui/tile/tile_panel.h"
#include "ui/tile/tile_plan_window.h"
#include "ui/tools/map_editor_window.h"
#include "ui/wizards/mode_chooser.h"
#include "ui/workspace/main_window.h"
#include "desktop_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::ReadBytes;
using ui_testing::Find;

// Each test gets a fresh desktop on a job fixture with two photo libraries and an empty folder for
// new mosaics.
class TileWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string>& p = fixture_.Pictures;
    // Three pictures under the tile library type and one picture under type 0; only the first is
    // meant to show in the tile panel's library list.
    ui_testing::WriteLibrary(fixture_.AppDir, "Ceramic", {p[0], p[1], p[2]}, 3, kTileLibraryColtype);
    ui_testing::WriteLibrary(fixture_.AppDir, "Family", {p[3]}, 1, 0);
    // FillPanel points the panel's project folder box here, so each created mosaic adds exactly
    // one folder in it.
    projects_ = fixture_.Temp.path() / "mosaics";
    fs::create_directories(projects_);
    // Jobs start at once when requested, and the fixed seed makes the random choices of a render
    // repeat.
    desktop_ = std::make_unique<ui::TDesktop>(dialogs_, fixture_.AppDir, ui::TJobStart::AtOnce);
    desktop_->State().Rng.Seed(1);
  }
  void TearDown() override {
    // The jobs are waited for before the desktop is destroyed, so none still runs against it.
    ui_testing::WaitForJobs(*desktop_);
    desktop_.reset();
  }
  ui::TTilePanel& Panel() { return desktop_->TilePanel(); }
  // "New", then "Tile Mosaic Plan".
  void OpenPanel() {
    // "New" shows the mode chooser, whose tile mosaic button opens the panel.
    desktop_->MainWindow().findChild<QAction*>("acNew")->trigger();
    QTest::mouseClick(Find<QToolButton>(desktop_->ModeChooser(), "bttilemosaic"), Qt::LeftButton);
    ASSERT_TRUE(Panel().isVisible());
  }
  void Type(QWidget& window, const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(window, name);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  QString Text(const char* name) { return Find<QLineEdit>(Panel(), name)->text(); }
  QString Label(const char* name) { return Find<QLabel>(Panel(), name)->text(); }
  // The main image, the tile library and two own tiles, a 64 x 48 pixel canvas of
  // 16 x 16 pixel tiles.
  void LoadMainImage() {
    // The scripted dialogs answer the open dialog named "opdlg" with the main image file.
    dialogs_.Files["opdlg"] = {QString::fromStdString(fixture_.MainImageFile.string())};
    QTest::mouseClick(Find<QPushButton>(Panel(), "btloadmain"), Qt::LeftButton);
  }
  void FillPanel() {
    LoadMainImage();
    // Row 0 is the only tile library, "Ceramic".
    Find<QListWidget>(Panel(), "cblibrary")->item(0)->setCheckState(Qt::Checked);
    // Two own tiles, added through the photo open dialog.
    dialogs_.Files["opdlgphotos"] = {QString::fromStdString(fixture_.Pictures[3]),
                                     QString::fromStdString(fixture_.Pictures[4])};
    QTest::mouseClick(Find<QPushButton>(Panel(), "btaddfiles"), Qt::LeftButton);
    // The units are set to pixels before the numbers are typed, so 64, 48 and 16 are read as
    // pixels.
    Find<QComboBox>(Panel(), "cbinchmm")->setCurrentIndex(tuPixels);
    Type(Panel(), "epwi", "64");
    Type(Panel(), "ephi", "48");
    Find<QComboBox>(Panel(), "cbtileinch")->setCurrentIndex(tuPixels);
    Type(Panel(), "etilewd", "16");
    Type(Panel(), "etileht", "16");
    Find<QLineEdit>(Panel(), "edprojectdir")->setText(QString::fromStdString(projects_.string()) + "/");
  }
  // Only directories count; a created mosaic shows up as its one folder here.
  std::vector<fs::path> ProjectFolders() const {
    std::vector<fs::path> folders;
    for (const auto& e : fs::directory_iterator(projects_))
      if (e.is_directory()) folders.push_back(e.path());
    return folders;
  }

  render_testing::TJobFixture fixture_;
  ui::TScriptedDialogs dialogs_;
  std::unique_ptr<ui::TDesktop> desktop_;
  fs::path projects_;
};

TEST_F(TileWindowTest, WindowsAreCreatedHiddenWithTheirNamesAndCaptions) {
  const struct {
    QWidget* window;
    const char* name;
    const char* title;
  } windows[] = {
      {&desktop_->TilePanel(), "ftilemode", "Tile Mosaic Construction ------- Control Panel"},
      {&desktop_->DivisionEditor(), "Fdivedit", "Division Map Editor"},
      {&desktop_->PriorityEditor(), "fpledit", "Priority Map Editor"},
      {&desktop_->TilePlan(), "ftileplan", "Tile Plan"},
  };
  // Each window is built at start but stays hidden, with its object name and caption set.
  for (const auto& w : windows) {
    EXPECT_EQ(w.window->objectName(), w.name);
    EXPECT_EQ(w.window->windowTitle(), w.title);
    EXPECT_FALSE(w.window->isVisible()) << w.name;
    for (QWidget* control : w.window->findChildren<QWidget*>()) {
      // Qt's own parts: named "qt_...", or unnamed inside a Qt control (a table's corner).
      if (control->objectName().startsWith("qt_") || control->objectName().isEmpty()) continue;
      // Only the controls a person acts on are checked for an accessible name; labels and
      // containers are left out.
      if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
          qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control)) {
        EXPECT_FALSE(control->accessibleName().isEmpty())
            << w.name << " " << control->metaObject()->className() << " "
            << control->objectName().toStdString() << " in "
            << control->parentWidget()->metaObject()->className();
      }
    }
  }
}

TEST_F(TileWindowTest, PanelOpensFromTheChooserWithTileLibrariesAndItsDefaults) {
  OpenPanel();
  LoadMainImage();
  auto* libs = Find<QListWidget>(Panel(), "cblibrary");
  // "Family", written with library type 0, is left out of the list.
  ASSERT_EQ(libs->count(), 1) << "only coltype 30 libraries are listed";
  EXPECT_EQ(libs->item(0)->text(), "Ceramic");
  auto* pages = Find<QTabWidget>(Panel(), "PageControl1");
  QStringList tabs;
  for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Main Image", "Mosaic Tiles", "Mosaic Size", "Tile Size",
                               "Render Option", "Advance Control", "Output"}));
  EXPECT_EQ(Text("epwi"), "500");
  EXPECT_EQ(Find<QComboBox>(Panel(), "cbinchmm")->currentText(), "mm");
  EXPECT_EQ(Find<QComboBox>(Panel(), "cbppi")->currentText(), "50  PPI");
  EXPECT_EQ(Text("etilewd"), "10");
  EXPECT_EQ(Label("lbtwp"), "19");
  EXPECT_EQ(Label("lbcaspect"), "Cell Aspect Ratio = 1.0000");
  // Default canvas 500 mm at 50 PPI: 50 × 500 / 25.4 = 984.25, truncated to 984.
  EXPECT_EQ(Panel().WizardProject().MosaicWidth, 984);  // trunc(50 * 500 / 25.4)
  // Default tile 10 mm at 50 PPI: 10 × 50 / 25.4 = 19.69, truncated to 19, the same number as the
  // pixel label.
  EXPECT_EQ(Panel().WizardProject().CellWidth, 19);
  EXPECT_EQ(Panel().WizardProject().FrameReservedWord, kTileFrameReservedWord);
  EXPECT_EQ(Find<QPushButton>(Panel(), "btcreate")->text(), "Create Mosaic");
  EXPECT_TRUE(Find<QCheckBox>(Panel(), "cbfastmode")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(Panel(), "cbcropcell")->isVisible());
  EXPECT_TRUE(Find<QCheckBox>(Panel(), "cbangle3")->isChecked());  // 45 degrees
  EXPECT_FALSE(Find<QCheckBox>(Panel(), "cbangle3")->isEnabled()) << "until rotation is on";
}

// Each case sets the resolution row and the unit, types a width, and checks the repaired text and
// the pixel width; at 50 PPI a too small, empty or unreadable millimetre width becomes 5, which
// gives 5 × 50 / 25.4 = 9.84, so 9 pixels.
TEST_F(TileWindowTest, TileBoxesRepairThemselvesAsTyped) {
  OpenPanel();
  struct Case {
    TTileUnit unit;
    int ppiRow;
    const char* typed;
    const char* shown;
    const char* pixels;
  } cases[] = {
      {tuMm, 0, "10", "10", "19"},     {tuMm, 3, "10", "10", "39"},
      {tuMm, 0, "3", "5", "9"},        {tuMm, 0, "abc", "5", "9"},
      {tuMm, 0, "0", "5", "9"},        {tuInch, 1, "0.1", "0.2", "14"},
      {tuPixels, 0, "12.7", "12", "12"}, {tuPixels, 0, "99999", "14400", "14400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Resolution and unit are set before typing, so the repair uses them.
    Find<QComboBox>(Panel(), "cbppi")->setCurrentIndex(c.ppiRow);
    Find<QComboBox>(Panel(), "cbtileinch")->setCurrentIndex(c.unit);
    Type(Panel(), "etilewd", c.typed);
    EXPECT_EQ(Text("etilewd"), c.shown);
    EXPECT_EQ(Label("lbtwp"), c.pixels);
    // The wizard project's cell width follows the pixel label.
    EXPECT_EQ(Panel().WizardProject().CellWidth, QString(c.pixels).toInt());
  }
  EXPECT_TRUE(dialogs_.Messages.isEmpty()) << "the tile boxes repair, they do not complain";
}

TEST_F(TileWindowTest, CanvasBoxesAreLimitedOrRefusedWithTheSizeKept) {
  OpenPanel();
  LoadMainImage();  // 64 x 48, landscape
  auto* unit = Find<QComboBox>(Panel(), "cbinchmm");
  unit->setCurrentIndex(tuInch);
  Type(Panel(), "epwi", "20");
  Type(Panel(), "ephi", "30");  // portrait numbers on a landscape canvas, cropped
  // At the default 50 PPI the 30 inches give 1500 pixels and the 20 give 1000; with the landscape
  // image the larger side goes across, on the page too.
  EXPECT_EQ(Panel().WizardProject().MosaicWidth, 1500);
  EXPECT_EQ(Panel().WizardProject().MosaicHeight, 1000);
  EXPECT_EQ(Panel().WizardProject().PageWidth, 1500);
  EXPECT_EQ(Panel().WizardProject().PageHeight, 1000);

  struct Limit {
    TTileUnit unit;
    const char* typed;
    const char* shown;
  } limits[] = {{tuInch, "100", "48"}, {tuMm, "5000", "1219.2"}, {tuPixels, "99999", "14400"}};
  for (const Limit& l : limits) {
    unit->setCurrentIndex(l.unit);
    Type(Panel(), "epwi", l.typed);
    EXPECT_EQ(Text("epwi"), l.shown) << l.typed;
  }
  // A readable width first, so the refusal below has a size to keep.
  unit->setCurrentIndex(tuMm);
  Type(Panel(), "epwi", "500");
  const int width = Panel().WizardProject().MosaicWidth;
  dialogs_.Messages.clear();
  Type(Panel(), "epwi", "abc");
  EXPECT_EQ(dialogs_.Messages.size(), 1) << "letters in a canvas box are refused";
  EXPECT_EQ(Panel().WizardProject().MosaicWidth, width) << "and the size is kept";
}

// The size message follows the mode panels' rule: the same mistake confirmed again
// shows no second box; once the size reads, the mistake made again shows it again.
TEST_F(TileWindowTest, OneSizeMessageForOneMistake) {
  OpenPanel();
  LoadMainImage();
  dialogs_.Messages.clear();
  Type(Panel(), "epwi", "abc");
  Type(Panel(), "epwi", "abc");
  EXPECT_EQ(dialogs_.Messages.size(), 1) << dialogs_.Messages.join('\n').toStdString();
  Type(Panel(), "epwi", "500");
  EXPECT_EQ(dialogs_.Messages.size(), 1);
  Type(Panel(), "epwi", "abc");
  EXPECT_EQ(dialogs_.Messages.size(), 2);
}

TEST_F(TileWindowTest, CreateIsRefusedWithoutTilesEvenForAPreview) {
  OpenPanel();
  dialogs_.Files["opdlg"] = {QString::fromStdString(fixture_.MainImageFile.string())};
  QTest::mouseClick(Find<QPushButton>(Panel(), "btloadmain"), Qt::LeftButton);
  Find<QLineEdit>(Panel(), "edprojectdir")->setText(QString::fromStdString(projects_.string()) + "/");
  // A preview is refused the same way as a full creation: one message each, the panel stays open
  // and no job is requested.
  for (bool preview : {false, true}) {
    Find<QCheckBox>(Panel(), "cbtilepreview")->setChecked(preview);
    dialogs_.Messages.clear();
    QTest::mouseClick(Find<QPushButton>(Panel(), "btcreate"), Qt::LeftButton);
    EXPECT_EQ(dialogs_.Messages.size(), 1) << preview;
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::None);
  }
  // No project folder was made by either refusal.
  EXPECT_TRUE(ProjectFolders().empty());
}

TEST_F(TileWindowTest, TileMosaicFromThePanelToTheViewAndItsPlan) {
  desktop_->MainWindow().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_->MainWindow()));
  // The tile plan action is looked up before the panel opens, and must be enabled once the mosaic
  // is made.
  auto* tilePlanAction = desktop_->MainWindow().findChild<QAction*>("acTilePlan");
  OpenPanel();
  FillPanel();
  auto* pages = Find<QTabWidget>(Panel(), "PageControl1");
  // The last tab, Output, shows the brief built from the panel's settings.
  pages->setCurrentIndex(pages->count() - 1);
  const QStringList brief = Find<QPlainTextEdit>(Panel(), "memobrief")->toPlainText().split('\n');
  EXPECT_TRUE(brief.contains(" You are running Tile Mosaic Mode.")) << brief.join('\n').toStdString();
  EXPECT_TRUE(brief.contains("  Cell Size: 16 x 16 pixels")) << brief.join('\n').toStdString();

  QTest::mouseClick(Find<QPushButton>(Panel(), "btcreate"), Qt::LeftButton);
  // A successful create hides the panel and starts the job; if it stays open, the messages shown
  // are printed.
  ASSERT_FALSE(Panel().isVisible()) << dialogs_.Messages.join('\n').toStdString();
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  ASSERT_TRUE(desktop_->Jobs().LastResult().Finished) << desktop_->Jobs().LastResult().Error;
  const std::vector<fs::path> folders = ProjectFolders();
  ASSERT_EQ(folders.size(), 1u);
  const fs::path folder = folders[0];
  const TtsProject07& project = desktop_->State().CurrentProject;
  EXPECT_EQ(project.MosaicWidth, 64);
  EXPECT_EQ(project.CellWidth, 16);
  EXPECT_EQ(project.AutoRepeatLimit, 0);
  const std::vector<std::string>& p = fixture_.Pictures;
  // The picture list holds the library's three pictures first, then the two own tiles, in the
  // order added.
  EXPECT_EQ(LoadPictureList(folder / kPictureListFileName),
            (std::vector<std::string>{p[0], p[1], p[2], p[3], p[4]}));
  const TBitmap32 output = render_testing::ReadPicture(folder / "output.bmp");
  // The view must show output.bmp pixel for pixel over the whole 64 × 48 mosaic.
  auto expectViewShowsMosaic = [&] {
    const QImage shown = ui_testing::GrabView(*desktop_);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(shown.pixel(x, y), ui_testing::Rgb(output, x, y)) << x << "," << y;
  };
  expectViewShowsMosaic();

  // The tile plan, opened from the main window for this project.
  ASSERT_TRUE(tilePlanAction->isEnabled());
  tilePlanAction->trigger();
  ui::TTilePlanWindow& plan = desktop_->TilePlan();
  ASSERT_TRUE(plan.isVisible());
  // The plan window opens on the project folder the job just made.
  EXPECT_EQ(Find<QLineEdit>(plan, "Edit1")->text().toStdString(), folder.string());
  const fs::path out = fixture_.Temp.path() / "plan";
  fs::create_directories(out);
  // The folder dialog is answered with a fresh output folder, which the change button writes into
  // the box.
  dialogs_.Files["dirdlg"] = {QString::fromStdString(out.string())};
  QTest::mouseClick(Find<QPushButton>(plan, "btchange"), Qt::LeftButton);
  EXPECT_EQ(Find<QLineEdit>(plan, "Edit1")->text().toStdString(), out.string());

  dialogs_.Questions.clear();  // the job's own question at its end
  // Answering yes to the question records the folder as opened by the dialogs.
  dialogs_.Answers["Done, Open folder?"] = true;
  QTest::mouseClick(Find<QPushButton>(plan, "bttextversion"), Qt::LeftButton);
  ASSERT_TRUE(fs::exists(out / "TileIDandCount.txt")) << dialogs_.Messages.join('\n').toStdString();
  EXPECT_EQ(dialogs_.Questions, QStringList{"OK|Done, Open folder?"});
  EXPECT_EQ(dialogs_.Opened, QStringList{QString::fromStdString(out.string())});
  const std::string fileOnly = ReadBytes(out / "TileIDandCount.txt");
  EXPECT_NE(fileOnly.find(fs::path(p[0]).filename().string()), std::string::npos);
  // With the default choice the book names each picture without its folder.
  EXPECT_EQ(fileOnly.find(p[0]), std::string::npos) << "rb2: the name without its folder";

  struct Names {
    const char* button;
    bool name, path;
  } names[] = {{"rb3", true, true}, {"rb1", false, false}};
  for (const Names& n : names) {
    auto* rb = Find<QRadioButton>(plan, n.button);
    // The click lands on the button's circle, near its left edge, so it surely reaches the radio
    // button.
    QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(8, rb->height() / 2));  // on its circle
    QTest::mouseClick(Find<QPushButton>(plan, "bttextversion"), Qt::LeftButton);
    const std::string book = ReadBytes(out / "TileIDandCount.txt");
    EXPECT_EQ(book.find(fs::path(p[0]).filename().string()) != std::string::npos, n.name) << n.button;
    EXPECT_EQ(book.find(p[0]) != std::string::npos, n.path) << n.button;
  }

  QTest::mouseClick(Find<QPushButton>(plan, "btgraphicversion"), Qt::LeftButton);
  EXPECT_TRUE(fs::exists(out / "TileID_Count_Sample_0.bmp"));

  // Keeps the highest value the plan's progress bar reaches while the plan is drawn.
  int most = 0;
  QObject::connect(Find<QProgressBar>(plan, "pbar2"), &QProgressBar::valueChanged,
                   [&most](int v) { most = std::max(most, v); });
  QTest::mouseClick(Find<QPushButton>(plan, "btgraphicplan"), Qt::LeftButton);
  ASSERT_TRUE(fs::exists(out / "constructionplan.bmp"));
  const std::string first = ReadBytes(out / "constructionplan.bmp");
  EXPECT_EQ(most, 100) << "pbar2 follows the plan";
  QTest::mouseClick(Find<QPushButton>(plan, "btgraphicplan"), Qt::LeftButton);
  // Drawing the plan again gives the same bytes.
  EXPECT_EQ(ReadBytes(out / "constructionplan.bmp"), first) << "the same plan twice";
  // The plan does not touch the view's page: after a refresh the view still shows the mosaic.
  desktop_->MainWindow().RefreshView();
  expectViewShowsMosaic();  // the plan is drawn on a page of its own
  EXPECT_TRUE(dialogs_.Messages.isEmpty()) << dialogs_.Messages.join('\n').toStdString();

  // A box naming no folder: the book goes into the project folder, without a question.
  dialogs_.Questions.clear();
  // The box names a folder that does not exist.
  Find<QLineEdit>(plan, "Edit1")->setText(QString::fromStdString((out / "missing").string()));
  QTest::mouseClick(Find<QPushButton>(plan, "bttextversion"), Qt::LeftButton);
  EXPECT_TRUE(fs::exists(folder / "TileIDandCount.txt"));
  EXPECT_TRUE(dialogs_.Questions.isEmpty());
}

TEST_F(TileWindowTest, TilePlanOfAProjectWithoutCellsSaysSoAndWritesNothing) {
  const fs::path out = fixture_.Temp.path() / "plan";
  fs::create_directories(out);
  ui::TTilePlanWindow& plan = desktop_->TilePlan();
  // The window is opened on a project that has no cells yet.
  plan.OpenForCurrentProject();
  Find<QLineEdit>(plan, "Edit1")->setText(QString::fromStdString(out.string()));
  // Each of the three outputs is refused with exactly one message.
  for (const char* button : {"bttextversion", "btgraphicversion", "btgraphicplan"}) {
    dialogs_.Messages.clear();
    QTest::mouseClick(Find<QPushButton>(plan, button), Qt::LeftButton);
    EXPECT_EQ(dialogs_.Messages.size(), 1) << button;
  }
  EXPECT_TRUE(dialogs_.Questions.isEmpty()) << "no \"Done\" after a failure";
  // Nothing was written into the chosen folder.
  EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
}  // namespace tessaro
