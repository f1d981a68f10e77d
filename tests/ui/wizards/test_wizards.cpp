// The mode chooser and the Beginner, Advanced and Master panels, offscreen: the chooser's
// texts and buttons, "New" opening it, and a mosaic in each mode made through the
// panel's controls from the main image to "Create Photo Mosaic", the job and the view.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "core/curve_file.h"
#include "image/bmp_codec.h"
#include "core/project_files.h"
#include "core/messages.h"
#include "library/photo_library.h"
#include "library/app_state.h"
#include "render/repeat_capacity.h"
#include "render/support_job_fixture.h"
#include "ui/workspace/render_monitor.h"
#include "ui/tools/curve_point_editor.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/pictures_page.h"
#include "ui/wizards/beginner_panel.h"
#include "ui/wizards/advanced_panel.h"
#include "ui/wizards/master_panel.h"
#include "ui/wizards/mode_chooser.h"
#include "ui/tile/tile_panel.h"
#include "ui/workspace/main_window.h"
#include "desktop_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::ReadBytes;
using render_testing::TJobFixture;
using render_testing::WriteBytes;
using ui_testing::Find;

using ui_testing::WriteLibrary;

// Each test starts from a fresh job fixture's install folder holding three libraries, an empty
// "mosaics" folder for projects, and a desktop built over that install folder. The scripted
// dialogs answer every question the panels ask.
class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string>& p = fixture_.Pictures;
    // FillPanel and several tests use pictures 3 and 4 as the user's own pictures, so at least
    // five must exist.
    ASSERT_GE(p.size(), 5u);
    // Alpha lists pictures 0 and 1, and Beta lists picture 2. Gamma lists a file that is never
    // written, then picture 2. The panels show the three in this order, which the row numbers used
    // below depend on.
    WriteLibrary(fixture_.AppDir, "Alpha", {p[0], p[1]}, 2);
    WriteLibrary(fixture_.AppDir, "Beta", {p[2]}, 1);
    WriteLibrary(fixture_.AppDir, "Gamma",
                 {(fixture_.Temp.path() / "gone.jpg").string(), p[2]}, 2);
    // Each test's projects land here, so ProjectFolders can rely on it starting empty.
    projects_ = fixture_.Temp.path() / "mosaics";
    fs::create_directories(projects_);
    desktop_ = std::make_unique<ui::TDesktop>(dialogs_, fixture_.AppDir, ui::TJobStart::AtOnce);
    // Seeding the random source makes the randomized choices repeat, so the same settings render
    // the same output on every run.
    desktop_->State().Rng.Seed(1);
  }
  // The job is waited for before the desktop goes, so no render is still working when the desktop
  // and the fixture's folders are destroyed.
  void TearDown() override {
    ui_testing::WaitForJobs(*desktop_);
    desktop_.reset();
  }
  ui::TBeginnerPanel& Panel() { return desktop_->Beginner(); }
  // "New", then the Beginner button of the chooser.
  void OpenBeginner() { OpenPanel("btbeginner", Panel()); }
  // "New" must show the chooser, and the mode button must then swap the chooser for the panel; the
  // asserts hold every caller to both.
  void OpenPanel(const char* button, QWidget& panel) {
    desktop_->MainWindow().findChild<QAction*>("acNew")->trigger();
    ASSERT_TRUE(desktop_->ModeChooser().isVisible());
    QTest::mouseClick(Find<QToolButton>(desktop_->ModeChooser(), button), Qt::LeftButton);
    ASSERT_TRUE(panel.isVisible());
    EXPECT_FALSE(desktop_->ModeChooser().isVisible());
  }
  void Type(const char* name, const QString& text) { Type(Panel(), name, text); }
  // The box is cleared, typed into key by key and ended with Return, so the panel reacts as it
  // would to a user's edit; setText alone would not end the edit.
  void Type(QWidget& panel, const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(panel, name);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // The main image, two libraries ticked, two own pictures, a one-inch custom page at
  // 72 ppi and 16 x 16 cells.
  template <class Panel>
  void FillPanel(Panel& panel, int secondLibrary, int customRow, int ppiRow) {
    // The scripted "opdlg" answer is the file that "Load Main Image" receives as chosen.
    dialogs_.Files["opdlg"] = {QString::fromStdString(fixture_.MainImageFile.string())};
    QTest::mouseClick(Find<QPushButton>(panel, "btloadmain"), Qt::LeftButton);
    auto* libs = Find<QListWidget>(panel, "cblibrary");
    // Three rows, in the order SetUp wrote the libraries. Row 0 is Alpha, and callers pick 1 for
    // Beta or 2 for Gamma.
    ASSERT_EQ(libs->count(), 3);
    libs->item(0)->setCheckState(Qt::Checked);
    libs->item(secondLibrary)->setCheckState(Qt::Checked);
    // The "Add Files" dialog answers with pictures 3 and 4, the two own pictures that the briefs
    // below count.
    dialogs_.Files["opdlgphotos"] = {QString::fromStdString(fixture_.Pictures[3]),
                                     QString::fromStdString(fixture_.Pictures[4])};
    QTest::mouseClick(Find<QPushButton>(panel, "btaddfiles"), Qt::LeftButton);
    // The row numbers of the size lists differ between panels: callers pass 21 and 0 for the
    // Beginner panel, and 22 and 1 for the Advanced one.
    Find<QComboBox>(panel, "cbpsi")->setCurrentIndex(customRow);
    Find<QComboBox>(panel, "cbppi")->setCurrentIndex(ppiRow);
    Find<QComboBox>(panel, "cbinchmm")->setCurrentIndex(0);
    // A width and height of 1, on the inch setting chosen above, give the one-inch page. The
    // 16-pixel cells then set the cell counts that later tests check.
    Type(panel, "epwi", "1");
    Type(panel, "ephi", "1");
    Type(panel, "ecw", "16");
    Type(panel, "ech", "16");
    // This 30 and the unticked crop box come back later as RandomizeLevel 30 and CropCell 0 in the
    // saved projects.
    Find<QSlider>(panel, "tbrandom")->setValue(30);
    Find<QCheckBox>(panel, "cbcropcell")->setChecked(false);
    // Set directly, with a separator at the end. The folder must exist, or creation is refused, as
    // TypedProjectDirectoryIsTheFolder shows.
    Find<QLineEdit>(panel, "edprojectdir")->setText(QString::fromStdString(projects_.string()) + "/");
  }
  // "Create Photo Mosaic", the job to its end, and the one project folder it made.
  template <class Panel>
  fs::path CreateAndRender(Panel& panel) {
    // A valid panel hides itself and requests a Resume job, which is then run to its end.
    QTest::mouseClick(Find<QPushButton>(panel, "btcreate"), Qt::LeftButton);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::Resume);
    EXPECT_TRUE(ui_testing::WaitForJobs(*desktop_));
    const TRenderJobResult& job = desktop_->Jobs().LastResult();
    EXPECT_TRUE(job.Finished) << job.Error;
    // projects_ starts empty in each test, so exactly one folder means this creation made exactly
    // one project.
    const std::vector<fs::path> folders = ProjectFolders();
    EXPECT_EQ(folders.size(), 1u);
    // An empty path on failure lets callers stop with ASSERT_FALSE(folder.empty()) instead of
    // reading the wrong folder.
    return folders.empty() ? fs::path() : folders[0];
  }
  // The view shows the folder's output.bmp 1:1.
  void ExpectViewShowsOutput(const fs::path& folder, int w, int h) {
    // The grab is compared pixel for pixel from (0, 0), so the view must show the page unscaled at
    // its top-left; any scaling or offset fails at the first differing pixel.
    const TBitmap32 page = render_testing::ReadPicture(folder / "output.bmp");
    ASSERT_EQ(page.Width(), w);
    ASSERT_EQ(page.Height(), h);
    const QImage shown = ui_testing::GrabView(*desktop_);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(shown.pixel(x, y), ui_testing::Rgb(page, x, y)) << x << "," << y;
  }
  // Only folders directly inside projects_ count; files there are skipped.
  std::vector<fs::path> ProjectFolders() const {
    std::vector<fs::path> folders;
    for (const auto& e : fs::directory_iterator(projects_))
      if (e.is_directory()) folders.push_back(e.path());
    return folders;
  }

  TJobFixture fixture_;
  ui::TScriptedDialogs dialogs_;
  std::unique_ptr<ui::TDesktop> desktop_;
  fs::path projects_;
};

// The language texts end their lines with CRLF, while the memo hands back plain line feeds, so the
// expected text is converted before comparing.
QString MemoLines(const std::string& text) { return QString::fromStdString(text).replace("\r\n", "\n"); }

TEST_F(WizardTest, ChooserShowsEachModesLinesAndOpensItsPanel) {
  ui::TModeChooser& chooser = desktop_->ModeChooser();
  EXPECT_EQ(chooser.windowTitle(), "Choose a mode you wish to use");
  const std::vector<std::pair<const char*, const char*>> labels = {
      {"lbbeginner", "Beginner Photomosaic"}, {"lbadvanced", "Advanced Photomosaic"},
      {"lbmaster", "Master"}};
  for (const auto& [name, text] : labels) EXPECT_EQ(Find<QLabel>(chooser, name)->text(), text);
  auto* memo = Find<QPlainTextEdit>(chooser, "Memo1");
  struct Case {
    const char* button;
    QString lines;
    bool enabled;
  };
  // The Beginner and Advanced descriptions come from the language table. The Master and Tile texts
  // are compared as written, trailing spaces included.
  const Case cases[] = {
      {"btbeginner", MemoLines(LangText(100884)), true},
      {"btadvanced", MemoLines(LangText(100888)), true},
      {"btmaster",
       "-= Master Mode =-\nAdvanced Mosaic Creating Procedure \nAll render parameters can be "
       "modified \nAll advanced functions allowed\nMulti Page Output, Individual Layer Output, "
       "etc...\n======================\nFor more details, read the manual and visit forum.",
       true},
      {"bttilemosaic",
       "-= Tile Mosaic Plan=-\nCreate mosaic from actual tiles, produce a mosaic image\nand "
       "output a construction plan for the \n \nIn this mode, Tessaro will not adjust colors of "
       "tiles \nall tiles keep will their original colors\n======================\nFor more "
       "details, visit forum to see the real sample.",
       true},
  };
  for (const Case& k : cases) {
    auto* button = Find<QToolButton>(chooser, k.button);
    EXPECT_EQ(button->isEnabled(), k.enabled) << k.button;
    // Moving the pointer onto a button, sent here as an Enter event, puts that mode's description
    // in Memo1, which keeps the last one shown.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(memo->toPlainText(), k.lines) << k.button;
  }
  // The Tile button came last in the loop, so its text is still shown: eight lines, hence seven
  // line feeds.
  EXPECT_TRUE(memo->toPlainText().startsWith("-= Tile Mosaic Plan=-"));
  EXPECT_EQ(memo->toPlainText().count('\n'), 7);
  EXPECT_TRUE(Find<QStatusBar>(chooser, "StatusBar1") != nullptr);

  // "Help" without the manual in the install folder.
  QTest::mouseClick(Find<QPushButton>(chooser, "bthelp"), Qt::LeftButton);
  // Messages are recorded as "kind|text". Without the manual in the install folder, Help reports
  // that and opens nothing.
  EXPECT_EQ(dialogs_.Messages, QStringList({"Caution|ts8help.pdf File is missing"}));
  // Only the file's presence matters, so a few bytes are enough; Help then hands its full path to
  // the desktop.
  WriteBytes(fixture_.AppDir / "ts8help.pdf", "%PDF");
  QTest::mouseClick(Find<QPushButton>(chooser, "bthelp"), Qt::LeftButton);
  EXPECT_EQ(dialogs_.Opened, QStringList({QString::fromStdString((fixture_.AppDir / "ts8help.pdf").string())}));

  // "New" and "New Project" show it; each mode opens its panel and closes it.
  desktop_->MainWindow().findChild<QAction*>("mnNewProject")->trigger();
  // "New Project" shows the chooser just as "New" does.
  EXPECT_TRUE(chooser.isVisible());
  // OpenModePanel is the path the buttons take; asked for the tile mode, it hides the chooser and
  // shows the tile panel.
  chooser.OpenModePanel(ui::TChooserMode::TileMosaic);
  EXPECT_FALSE(chooser.isVisible());
  EXPECT_TRUE(desktop_->TilePanel().isVisible());
}

TEST_F(WizardTest, OpeningTheBeginnerPanelFillsShapesAndPresets) {
  OpenBeginner();
  EXPECT_EQ(Panel().windowTitle(), "Tessaro - Beginner Mode");
  auto* pages = Find<QTabWidget>(Panel(), "PageControl1");
  QStringList captions;
  for (int i = 0; i < pages->count(); ++i) captions << pages->tabText(i);
  EXPECT_EQ(captions, QStringList({"Main Image", "Cell Photos", "Mosaic Size", "Cell Size",
                                   "Options", "Output"}));
  EXPECT_EQ(pages->currentIndex(), 0);
  // A new project defaults to a "MosaicProject" folder, with a trailing separator.
  EXPECT_TRUE(Find<QLineEdit>(Panel(), "edprojectdir")->text().endsWith("/MosaicProject/"));
  // One shape and one pattern are listed, and the working project starts on pattern group 1.
  EXPECT_EQ(Find<QLabel>(Panel(), "lbmaskcount")->text(), "total 1");
  EXPECT_EQ(Find<QComboBox>(Panel(), "cbmask")->count(), 1);
  EXPECT_EQ(Find<QLabel>(Panel(), "lbpatterncount")->text(), "Total1");
  EXPECT_EQ(Panel().WizardProject().PatternGroup, 1);
  EXPECT_EQ(Find<QComboBox>(Panel(), "cbpsi")->currentText(), "A2 (42.0x59.4 cm  16\"1/2 x 23\"3/8)");
  EXPECT_EQ(Find<QComboBox>(Panel(), "cbppi")->currentText(),
            "96  PPI  (Computer Display Resolution -common types)");
  EXPECT_EQ(Find<QLabel>(Panel(), "lbcwinch")->text(), "0.5 Inch");
  EXPECT_EQ(Find<QLabel>(Panel(), "lbcellaspect")->text(), "Cell Aspect Ratio = 1.33");
  // The page width box stays off for a listed page size; FillPanel's custom size row turns it on.
  EXPECT_FALSE(Find<QLineEdit>(Panel(), "epwi")->isEnabled());
  EXPECT_TRUE(Find<QRadioButton>(Panel(), "rbenhance4")->isChecked());  // "75% Enhance"
  EXPECT_TRUE(Find<QRadioButton>(Panel(), "rbalpha1")->isChecked());    // "10%"
  EXPECT_EQ(Find<QLabel>(Panel(), "lbselectedcount")->text(), "Selected Photo Count = 0");
  // The count is red while no picture is chosen; PictureListsAndTotals sees it turn green once
  // there are some.
  EXPECT_EQ(Find<QLabel>(Panel(), "lbselectedcount")->palette().color(QPalette::WindowText),
            QColor(255, 0, 0));
}

TEST_F(WizardTest, PictureListsAndTotals) {
  OpenBeginner();
  auto* libs = Find<QListWidget>(Panel(), "cblibrary");
  ASSERT_EQ(libs->count(), 3);
  EXPECT_EQ(libs->item(0)->text(), "Alpha");
  libs->setCurrentRow(0);
  // The highlighted row alone decides what the grid and this count show; its tick plays no part.
  EXPECT_EQ(Find<QLabel>(Panel(), "lbhighlighted")->text(), "Photos in highlighted library = 2");
  auto* grid = Find<QTableWidget>(Panel(), "sglibfiles");
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(1, 0)->text(), QString::fromStdString(fixture_.Pictures[1]));
  libs->item(1)->setCheckState(Qt::Checked);
  // Only ticked libraries count, so the count is Beta's one picture, not Alpha's two.
  EXPECT_EQ(Find<QLabel>(Panel(), "lbphotocount")->text(), "Photo Count = 1");

  // "Add Folder" asks about sub-folders; the answer decides whether they are scanned.
  const fs::path folder = fixture_.Temp.path() / "own";
  // The folder holds a.jpg and c.jpeg at its top and b.JPG in "sub". The counts below show that
  // the ".jpeg" file is never listed, while the upper-case ".JPG" one is.
  fs::create_directories(folder / "sub");
  WriteBytes(folder / "a.jpg", ReadBytes(fixture_.Pictures[0]));
  WriteBytes(folder / "sub" / "b.JPG", ReadBytes(fixture_.Pictures[1]));
  WriteBytes(folder / "c.jpeg", ReadBytes(fixture_.Pictures[1]));
  // The question text is taken from the language table, so the scripted answer is keyed on exactly
  // the text the panel asks.
  const QString question = QString::fromStdString(LangText(50000));
  for (bool recurse : {false, true}) {
    dialogs_.Files["fldphotos"] = {QString::fromStdString(folder.string())};
    dialogs_.Answers[question] = recurse;
    // The list is cleared first in each round, so the count is just what that "Add Folder" found:
    // a.jpg alone without sub-folders, and b.JPG as well with them.
    QTest::mouseClick(Find<QPushButton>(Panel(), "btclearall"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(Panel(), "btaddfolder"), Qt::LeftButton);
    auto* own = Find<QListWidget>(Panel(), "myphotolist");
    ASSERT_EQ(own->count(), recurse ? 2 : 1);
    EXPECT_EQ(own->item(0)->toolTip(), QString::fromStdString((folder / "a.jpg").string()));
    // The file name first, where rows of one folder differ; then the folder.
    EXPECT_EQ(own->item(0)->text(), QString::fromStdString("a.jpg  \u2014  " + folder.string()));
  }
  // Each question is recorded as "Confirm|" followed by its text.
  EXPECT_EQ(dialogs_.Questions.last(), "Confirm|" + question);
  EXPECT_EQ(Find<QLabel>(Panel(), "lbmyphotocount")->text(), "Photo Count = 2");
  // The selected count adds ticked libraries and own pictures: Beta's 1 plus the 2 own pictures
  // makes 3. With pictures chosen, the count turns green.
  EXPECT_EQ(Find<QLabel>(Panel(), "lbselectedcount")->text(), "Selected Photo Count = 3");
  EXPECT_EQ(Find<QLabel>(Panel(), "lbselectedcount")->palette().color(QPalette::WindowText),
            QColor(0, 128, 0));

  auto* own = Find<QListWidget>(Panel(), "myphotolist");
  // Deleting the selected first row removes a.jpg and leaves b.JPG as the only row.
  own->item(0)->setSelected(true);
  QTest::mouseClick(Find<QPushButton>(Panel(), "btdeleteselected"), Qt::LeftButton);
  ASSERT_EQ(own->count(), 1);
  EXPECT_EQ(own->item(0)->toolTip(), QString::fromStdString((folder / "sub" / "b.JPG").string()));
  QTest::mouseClick(Find<QPushButton>(Panel(), "btclearall"), Qt::LeftButton);
  EXPECT_EQ(own->count(), 0);
  // "Clear All" empties only the own list; Beta's tick still counts 1.
  EXPECT_EQ(Find<QLabel>(Panel(), "lbselectedcount")->text(), "Selected Photo Count = 1");
}

// "Save FileList" and "Load FileList": a saved list comes back whole and in order; a
// list over the limit is taken whole with the limit message; an unreadable file
// leaves the list alone.
TEST_F(WizardTest, OwnPictureListSavedAndLoaded) {
  OpenBeginner();
  auto* own = Find<QListWidget>(Panel(), "myphotolist");
  const std::vector<std::string>& p = fixture_.Pictures;
  // Pictures are added in the order 4, 0, 3, not sorted, and the saved and loaded list must keep
  // that order.
  dialogs_.Files["opdlgphotos"] = {QString::fromStdString(p[4]), QString::fromStdString(p[0]),
                                   QString::fromStdString(p[3])};
  QTest::mouseClick(Find<QPushButton>(Panel(), "btaddfiles"), Qt::LeftButton);
  ASSERT_EQ(own->count(), 3);
  const fs::path saved = fixture_.Temp.path() / "mine.lst";
  dialogs_.Files["svfilelist"] = {QString::fromStdString(saved.string())};
  QTest::mouseClick(Find<QPushButton>(Panel(), "btsavefilelist"), Qt::LeftButton);
  // One path per line, with every line, the last included, ended by CRLF.
  EXPECT_EQ(ReadBytes(saved), p[4] + "\r\n" + p[0] + "\r\n" + p[3] + "\r\n");
  QTest::mouseClick(Find<QPushButton>(Panel(), "btclearall"), Qt::LeftButton);
  ASSERT_EQ(own->count(), 0);
  dialogs_.Files["opfilelist"] = {QString::fromStdString(saved.string())};
  QTest::mouseClick(Find<QPushButton>(Panel(), "btloadfilelist"), Qt::LeftButton);
  ASSERT_EQ(own->count(), 3);
  // Each row's tooltip holds its full path, so the rows are compared with pictures 4, 0 and 3 in
  // turn.
  for (int i : {0, 1, 2})
    EXPECT_EQ(own->item(i)->toolTip(), QString::fromStdString(p[std::vector{4, 0, 3}[i]])) << i;
  EXPECT_EQ(Find<QLabel>(Panel(), "lbmyphotocount")->text(), "Photo Count = 3");
  EXPECT_EQ(Find<QLabel>(Panel(), "lbselectedcount")->text(), "Selected Photo Count = 3");
  // A list within the limit loads without any message.
  EXPECT_TRUE(dialogs_.Messages.isEmpty());

  // A missing file: the error, and the list as it was.
  dialogs_.Files["opfilelist"] = {QString::fromStdString((fixture_.Temp.path() / "none.lst").string())};
  // The failed load reports an Error and keeps the three rows, rather than clearing the list
  // first.
  QTest::mouseClick(Find<QPushButton>(Panel(), "btloadfilelist"), Qt::LeftButton);
  ASSERT_EQ(dialogs_.Messages.size(), 1);
  EXPECT_TRUE(dialogs_.Messages[0].startsWith("Error|Cannot open file")) << dialogs_.Messages[0].toStdString();
  EXPECT_EQ(own->count(), 3);

  // 5001 lines (with a blank line, which names no picture).
  std::string big;
  // 5001 paths, one more than the 5000 named by the limit message, then an empty line, which adds
  // no row.
  for (int i = 0; i < 5001; ++i) big += "/pictures/p" + std::to_string(i) + ".jpg\r\n";
  big += "\r\n";
  const fs::path bigList = fixture_.Temp.path() / "big.lst";
  WriteBytes(bigList, big);
  dialogs_.Files["opfilelist"] = {QString::fromStdString(bigList.string())};
  QTest::mouseClick(Find<QPushButton>(Panel(), "btloadfilelist"), Qt::LeftButton);
  // All 5001 rows are kept even past the limit, so the last row is p5000.
  ASSERT_EQ(own->count(), 5001);
  EXPECT_EQ(own->item(5000)->toolTip(), "/pictures/p5000.jpg");
  EXPECT_EQ(dialogs_.Messages.last(), "Limit|You can load 5000 files into Tessaro");
  // None of them exists: listed, but none counts.
  EXPECT_EQ(Find<QLabel>(Panel(), "lbmyphotocount")->text(), "Photo Count = 5001 (5001 cannot be read)");
  // "Add Files" is refused at this total.
  const int before = dialogs_.Messages.size();
  // At this total the button posts one message, and the list stays at 5001 rows.
  QTest::mouseClick(Find<QPushButton>(Panel(), "btaddfiles"), Qt::LeftButton);
  EXPECT_EQ(dialogs_.Messages.size(), before + 1);
  EXPECT_EQ(own->count(), 5001);
}

// Clicking a library row or an own picture shows its picture information; "Read More
// Color Data" adds the histogram and signature previews; a missing file shows nothing.
TEST_F(WizardTest, PictureInformationOfLibraryAndOwnPictures) {
  OpenBeginner();
  const std::vector<std::string>& p = fixture_.Pictures;
  auto* name = Find<QLabel>(Panel(), "lbpicname");
  auto* size = Find<QLabel>(Panel(), "lbpicsize");
  auto* aspect = Find<QLabel>(Panel(), "lbpicaspect");
  auto* colorData = Find<QWidget>(Panel(), "colordata");
  auto* average = Find<QLabel>(Panel(), "imgpicavg");
  auto* preview = Find<QLabel>(Panel(), "imgpicture");
  // Name, size and aspect are checked against the file as the test reads it, with FormatAspect
  // giving the same aspect text the panel shows; the preview must hold a picture.
  auto expectShown = [&](const std::string& file) {
    const TBitmap32 picture = render_testing::ReadPicture(file);
    EXPECT_EQ(name->text(), QString::fromStdString(fs::path(file).filename().string()));
    EXPECT_EQ(size->text(), QString("%1x%2 pixels").arg(picture.Width()).arg(picture.Height()));
    EXPECT_EQ(aspect->text(), QString::fromStdString(FormatAspect(picture.Width(), picture.Height())));
    EXPECT_FALSE(preview->pixmap().isNull());
  };

  // The Cell Photos page is made current, so the grid and labels are on the page being shown.
  Find<QTabWidget>(Panel(), "PageControl1")->setCurrentIndex(1);
  Find<QListWidget>(Panel(), "cblibrary")->setCurrentRow(0);
  auto* grid = Find<QTableWidget>(Panel(), "sglibfiles");
  // A click on the row that is already current shows it again.
  grid->setCurrentCell(0, 0);
  // Row 0 is already current, so showing picture 2 directly puts other text in the labels. The
  // click on row 0 then has to bring picture 0 back, which a change of current row cannot prove
  // here because the row does not change.
  Panel().PicturesPage().ShowPictureInfo(QString::fromStdString(p[2]));
  ASSERT_EQ(name->text(), "p2.jpg");
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualItemRect(grid->item(0, 0)).center());
  expectShown(p[0]);
  // Moving to row 1 shows picture 1 without a click.
  grid->setCurrentCell(1, 0);
  expectShown(p[1]);
  // The colour data stays hidden, and the average preview stays empty, until its box is ticked.
  EXPECT_TRUE(colorData->isHidden());
  EXPECT_TRUE(average->pixmap().isNull());

  // Ticking the box redraws the shown picture with its colour data: the average
  // preview is the picture's mean colour, as the engine computes it.
  Find<QCheckBox>(Panel(), "cbcolordata")->setChecked(true);
  // The expected values come from the engine's ShowPictureInfo, with colour data on and a frame
  // the size of the preview label, so the panel's average and preview can be compared with them.
  EXPECT_FALSE(colorData->isHidden());
  TPictureInfoOptions options;
  options.ColorData = true;
  options.PreviewFrame = MakeRect(0, 0, preview->width(), preview->height());
  const TPictureInfo expected = ShowPictureInfo(p[1], options);
  ASSERT_FALSE(average->pixmap().isNull());
  // Only red, green and blue are compared; the top byte, alpha, is masked off on both sides.
  EXPECT_EQ(average->pixmap().toImage().pixel(10, 10) & 0xFFFFFF,
            ui_testing::Rgb(expected.Average, 10, 10) & 0xFFFFFF);
  EXPECT_FALSE(Find<QLabel>(Panel(), "imgpichist")->pixmap().isNull());
  const QImage shown = preview->pixmap().toImage();
  EXPECT_EQ(shown.width(), expected.Preview.Width());
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFF,
            ui_testing::Rgb(expected.Preview, shown.width() / 2, shown.height() / 2) & 0xFFFFFF);

  // Greyed cell pictures are shown grey (the picture itself is not).
  const TBitmap32 coloured = render_testing::ReadPicture(p[0]);
  // The picture's pixel at (8, 8) must not already be grey, or the greyed check below would pass
  // without any greying.
  const QRgb own0 = ui_testing::Rgb(coloured, 8, 8);
  ASSERT_FALSE(qRed(own0) == qGreen(own0) && qGreen(own0) == qBlue(own0));
  Find<QCheckBox>(Panel(), "cbmonocell")->setChecked(true);
  grid->setCurrentCell(0, 0);
  expectShown(p[0]);
  const QImage grey = preview->pixmap().toImage();
  const QRgb mid = grey.pixel(grey.width() / 2, grey.height() / 2);
  // The centre of the preview now has equal red, green and blue.
  EXPECT_TRUE(qRed(mid) == qGreen(mid) && qGreen(mid) == qBlue(mid)) << std::hex << mid;

  // An own picture; then one whose file is gone, and a library row whose file is
  // gone: the information stays as it was.
  const std::string gone = (fixture_.Temp.path() / "gone.jpg").string();
  // The own list gets picture 3, then gone.jpg, a file that does not exist.
  dialogs_.Files["opdlgphotos"] = {QString::fromStdString(p[3]), QString::fromStdString(gone)};
  QTest::mouseClick(Find<QPushButton>(Panel(), "btaddfiles"), Qt::LeftButton);
  auto* own = Find<QListWidget>(Panel(), "myphotolist");
  own->setCurrentRow(0);
  expectShown(p[3]);
  // Selecting the missing file leaves picture 3's information in place.
  own->setCurrentRow(1);
  expectShown(p[3]);
  // Gamma's first row is the missing file SetUp listed first, so again nothing changes.
  Find<QListWidget>(Panel(), "cblibrary")->setCurrentRow(2);
  grid->setCurrentCell(0, 0);
  expectShown(p[3]);
}

// Dropping files: on the main image preview as "Load Main Image", on the own-picture
// list as "Add Files" and, for a folder, "Add Folder" with its question.
TEST_F(WizardTest, DroppedFilesTakeTheButtonsWay) {
  OpenBeginner();
  // Each drop sends a drag-enter that the target must accept, then the drop itself. Both are at
  // (5, 5), with a copy action and the files as local-file URLs.
  auto drop = [](QWidget* target, const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  };
  drop(Find<QLabel>(Panel(), "imgmain"), {QString::fromStdString(fixture_.MainImageFile.string())});
  // The dropped main image is loaded as "Load Main Image" would load it: its name is shown, and
  // its path is stored as the original main image file.
  EXPECT_EQ(Find<QLabel>(Panel(), "lbmainname")->text(), "mainimage.jpg");
  EXPECT_EQ(Panel().WizardProject().OrgMainimageFilename, fixture_.MainImageFile.string());

  const fs::path folder = fixture_.Temp.path() / "dropped";
  fs::create_directories(folder / "sub");
  WriteBytes(folder / "a.jpg", ReadBytes(fixture_.Pictures[0]));
  WriteBytes(folder / "sub" / "b.jpg", ReadBytes(fixture_.Pictures[1]));
  // Yes to the sub-folder question, so the dropped folder's "sub" is scanned too.
  dialogs_.Answers[QString::fromStdString(LangText(50000))] = true;
  auto* own = Find<QListWidget>(Panel(), "myphotolist");
  // A list widget takes drags on its viewport, so the events go there. One drop carries both a
  // file and a folder.
  drop(own->viewport(), {QString::fromStdString(fixture_.Pictures[4]),
                         QString::fromStdString(folder.string())});
  // The file comes first, in the order dropped, then the folder's pictures, top level before
  // "sub".
  ASSERT_EQ(own->count(), 3);
  EXPECT_EQ(own->item(0)->toolTip(), QString::fromStdString(fixture_.Pictures[4]));
  EXPECT_EQ(own->item(1)->toolTip(), QString::fromStdString((folder / "a.jpg").string()));
  EXPECT_EQ(own->item(2)->toolTip(), QString::fromStdString((folder / "sub" / "b.jpg").string()));
  // Only the folder led to the sub-folder question; the plain file asked nothing.
  EXPECT_EQ(dialogs_.Questions.size(), 1);
}

// Creation checks the cell pictures first and the main image second. Refused either way, it makes
// no folder, keeps the panel open and requests no job.
TEST_F(WizardTest, CreateIsRefusedWithoutPicturesOrMainImage) {
  OpenBeginner();
  Find<QLineEdit>(Panel(), "edprojectdir")->setText(QString::fromStdString(projects_.string()) + "/");
  QTest::mouseClick(Find<QPushButton>(Panel(), "btcreate"), Qt::LeftButton);
  EXPECT_EQ(dialogs_.Messages, QStringList({"Caution|You have not load any images for cells"}));
  Find<QListWidget>(Panel(), "cblibrary")->item(0)->setCheckState(Qt::Checked);
  dialogs_.Messages.clear();
  QTest::mouseClick(Find<QPushButton>(Panel(), "btcreate"), Qt::LeftButton);
  EXPECT_EQ(dialogs_.Messages, QStringList({"Caution|Load a main image first."}));
  EXPECT_TRUE(ProjectFolders().empty());
  EXPECT_TRUE(Panel().isVisible());
  EXPECT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::None);
}

// A folder typed into "Project Directory" is the folder the project is made in, with
// or without a separator at its end; one that does not exist is refused, naming it,
// and nothing is made, neither in it nor beside it.
TEST_F(WizardTest, TypedProjectDirectoryIsTheFolder) {
  OpenBeginner();
  FillPanel(Panel(), 1, 21, 0);
  const fs::path typed = projects_ / "typed";
  auto* box = Find<QLineEdit>(Panel(), "edprojectdir");
  box->clear();
  // Typed without Return; creation still takes the text in the box as the folder.
  QTest::keyClicks(box, QString::fromStdString(typed.string()));
  QTest::mouseClick(Find<QPushButton>(Panel(), "btcreate"), Qt::LeftButton);
  EXPECT_EQ(dialogs_.Messages,
            QStringList({"Caution|The project directory \"" + QString::fromStdString(typed.string()) +
                         "\" does not exist. Create it or choose another folder."}));
  // The refusal creates neither the typed folder nor anything in projects_.
  EXPECT_TRUE(ProjectFolders().empty());
  EXPECT_FALSE(fs::exists(typed));
  EXPECT_TRUE(Panel().isVisible());
  EXPECT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::None);

  // Once the folder exists, the same click is accepted with no message.
  fs::create_directory(typed);
  dialogs_.Messages.clear();
  QTest::mouseClick(Find<QPushButton>(Panel(), "btcreate"), Qt::LeftButton);
  EXPECT_TRUE(dialogs_.Messages.isEmpty()) << dialogs_.Messages.join("\n").toStdString();
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  // The typed folder is the only folder in projects_. Inside it lies exactly one entry, the new
  // project's folder, which the state names as the current project path and which holds
  // output.bmp.
  EXPECT_EQ(ProjectFolders(), std::vector<fs::path>{typed});
  std::vector<fs::path> made;
  for (const auto& e : fs::directory_iterator(typed)) made.push_back(e.path());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(fs::path(desktop_->State().CurrentProject.Projectpath), made[0]);
  EXPECT_TRUE(fs::is_regular_file(made[0] / "output.bmp"));
}

// Opening the brief shows what creation would collect, worked out on a copy: the
// working project changes only when "Create Photo Mosaic" collects it.
TEST_F(WizardTest, TheBriefLeavesTheWorkingProjectAsItWas) {
  OpenBeginner();
  FillPanel(Panel(), 1, 21, 0);
  // A copy of the working project, taken before the brief is built, to compare with afterwards.
  const TtsProject07 before = Panel().WizardProject();
  ASSERT_NE(before.RandomizeLevel, 30);  // the slider FillPanel moved is not collected yet
  // Crop is still on in the working project, because FillPanel's unticking has not been collected
  // yet.
  ASSERT_NE(before.CropCell, 0);
  auto* pages = Find<QTabWidget>(Panel(), "PageControl1");
  auto* memo = Find<QPlainTextEdit>(Panel(), "memobrief");
  // The last page, Output, builds the brief when it becomes current.
  pages->setCurrentIndex(pages->count() - 1);
  const QString brief = memo->toPlainText();
  EXPECT_TRUE(brief.contains("  Cell Size: 16 x 16 pixels")) << brief.toStdString();
  // Building the brief left the working project's values unchanged.
  EXPECT_EQ(Panel().WizardProject().RandomizeLevel, before.RandomizeLevel);
  EXPECT_EQ(Panel().WizardProject().CropCell, before.CropCell);

  // CollectAll writes the controls into the working project: the slider's 30 and the unticked crop
  // box's 0.
  Panel().CollectAll();
  EXPECT_EQ(Panel().WizardProject().RandomizeLevel, 30);
  EXPECT_EQ(Panel().WizardProject().CropCell, 0);
  // The brief of the collected project is the one the copy gave.
  pages->setCurrentIndex(0);
  // Leaving the last page and coming back builds the brief again, now from the collected project.
  pages->setCurrentIndex(pages->count() - 1);
  EXPECT_EQ(memo->toPlainText(), brief);
}

TEST_F(WizardTest, BeginnerMosaicFromThePanelToTheView) {
  // The main window is shown and exposed, so the view grab in ExpectViewShowsOutput has real
  // pixels.
  desktop_->MainWindow().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_->MainWindow()));
  OpenBeginner();
  FillPanel(Panel(), 1, 21, 0);  // "Custom Size (up to 40" x 40" )", 72 PPI
  // The main image is 64 x 48, so its aspect is 48 / 64 = 75 / 100.
  EXPECT_EQ(Find<QLabel>(Panel(), "lbmainsize")->text(), "64 x 48");
  EXPECT_EQ(Find<QLabel>(Panel(), "lbmainaspect")->text(), "75 / 100");
  EXPECT_TRUE(Find<QLineEdit>(Panel(), "epwi")->isEnabled());
  // A one-inch page at 72 PPI is 72 pixels wide, and the 75 / 100 aspect makes it 72 x 0.75 = 54
  // high.
  EXPECT_EQ(Find<QLabel>(Panel(), "lbmosaicsize")->text(), "72 x 54 Pixels");

  // The summary, as the Output page shows it.
  auto* pages = Find<QTabWidget>(Panel(), "PageControl1");
  pages->setCurrentIndex(pages->count() - 1);
  const QStringList brief = Find<QPlainTextEdit>(Panel(), "memobrief")->toPlainText().split('\n');
  EXPECT_TRUE(brief.contains("  Main Image Source File: mainimage.jpg"));
  EXPECT_TRUE(brief.contains("  Mosaic Size: 72 x 54 Pixels"));
  EXPECT_TRUE(brief.contains("  Cell Size: 16 x 16 pixels"));
  // Five pictures: Alpha's 2 and Beta's 1 from the ticked libraries, plus the 2 own pictures.
  EXPECT_TRUE(brief.contains("Total Selected Image Count 5"));
  EXPECT_TRUE(brief.contains("    Alpha"));
  EXPECT_TRUE(brief.contains("    Beta"));
  EXPECT_TRUE(brief.contains("  User Customized Images 2"));
  EXPECT_TRUE(brief.contains(" You are running Beginner Mode."));

  const fs::path folder = CreateAndRender(Panel());
  ASSERT_FALSE(folder.empty());
  // The project folder's name starts with the main image's name, without its extension, followed
  // by a dash.
  EXPECT_EQ(folder.filename().string().rfind("mainimage-", 0), 0u) << folder;
  TtsProject07 saved;
  // The saved project file is read back to check what creation collected and stored.
  ASSERT_TRUE(ReadProjectFiles(saved, folder / "project.TS8"));
  EXPECT_EQ(saved.MosaicWidth, 72);
  EXPECT_EQ(saved.MosaicHeight, 54);
  // The single page is as wide as the mosaic itself.
  EXPECT_EQ(saved.PageWidth, 72);
  EXPECT_EQ(saved.OutputDPI, 72);
  EXPECT_EQ(saved.CellWidth, 16);
  EXPECT_EQ(saved.CellHeight, 16);
  EXPECT_EQ(saved.RandomizeLevel, 30);
  EXPECT_EQ(saved.CropCell, 0);
  EXPECT_EQ(saved.PatternGroup, 1);
  EXPECT_EQ(saved.PatternIndex, 1);
  // The main image is copied into the project folder, and the project points at the copy.
  EXPECT_EQ(saved.MainimageFilename, (folder / "mainimage.jpg").string());
  EXPECT_EQ(desktop_->State().CurrentProject.AutoRepeatLimit, 1);
  const std::vector<std::string>& p = fixture_.Pictures;
  // The picture list keeps library order, Alpha then Beta, followed by the own pictures in the
  // order they were added.
  EXPECT_EQ(LoadPictureList(folder / kPictureListFileName),
            (std::vector<std::string>{p[0], p[1], p[2], p[3], p[4]}));

  ExpectViewShowsOutput(folder, 72, 54);
}

// "Cover the edges": one box in every panel, ticked for a new project, read into the
// working project; the Beginner mosaic of 72 x 54 pixels in 16-pixel cells then gets
// its half column and row of cells, cut by the edge, and no canvas shows.
TEST_F(WizardTest, EveryPanelCoversTheEdgesOfANewProject) {
  // The panels are separate classes, so collecting and reading CoverEdges go through functions,
  // with the value read as an int for comparing.
  struct PanelCase {
    const char* name;
    QWidget* window;
    std::function<void()> collect;
    std::function<int()> stored;
  };
  ui::TTilePanel& tile = desktop_->TilePanel();
  const PanelCase panels[] = {
      {"Beginner", &Panel(), [&] { Panel().CollectAll(); }, [&] { return int(Panel().WizardProject().CoverEdges); }},
      {"Advanced", &desktop_->Advanced(), [&] { desktop_->Advanced().CollectAll(); },
       [&] { return int(desktop_->Advanced().WizardProject().CoverEdges); }},
      {"Master", &desktop_->Master(), [&] { desktop_->Master().CollectAll(); },
       [&] { return int(desktop_->Master().WizardProject().CoverEdges); }},
      {"Tile", &tile, [&] { tile.CollectAll(); }, [&] { return int(tile.WizardProject().CoverEdges); }},
  };
  for (const PanelCase& panel : panels) {
    SCOPED_TRACE(panel.name);
    auto* box = Find<QCheckBox>(*panel.window, "cbcoveredges");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->accessibleName(), "Cover the edges");
    EXPECT_EQ(box->text(), "Cover the edges");
    // Ticked in a new project; collecting then stores 1, and stores 0 once the box is unticked.
    EXPECT_TRUE(box->isChecked());
    panel.collect();
    EXPECT_EQ(panel.stored(), 1);
    box->setChecked(false);
    panel.collect();
    EXPECT_EQ(panel.stored(), 0);
    // Ticked again, so the Beginner mosaic below covers the edges.
    box->setChecked(true);
  }

  desktop_->MainWindow().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_->MainWindow()));
  OpenBeginner();
  FillPanel(Panel(), 1, 21, 0);  // a one-inch page at 72 PPI: 72 x 54 pixels
  // The cell page counts the cut cells too, and follows the box.
  auto* count = Find<QLabel>(Panel(), "lbcellcount");
  // 72 / 16 is 4.5 and 54 / 16 is 3.375, so with covered edges there are 5 x 4 = 20 cells, and
  // with whole cells alone 4 x 3 = 12.
  EXPECT_TRUE(count->text().startsWith("20")) << count->text().toStdString();  // 5 x 4
  Find<QCheckBox>(Panel(), "cbcoveredges")->setChecked(false);
  EXPECT_TRUE(count->text().startsWith("12")) << count->text().toStdString();  // 4 x 3
  Find<QCheckBox>(Panel(), "cbcoveredges")->setChecked(true);

  const fs::path folder = CreateAndRender(Panel());
  ASSERT_FALSE(folder.empty());
  TtsProject07 saved;
  ASSERT_TRUE(ReadProjectFiles(saved, folder / "project.TS8"));
  EXPECT_EQ(saved.CoverEdges, 1);
  // The layer file holds its header and one TMosaicCell for each of the 20 cells, cut ones
  // included.
  EXPECT_EQ(std::filesystem::file_size(folder / "project.LYS"), kLayerFileHeaderSize + 20 * sizeof(TMosaicCell));
  const TBitmap32 page = render_testing::ReadPicture(folder / "output.bmp");
  ASSERT_EQ(page.Width(), 72);
  ASSERT_EQ(page.Height(), 54);
  // Whole cells reach 4 x 16 = 64 pixels across and 3 x 16 = 48 down. Any pixel past either lies
  // in a cut cell, and none of those may be canvas white.
  int canvas = 0;  // white, the default canvas
  for (int y = 0; y < 54; ++y)
    for (int x = 0; x < 72; ++x)
      if ((x >= 64 || y >= 48) && page.Pixel(x, y) == 0xFFFFFFFFu) ++canvas;
  EXPECT_EQ(canvas, 0);
  ExpectViewShowsOutput(folder, 72, 54);
}

TEST_F(WizardTest, AdvancedPanelLabelsAndItsOnceOnlyShapeList) {
  ui::TAdvancedPanel& panel = desktop_->Advanced();
  OpenPanel("btadvanced", panel);
  EXPECT_EQ(panel.windowTitle(), "Tessaro - Advanced Mode control panel");
  auto* pages = Find<QTabWidget>(panel, "PageControl1");
  EXPECT_EQ(pages->tabText(1), "Cell Photo");
  EXPECT_EQ(pages->tabText(4), "Render Option");
  // The page size list holds 23 rows.
  EXPECT_EQ(Find<QComboBox>(panel, "cbpsi")->count(), 23);
  EXPECT_EQ(Find<QLabel>(panel, "lbpatterncount")->text(), "total 1");

  // A2 at 96 ppi with the 64 x 48 main image, then four 1024-pixel pages.
  dialogs_.Files["opdlg"] = {QString::fromStdString(fixture_.MainImageFile.string())};
  QTest::mouseClick(Find<QPushButton>(panel, "btloadmain"), Qt::LeftButton);
  // With no custom size, the A2 page at 96 PPI gives the mosaic size, which both labels show; at
  // this size the huge-file label stays hidden.
  EXPECT_EQ(Find<QLabel>(panel, "lbmosaicsize")->text(), "2112 x 1584 Pixels   = 12MB");
  EXPECT_EQ(Find<QLabel>(panel, "lbrendersize")->text(), "2112 x 1584 Pixels   = 12MB");
  EXPECT_TRUE(Find<QLabel>(panel, "lbhugefile")->isHidden());
  // Multi-page output with 1024-pixel pages: 2112 / 1024 rounds up to 3 pages across and 1584 /
  // 1024 to 2 down, 6 in all.
  QTest::mouseClick(Find<QRadioButton>(panel, "rbmultipage"), Qt::LeftButton);
  EXPECT_EQ(Find<QLabel>(panel, "lbpagecount")->text(), "Page Count = 3 x 2 = 6");
  EXPECT_EQ(Find<QLabel>(panel, "lbeachpage")->text(), "Each Page: 4.00MB");
  // The page width stored in the working project is the 1024 pixels the pages use.
  EXPECT_EQ(panel.WizardProject().PageWidth, 1024);

  // A negative border is stored as 0 and the box shows 0.
  auto* border = Find<QSpinBox>(panel, "ebs");
  // The panel accepts -3, but CollectAll stores 0 and writes 0 back into the box; the options page
  // on its own keeps -3, as its own test shows.
  border->setValue(-3);
  panel.CollectAll();
  EXPECT_EQ(border->value(), 0);
  EXPECT_EQ(panel.WizardProject().BorderSize, 0);

  // Opened again: the shape and pattern chosen before stay.
  panel.close();
  // Changed while the panel is closed: an extra shape, and its selection.
  Find<QComboBox>(panel, "cbmask")->addItem("Extra");
  Find<QComboBox>(panel, "cbmask")->setCurrentIndex(1);
  // Opening the panel again keeps both, so the shape list is filled only once and is not rebuilt
  // on each opening.
  OpenPanel("btadvanced", panel);
  EXPECT_EQ(Find<QComboBox>(panel, "cbmask")->count(), 2);
  EXPECT_EQ(Find<QComboBox>(panel, "cbmask")->currentIndex(), 1);
  // In the panel the curve buttons are on, while the options page on its own keeps them off until
  // EnableCurveButtons.
  for (const char* name : {"btenhance", "btalpha", "btpriomap", "btdivmap"})
    EXPECT_TRUE(Find<QPushButton>(panel, name)->isEnabled()) << name;
}

// The curve point editor from the Advanced panel: "Default", a drag on the editing
// chart, "Save" and "Load" round trip, "Apply" into the panel's project.
TEST_F(WizardTest, CurveEditorEditsAndAppliesIntoTheAdvancedPanel) {
  // Five points on the diagonal, written as the default enhance curve in the install folder's
  // curve folder, so "Default" has a file to load.
  const TCurvePoints diagonal = {{{0, 0}, {64, 64}, {128, 128}, {192, 192}, {255, 255}}};
  fs::create_directories(CurveFolder(fixture_.AppDir));
  WriteCurveFile(DefaultCurveFile(fixture_.AppDir, ckEnhance), diagonal);
  ui::TAdvancedPanel& panel = desktop_->Advanced();
  OpenPanel("btadvanced", panel);
  QTest::mouseClick(Find<QPushButton>(panel, "btenhance"), Qt::LeftButton);
  ui::TCurvePointEditor& editor = desktop_->CurveEditor();
  ASSERT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.windowTitle(), "Point Editor");
  EXPECT_EQ(Find<QLabel>(editor, "Label1")->text(), "Color Enhance Points Setup");
  // "Default" loads that file into the points being edited.
  QTest::mouseClick(Find<QPushButton>(editor, "btdefault"), Qt::LeftButton);
  EXPECT_EQ(editor.Editor().EditPoints, diagonal);

  // Point 3's spot is (128, 256 - 128); dragged to (140, 100) it becomes (140, 156).
  auto* chart = Find<QLabel>(editor, "img1");
  // The chart's y runs down from 256, so the point (128, 128) sits at pixel (128, 256 - 128) =
  // (128, 128). Released at (140, 100), it becomes (140, 256 - 100) = (140, 156).
  QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(128, 128));
  QTest::mouseMove(chart, QPoint(140, 100));
  QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(140, 100));
  TCurvePoints moved = diagonal;
  // Index 2 is the third point, the one that was dragged.
  moved[2] = {140, 156};
  EXPECT_EQ(editor.Editor().EditPoints, moved);
  // The drag also reaches the program state's current enhance curve.
  EXPECT_EQ(desktop_->State().CurrentEnhanceCurve, moved);
  EXPECT_FALSE(chart->pixmap().isNull());

  const fs::path file = fixture_.Temp.path() / "mine";
  dialogs_.Files["svdlg"] = {QString::fromStdString(file.string())};
  // The name is typed without a suffix, so the saved file gets ".ehc".
  QTest::mouseClick(Find<QPushButton>(editor, "btsave"), Qt::LeftButton);
  ASSERT_EQ(ReadBytes(file.string() + ".ehc").size(), 40u);
  // "Default" is loaded first, so only "Load" can bring the moved points back.
  QTest::mouseClick(Find<QPushButton>(editor, "btdefault"), Qt::LeftButton);
  dialogs_.Files["opdlg"] = {QString::fromStdString(file.string() + ".ehc")};
  QTest::mouseClick(Find<QPushButton>(editor, "btload"), Qt::LeftButton);
  EXPECT_EQ(editor.Editor().EditPoints, moved);

  // "Apply" closes the editor and writes the edited points into the Advanced panel's working
  // project.
  QTest::mouseClick(Find<QPushButton>(editor, "btapply"), Qt::LeftButton);
  EXPECT_FALSE(editor.isVisible());
  const TCurvePoints applied = panel.WizardProject().EnhanceCurvePoints;
  EXPECT_EQ(applied, moved);
}

TEST_F(WizardTest, AdvancedMosaicFromThePanelToTheView) {
  desktop_->MainWindow().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_->MainWindow()));
  ui::TAdvancedPanel& panel = desktop_->Advanced();
  OpenPanel("btadvanced", panel);
  FillPanel(panel, 2, 22, 1);  // Gamma, which lists a missing file; "Custom Size ", 72 PPI
  // Border 2, smart repeat, horizontal flip and shape difference 40 are set here and read back
  // from the saved project.
  Find<QSpinBox>(panel, "ebs")->setValue(2);
  Find<QCheckBox>(panel, "cbsmartrepeat")->setChecked(true);
  Find<QCheckBox>(panel, "cbhflip")->setChecked(true);
  Find<QSpinBox>(panel, "eshapediff")->setValue(40);
  // A 72 x 54 mosaic rounds to 0MB.
  EXPECT_EQ(Find<QLabel>(panel, "lbmosaicsize")->text(), "72 x 54 Pixels   = 0MB");

  auto* pages = Find<QTabWidget>(panel, "PageControl1");
  pages->setCurrentIndex(pages->count() - 1);
  const QStringList brief = Find<QPlainTextEdit>(panel, "memobrief")->toPlainText().split('\n');
  // Six pictures: Alpha's 2 and Gamma's 2, the missing file included, plus the 2 own pictures.
  EXPECT_TRUE(brief.contains("Total Selected Image Count 6"));
  EXPECT_TRUE(brief.contains(" You are running Advanced Mode."));

  const fs::path folder = CreateAndRender(panel);
  ASSERT_FALSE(folder.empty());
  TtsProject07 saved;
  ASSERT_TRUE(ReadProjectFiles(saved, folder / "project.TS8"));
  EXPECT_EQ(saved.MosaicWidth, 72);
  EXPECT_EQ(saved.MosaicHeight, 54);
  EXPECT_EQ(saved.CellWidth, 16);
  EXPECT_EQ(saved.BorderSize, 2);
  EXPECT_EQ(saved.AllowHorizontalFlip, 1);
  EXPECT_EQ(saved.ShapeDiff, 40);
  EXPECT_EQ(saved.RandomizeLevel, 30);
  EXPECT_EQ(saved.CropCell, 0);
  // Colour enhance and the pen's alpha blend were not changed, so they are saved at the panel's
  // defaults.
  EXPECT_EQ(saved.ColorEnhance, 50);
  EXPECT_EQ(saved.AlphaBlendPen, 255);
  EXPECT_EQ(desktop_->State().CurrentProject.AutoRepeatLimit, 1);
  const std::vector<std::string>& p = fixture_.Pictures;
  // The missing file named by Gamma is left out of the saved list, which leaves five pictures.
  EXPECT_EQ(LoadPictureList(folder / kPictureListFileName),
            (std::vector<std::string>{p[0], p[1], p[2], p[3], p[4]}));
  ExpectViewShowsOutput(folder, 72, 54);
}

TEST_F(WizardTest, MasterMosaicFromTheShownLibrary) {
  desktop_->MainWindow().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_->MainWindow()));
  ui::TMasterPanel& panel = desktop_->Master();
  OpenPanel("btmaster", panel);
  EXPECT_EQ(panel.windowTitle(), "Master");
  auto* pages = Find<QTabWidget>(panel, "PageControl1");
  QStringList captions;
  for (int i = 0; i < pages->count(); ++i) captions << pages->tabText(i);
  // The captions are compared exactly, including the repeated "Mosaic Size" and the trailing space
  // of "Mosaic Cell ".
  EXPECT_EQ(captions, QStringList({"Main Image", "Mosaic Size", "Mosaic Size", "Mosaic Cell ",
                                   "Cell Photos", "Cell Options", "Render Options", "Output"}));
  // The defaults: 364 x 289 cells of 12 x 9 at 72 DPI.
  EXPECT_EQ(Find<QLabel>(panel, "lbwpx")->text(), "4368 Pixels");
  // 364 cells of 12 pixels make 4368 pixels across, and 289 cells of 9 make 2601 down; 2601 / 4368
  // rounds to 59 / 100.
  EXPECT_EQ(Find<QLabel>(panel, "lbmosaicaspect")->text(), "Aspect Ratio of final mosaic : 59 / 100");

  dialogs_.Files["opdlg"] = {QString::fromStdString(fixture_.MainImageFile.string())};
  QTest::mouseClick(Find<QPushButton>(panel, "btloadmain"), Qt::LeftButton);
  EXPECT_EQ(Find<QLabel>(panel, "lbmainimageaspect")->text(), "Aspect Ratio of main image : 75 / 100");
  // The cells across and down follow the 4:3 picture (the engine's MasterCellCountsFor),
  // so the mosaic is not stretched to the defaults' 1.68 : 1.
  EXPECT_EQ(Find<QSpinBox>(panel, "edhcc")->value(), 324);
  // With 12 x 9 cells, 324 each way gives 324 x 12 = 3888 by 324 x 9 = 2916 pixels, and 2916 /
  // 3888 = 75 / 100, the main image's aspect.
  EXPECT_EQ(Find<QSpinBox>(panel, "edvcc")->value(), 324);
  EXPECT_EQ(Find<QLabel>(panel, "lbmosaicaspect")->text(), "Aspect Ratio of final mosaic : 75 / 100");
  EXPECT_EQ(panel.WizardProject().MosaicWidth, 3888);
  EXPECT_EQ(panel.WizardProject().MosaicHeight, 2916);
  // The brush covers the cells by default, as the other modes draw them.
  EXPECT_EQ(Find<QSlider>(panel, "tbbrush")->value(), 255);
  // Eight cells of 8 x 6 make 64 x 48 pixels, the main image's own size.
  Find<QSpinBox>(panel, "edcw")->setValue(8);
  Find<QSpinBox>(panel, "edch")->setValue(6);
  Find<QSpinBox>(panel, "edhcc")->setValue(8);
  Find<QSpinBox>(panel, "edvcc")->setValue(8);
  EXPECT_EQ(Find<QLabel>(panel, "lbmosaicsize")->text(), "64 x 48 Pixels");
  // Greying the same picture keeps the counts the user set.
  Find<QCheckBox>(panel, "cbmonomain")->setChecked(true);
  // Turning greyscale on and then off leaves the counts as set, so the size stays 64 x 48.
  Find<QCheckBox>(panel, "cbmonomain")->setChecked(false);
  EXPECT_EQ(Find<QLabel>(panel, "lbmosaicsize")->text(), "64 x 48 Pixels");
  // The library shown in the grid is the picture list; ticks play no part.
  Find<QListWidget>(panel, "cblibrary")->setCurrentRow(0);
  // The percent slider's label shows "%".
  Find<QSlider>(panel, "tbmrandom")->setValue(40);
  EXPECT_EQ(Find<QLabel>(panel, "lbmrandom")->text(), "40%");
  // Colour enhance is set to 30 and read back from the saved project.
  Find<QSlider>(panel, "tbenhance")->setValue(30);
  Find<QLineEdit>(panel, "edprojectdir")->setText(QString::fromStdString(projects_.string()) + "/");

  pages->setCurrentIndex(pages->count() - 1);
  const QStringList brief = Find<QPlainTextEdit>(panel, "memobrief")->toPlainText().split('\n');
  EXPECT_TRUE(brief.contains("  Mosaic Size: 64 x 48 Pixels"));
  EXPECT_TRUE(brief.contains("  Cell Size: 8 x 6 pixels"));
  // The Master brief has no line for a selected image count.
  EXPECT_FALSE(brief.filter("Total Selected Image Count").size());

  const fs::path folder = CreateAndRender(panel);
  ASSERT_FALSE(folder.empty());
  // The Master project folder's name holds "mainimage--".
  EXPECT_NE(folder.filename().string().find("mainimage--"), std::string::npos) << folder;
  TtsProject07 saved;
  ASSERT_TRUE(ReadProjectFiles(saved, folder / "project.TS8"));
  EXPECT_EQ(saved.MosaicWidth, 64);
  EXPECT_EQ(saved.MosaicHeight, 48);
  EXPECT_EQ(saved.CellWidth, 8);
  EXPECT_EQ(saved.CellHeight, 6);
  EXPECT_EQ(saved.OutputDPI, 72);
  EXPECT_EQ(saved.RandomizeLevel, 40);
  EXPECT_EQ(saved.ColorEnhance, 30);
  EXPECT_EQ(saved.AlphaBlendPen, 255);
  const std::vector<std::string>& p = fixture_.Pictures;
  // Only Alpha's two pictures, taken from the row shown.
  EXPECT_EQ(LoadPictureList(folder / kPictureListFileName), (std::vector<std::string>{p[0], p[1]}));
  ExpectViewShowsOutput(folder, 64, 48);
}

// The Master panel at its repeat defaults ("Limit Repeat Times", 'Max repeat time' 1)
// over the two pictures of the shown library and 8 x 8 cells: the cells cannot all be
// filled, so "Create Photo Mosaic" asks first, with the numbers and the fix.
TEST_F(WizardTest, MasterDefaultsAskHowToFillTheCellsBeforeCreating) {
  struct Case {
    const char* name;
    ui::TAnswer answer;
    bool created;
  };
  // Cancel makes nothing, No creates with the settings as they are, and Yes takes the proposed
  // repeat settings first.
  const Case cases[] = {{"cancel", ui::TAnswer::Cancel, false},
                        {"no", ui::TAnswer::No, true},
                        {"yes", ui::TAnswer::Yes, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's folders are removed, so each case starts from an empty projects_.
    for (const fs::path& folder : ProjectFolders()) fs::remove_all(folder);
    dialogs_.Questions.clear();
    ui::TMasterPanel& panel = desktop_->Master();
    OpenPanel("btmaster", panel);
    dialogs_.Files["opdlg"] = {QString::fromStdString(fixture_.MainImageFile.string())};
    QTest::mouseClick(Find<QPushButton>(panel, "btloadmain"), Qt::LeftButton);
    Find<QSpinBox>(panel, "edcw")->setValue(8);
    Find<QSpinBox>(panel, "edch")->setValue(6);
    Find<QSpinBox>(panel, "edhcc")->setValue(8);
    Find<QSpinBox>(panel, "edvcc")->setValue(8);
    Find<QListWidget>(panel, "cblibrary")->setCurrentRow(0);  // Alpha: 2 pictures
    Find<QLineEdit>(panel, "edprojectdir")->setText(QString::fromStdString(projects_.string()) + "/");
    auto* limit = Find<QCheckBox>(panel, "cblimitrepeat");
    auto* maxRepeat = Find<QSpinBox>(panel, "semaxrepeat");
    limit->setChecked(true);
    maxRepeat->setValue(1);

    // The one scripted choice answers the question; the queue being empty afterwards shows the
    // question was asked.
    dialogs_.Choices = {c.answer};
    QTest::mouseClick(Find<QPushButton>(panel, "btcreate"), Qt::LeftButton);
    ASSERT_FALSE(dialogs_.Questions.isEmpty());
    const QString question = dialogs_.Questions.first();
    // 64 cells from 2 pictures used once each leave 62 empty. 64 / 2 = 32 uses each would fill
    // them, and radius 0 lets a picture sit next to itself.
    EXPECT_EQ(question,
              "Caution|62 of 64 cells would stay empty: 2 pictures may each be used once; and 2 "
              "pictures are too few for repeat radius 1, inside which a picture may not repeat. "
              "Raise 'Max repeat time' to 32 and lower the repeat radius to 0?");
    EXPECT_TRUE(dialogs_.Choices.empty());
    // Cancelled: the panel stays open, nothing is made and no job is requested. Closing the panel
    // lets the next case open it anew.
    if (!c.created) {
      EXPECT_TRUE(panel.isVisible());
      EXPECT_TRUE(ProjectFolders().empty());
      EXPECT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::None);
      panel.close();
      continue;
    }
    ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
    const std::vector<fs::path> folders = ProjectFolders();
    ASSERT_EQ(folders.size(), 1u);
    TtsProject07 saved;
    ASSERT_TRUE(ReadProjectFiles(saved, folders[0] / "project.TS8"));
    const TRenderJobResult& job = desktop_->Jobs().LastResult();
    // Yes saved 32 and radius 0, both also set in the boxes, and every cell got a picture. No kept
    // the limit of 1, and the render left the 62 cells empty as estimated.
    if (c.answer == ui::TAnswer::Yes) {
      // The fix is in the project and in the boxes, so collecting again keeps it.
      EXPECT_EQ(saved.MaxRepeatTimes, 32);
      EXPECT_EQ(maxRepeat->value(), 32);
      EXPECT_TRUE(limit->isChecked());
      EXPECT_EQ(saved.RepeatRadius, 0);
      EXPECT_EQ(Find<QSpinBox>(panel, "seradius")->value(), 0);
      EXPECT_EQ(job.CellsWithoutPicture, 0);
    } else {
      EXPECT_EQ(saved.MaxRepeatTimes, 1);
      EXPECT_EQ(job.CellsWithoutPicture, 62);
    }
  }
}

// The Beginner panel with its five pictures: the default repeat radius leaves cells
// empty, so it asks; the Advanced panel with "Limit repeat time" ticked asks too, and
// its Yes shows the fix in the panel's boxes.
TEST_F(WizardTest, BeginnerAndAdvancedAskWhenTheRepeatRulesLeaveCellsEmpty) {
  OpenBeginner();
  FillPanel(Panel(), 1, 21, 0);
  // 8-pixel cells on 72 x 54 give 9 x 7 = 63 cells with the edges covered (54 / 8 = 6.75), far
  // more than five pictures fill at the default repeat radius.
  Type("ecw", "8");
  Type("ech", "8");
  // Cancel stops the creation, so no folder is made.
  dialogs_.Choices = {ui::TAnswer::Cancel};
  QTest::mouseClick(Find<QPushButton>(Panel(), "btcreate"), Qt::LeftButton);
  ASSERT_EQ(dialogs_.Questions.size(), 1);
  EXPECT_TRUE(dialogs_.Questions[0].contains("cells would stay empty")) << dialogs_.Questions[0].toStdString();
  EXPECT_TRUE(ProjectFolders().empty());
  Panel().close();

  dialogs_.Questions.clear();
  ui::TAdvancedPanel& panel = desktop_->Advanced();
  OpenPanel("btadvanced", panel);
  FillPanel(panel, 2, 22, 1);
  Find<QCheckBox>(panel, "cblimitrepeat")->setChecked(true);
  // 16-pixel cells give 20 cells with covered edges. Five pictures used once each leave 15 empty,
  // and 20 / 5 = 4 uses each would fill them.
  Find<QSpinBox>(panel, "ecellrepeattimeMax")->setValue(1);
  dialogs_.Choices = {ui::TAnswer::Yes};
  const fs::path folder = CreateAndRender(panel);
  // The second question is the job's end, recorded with the kind "Done".
  ASSERT_EQ(dialogs_.Questions.size(), 2);  // the repeat question, then the job's end
  EXPECT_EQ(dialogs_.Questions[0].toStdString(),
            "Caution|15 of 20 cells would stay empty: 5 pictures may each be used once; and 5 "
            "pictures are too few for repeat radius 1, inside which a picture may not repeat. "
            "Raise 'Max repeat time' to 4 and lower the repeat radius to 0?");
  TtsProject07 saved;
  ASSERT_TRUE(ReadProjectFiles(saved, folder / "project.TS8"));
  // After Yes, the boxes show the saved values, so collecting again would not undo them.
  EXPECT_EQ(Find<QSpinBox>(panel, "ecellrepeattimeMax")->value(), saved.MaxRepeatTimes);
  EXPECT_EQ(Find<QSpinBox>(panel, "seCellRadius")->value(), saved.RepeatRadius);
  EXPECT_EQ(Find<QCheckBox>(panel, "cblimitrepeat")->isChecked(), saved.LimitRepeat != 0);
  EXPECT_EQ(saved.LimitRepeat, 1);
  // 20 cells over 5 pictures: 4 x 3 whole cells and the covered edges' 8 cut ones.
  EXPECT_EQ(saved.MaxRepeatTimes, 4);
  // The radius may still cost a cell the estimate did not foresee; the end says so.
  EXPECT_LE(desktop_->Jobs().LastResult().CellsWithoutPicture, 1);
  // JobEndQuestion builds the end text from the job's result.
  EXPECT_EQ(dialogs_.Questions[1].toStdString(),
            "Done|" + JobEndQuestion(desktop_->Jobs().LastResult()));
}

// Each panel sizes its mosaic from its own main image: a portrait picture loaded in
// the Advanced panel leaves the Beginner's landscape mosaic as it was.
TEST_F(WizardTest, EachPanelKeepsItsOwnMainImage) {
  desktop_->MainWindow().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_->MainWindow()));
  OpenBeginner();
  FillPanel(Panel(), 1, 21, 0);
  const QString sizeBefore = Find<QLabel>(Panel(), "lbmosaicsize")->text();
  EXPECT_EQ(sizeBefore, "72 x 54 Pixels");

  TBitmap32 portrait;
  // A 48 x 64 portrait picture of one colour, saved as a BMP for the Advanced panel.
  portrait.SetSize(48, 64);
  portrait.Clear(0xFF3060C0u);
  const fs::path portraitFile = fixture_.Temp.path() / "portrait.bmp";
  SaveBmp32(portrait, portraitFile, 2835);
  ui::TAdvancedPanel& advanced = desktop_->Advanced();
  OpenPanel("btadvanced", advanced);
  dialogs_.Files["opdlg"] = {QString::fromStdString(portraitFile.string())};
  QTest::mouseClick(Find<QPushButton>(advanced, "btloadmain"), Qt::LeftButton);
  // The Advanced panel shows the portrait's size.
  EXPECT_EQ(Find<QLabel>(advanced, "lbmainsize")->text(), "48 x 64");

  OpenBeginner();
  EXPECT_FALSE(advanced.isVisible());  // "New" put the Beginner panel in its place
  Find<QLineEdit>(Panel(), "edprojectdir")->setText(QString::fromStdString(projects_.string()) + "/");
  // Collecting after the Advanced load leaves the Beginner panel's label, picture and mosaic at
  // the landscape values.
  Panel().CollectAll();
  EXPECT_EQ(Find<QLabel>(Panel(), "lbmosaicsize")->text(), sizeBefore);
  EXPECT_EQ(Panel().MainPicture().Width(), 64);
  EXPECT_EQ(Panel().MainPicture().Height(), 48);
  EXPECT_EQ(advanced.MainPicture().Width(), 48);
  const fs::path folder = CreateAndRender(Panel());
  TtsProject07 saved;
  ASSERT_TRUE(ReadProjectFiles(saved, folder / "project.TS8")) << dialogs_.Messages.join("\n").toStdString();
  EXPECT_EQ(saved.MosaicWidth, 72);
  EXPECT_EQ(saved.MosaicHeight, 54);
  // The saved project names the Beginner panel's main image, not the portrait.
  EXPECT_EQ(fs::path(saved.MainimageFilename).filename(), "mainimage.jpg");
  ExpectViewShowsOutput(folder, 72, 54);
}

// Letters in a size box are refused with the conversion message, once per mistake
// whether the edit ends with Return or Tab, and never make a project.
TEST_F(WizardTest, SizeBoxesRefuseLettersOnceAndCreateNothingFromThem) {
  struct Case {
    const char* panel;
    const char* box;
    const char* text;
    Qt::Key end;
    const char* message;
  };
  // The cell size boxes name both sizes in the message, the kept one included; the page width
  // boxes are only held to showing an Error.
  const Case cases[] = {
      {"btadvanced", "ecw", "ab", Qt::Key_Return, "The cell size \"ab\" x \"16\" is not a number of pixels"},
      {"btadvanced", "ecw", "ab", Qt::Key_Tab, "The cell size \"ab\" x \"16\" is not a number of pixels"},
      {"btbeginner", "ech", "ab", Qt::Key_Return, "The cell size \"16\" x \"ab\" is not a number of pixels"},
      {"btbeginner", "epwi", "abc", Qt::Key_Return, nullptr},
      {"btadvanced", "epwi", "abc", Qt::Key_Tab, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel) + " " + c.box + " " + std::to_string(int(c.end)));
    const bool beginner = std::string(c.panel) == "btbeginner";
    // The two panels are separate classes: one check over either.
    auto check = [&](auto& panel) {
      // Each case opens and fills the panel anew, since the previous case closed it.
      OpenPanel(c.panel, panel);
      FillPanel(panel, 1, beginner ? 21 : 22, beginner ? 0 : 1);
      const TtsProject07 before = panel.WizardProject();
      dialogs_.Messages.clear();
      // The panel must be the active window, so that focus moves and focus-out reach the box as
      // they would for a user.
      panel.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
      auto* edit = Find<QLineEdit>(panel, c.box);
      edit->setFocus();
      edit->clear();
      QTest::keyClicks(edit, c.text);
      QTest::keyClick(edit, c.end);
      // After Return, a Tab leaves the box as well, so both the Return and the leaving happen;
      // still only one message may come.
      if (c.end == Qt::Key_Return) QTest::keyClick(edit, Qt::Key_Tab);
      edit->clearFocus();  // leaving the box after all
      // Exactly one message per mistake, however the edit ended.
      ASSERT_EQ(dialogs_.Messages.size(), 1) << dialogs_.Messages.join("\n").toStdString();
      EXPECT_TRUE(dialogs_.Messages[0].startsWith("Error|")) << dialogs_.Messages[0].toStdString();
      if (c.message) {
        EXPECT_EQ(dialogs_.Messages[0], QString("Error|") + c.message);
      }
      // The refused text leaves the working project's cell sizes as they were.
      EXPECT_EQ(panel.WizardProject().CellWidth, before.CellWidth);
      EXPECT_EQ(panel.WizardProject().CellHeight, before.CellHeight);

      if (c.message) {
        // The brief shows the size kept, and creation is refused with the same message.
        auto* pages = Find<QTabWidget>(panel, "PageControl1");
        pages->setCurrentIndex(pages->count() - 1);
        const QString brief = Find<QPlainTextEdit>(panel, "memobrief")->toPlainText();
        EXPECT_TRUE(brief.contains("  Cell Size: 16 x 16 pixels")) << brief.toStdString();
        dialogs_.Messages.clear();
        QTest::mouseClick(Find<QPushButton>(panel, "btcreate"), Qt::LeftButton);
        // While the box still holds letters, creation is refused with the same message and makes
        // nothing.
        EXPECT_EQ(dialogs_.Messages, QStringList({QString("Error|") + c.message}));
        EXPECT_TRUE(ProjectFolders().empty());
        EXPECT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::None);
      }
      // Closed, so the next case starts with a fresh opening.
      panel.close();
    };
    if (beginner)
      check(Panel());
    else
      check(desktop_->Advanced());
  }
}

// The keyboard alone: Return starts the mode chosen (Beginner at first, then the one
// Tab reaches); nothing needs the mouse.
TEST_F(WizardTest, ReturnStartsTheModeChosenInTheChooser) {
  ui::TModeChooser& chooser = desktop_->ModeChooser();
  // The chooser must be the active window for the keyboard to reach it.
  auto openChooser = [&] {
    desktop_->MainWindow().findChild<QAction*>("acNew")->trigger();
    ASSERT_TRUE(chooser.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
  };
  openChooser();
  // The key goes to whatever holds focus when the chooser opens, and Return there starts Beginner.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(Panel().isVisible());
  EXPECT_FALSE(chooser.isVisible());

  openChooser();
  // Focus is set with a tab reason, as if tabbed to. Tab then moves it to the Advanced button, and
  // focus shows that mode's description, as the pointer does.
  Find<QToolButton>(chooser, "btbeginner")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Find<QToolButton>(chooser, "btadvanced"));
  EXPECT_EQ(Find<QPlainTextEdit>(chooser, "Memo1")->toPlainText(),
            ui::TModeChooser::ModeDescription(ui::TChooserMode::Advanced));
  // Return now opens Advanced and leaves the Beginner panel hidden.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(desktop_->Advanced().isVisible());
  EXPECT_FALSE(Panel().isVisible());
  EXPECT_FALSE(chooser.isVisible());
}

// Tab and Shift+Tab leave the library table for the controls beside it; the arrow keys
// still move between its rows.
TEST_F(WizardTest, TabLeavesTheLibraryTable) {
  OpenBeginner();
  auto* grid = Find<QTableWidget>(Panel(), "sglibfiles");
  Find<QListWidget>(Panel(), "cblibrary")->setCurrentRow(0);
  ASSERT_EQ(grid->rowCount(), 2);
  QWidget* page = grid;
  // Walks up from the grid to the page whose parent is the tab widget's stack, so that page can be
  // made current and the grid shown.
  while (page->parentWidget() && !qobject_cast<QStackedWidget*>(page->parentWidget()))
    page = page->parentWidget();
  auto* tabs = Panel().findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentWidget(page);
  // Only an active window gets key focus, which the Tab check needs.
  Panel().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Panel()));
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    // Each round puts focus and the current cell back on the grid's first row.
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentCell(0, 0);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 1);
    // Tab or Shift+Tab must move focus out of the table rather than to another cell, and leave the
    // current row at 1.
    QTest::keyClick(grid, key);
    EXPECT_NE(QApplication::focusWidget(), grid) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
    EXPECT_EQ(grid->currentRow(), 1);
  }
}

// Each kind of file dialog starts in the folder its kind used last, in this run and the
// next; another kind keeps its own; a folder since removed gives way to the default.
TEST_F(WizardTest, FileDialogsStartWhereTheirKindWasLastUsed) {
  const fs::path mainFolder = fixture_.Temp.path() / "main images";
  const fs::path pictureFolder = fixture_.Temp.path() / "holiday";
  fs::create_directories(mainFolder);
  fs::create_directories(pictureFolder);
  const fs::path mainFile = mainFolder / "sea.jpg";
  const fs::path pictureFile = pictureFolder / "p.jpg";
  WriteBytes(mainFile, ReadBytes(fixture_.MainImageFile));
  WriteBytes(pictureFile, ReadBytes(fixture_.Pictures[0]));
  // Clicks the button and returns the start folder from the dialog's last recorded request,
  // "dialog|folder|filter".
  auto start = [&](const char* button, const char* dialog) {
    QTest::mouseClick(Find<QPushButton>(Panel(), button), Qt::LeftButton);
    const QString asked = dialogs_.DialogDirectories.last();
    EXPECT_TRUE(asked.startsWith(QString(dialog) + "|")) << asked.toStdString();
    return asked.section('|', 1, 1);
  };
  OpenBeginner();
  // The first use starts in an empty folder; with no scripted answer yet, nothing is loaded.
  EXPECT_EQ(start("btloadmain", "opdlg"), "");
  dialogs_.Files["opdlg"] = {QString::fromStdString(mainFile.string())};
  // The chosen file's folder is remembered for "opdlg".
  start("btloadmain", "opdlg");
  dialogs_.Files["opdlgphotos"] = {QString::fromStdString(pictureFile.string())};
  // The picture dialog also starts empty, even after "opdlg" was used: each kind of dialog keeps
  // its own folder.
  EXPECT_EQ(start("btaddfiles", "opdlgphotos"), "");
  const QString mains = QString::fromStdString(mainFolder.string());
  const QString pictures = QString::fromStdString(pictureFolder.string());
  EXPECT_EQ(start("btloadmain", "opdlg"), mains);
  EXPECT_EQ(start("btaddfiles", "opdlgphotos"), pictures);
  // A folder chooser for pictures starts where picture files were last chosen.
  EXPECT_EQ(start("btaddfolder", "fldphotos"), pictures) << "folders of pictures are pictures";

  // The next run of the program.
  desktop_.reset();
  // A new desktop over the same install folder, with the same scripted dialogs, stands for the
  // next run of the program.
  desktop_ = std::make_unique<ui::TDesktop>(dialogs_, fixture_.AppDir, ui::TJobStart::AtOnce);
  OpenBeginner();
  EXPECT_EQ(start("btloadmain", "opdlg"), mains);
  // With its remembered folder removed, the picture dialog starts empty again.
  fs::remove_all(pictureFolder);
  EXPECT_EQ(start("btaddfiles", "opdlgphotos"), "");
}

}  // namespace
}  // namespace tessaro
