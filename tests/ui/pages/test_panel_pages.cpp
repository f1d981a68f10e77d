// The panel pages, each built and driven alone, without a panel or a program state:
// what a page shows, what its controls hand back, and what it tells its panel.
#include <gtest/gtest.h>

#include <fstream>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>

#include <algorithm>
#include <filesystem>

#include "image/picture_files.h"
#include "library/photo_library.h"
#include "library/app_state.h"
#include "panels/mosaic_size.h"
#include "render/support_job_fixture.h"
#include "ui/pages/cell_size_page.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/mosaic_size_page.h"
#include "ui/pages/pictures_page.h"
#include "ui/pages/output_page.h"
#include "ui/widgets/bitmap_view.h"
#include "ui/widgets/scripted_dialogs.h"
#include "widget_lookup.h"

namespace tessaro {
namespace {

using ui_testing::Find;
namespace fs = std::filesystem;

// Red, green and blue differ somewhere in a coloured picture; nowhere in a greyed one.
bool IsGrey(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) return false;
    }
  return true;
}

// The fixture provides a temporary folder and a main image file that can be decoded; the scripted
// dialogs answer the page's open dialog from their Files map.
TEST(MainImagePageTest, LoadsTheChosenPictureAndHandsBackItsFile) {
  render_testing::TJobFixture fixture;
  ui::TScriptedDialogs dialogs;
  TBitmap32 mainImage;
  // The page decodes into the bitmap it was given, so the test reads the loaded picture straight
  // from mainImage.
  ui::TMainImagePage page(dialogs, mainImage);
  EXPECT_EQ(page.objectName(), "tsmainimage");
  // The spy's count builds up over the whole test, so the later expected counts of 1 and 2 include
  // the earlier changes.
  QSignalSpy changed(&page, &ui::TMainImagePage::valuesChanged);

  // A cancelled dialog and a file that is not there change nothing.
  Find<QPushButton>(page, "btloadmain")->click();
  // A missing path is handed to the loader directly, with no dialog involved.
  page.LoadMainImageFile(QString::fromStdString((fixture.Temp.path() / "gone.jpg").string()));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_TRUE(page.Values().File.empty());
  EXPECT_TRUE(mainImage.Empty());

  const QString file = QString::fromStdString(fixture.MainImageFile.string());
  // Answers are keyed by the dialog's object name; the next click on the load button receives this
  // one file.
  dialogs.Files["opdlg"] = {file};
  Find<QPushButton>(page, "btloadmain")->click();
  EXPECT_EQ(changed.count(), 1);
  ui::TMainImageValues v = page.Values();
  EXPECT_EQ(v.File, fixture.MainImageFile.string());
  EXPECT_FALSE(v.Monochrome);
  TBitmap32 decoded;
  // The same file is decoded on its own, to compare its size and first pixel with what the page
  // loaded.
  ASSERT_EQ(LoadPicture(decoded, fixture.MainImageFile), TPictureLoad::Decoded);
  ASSERT_EQ(mainImage.Width(), decoded.Width());
  ASSERT_EQ(mainImage.Height(), decoded.Height());
  EXPECT_EQ(Find<QLabel>(page, "lbmainname")->text().toStdString(),
            fixture.MainImageFile.filename().string());
  EXPECT_EQ(Find<QLabel>(page, "lbmainsize")->text().toStdString(),
            MainImageSizeLabel(decoded.Width(), decoded.Height()));
  EXPECT_FALSE(Find<QLabel>(page, "imgmain")->pixmap().isNull());
  EXPECT_FALSE(Find<QLabel>(page, "imghist")->pixmap().isNull());
  // This sets a baseline: the fixture's picture is coloured, so the grey checks below show a real
  // change.
  EXPECT_FALSE(IsGrey(Find<QLabel>(page, "imgmain")->pixmap().toImage()));

  // "Monochrome" greys the program's main image and the preview, and says so; off
  // again, the colours come back from the file.
  Find<QCheckBox>(page, "cbmonomain")->setChecked(true);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_TRUE(page.Values().Monochrome);
  EXPECT_TRUE(IsGrey(Find<QLabel>(page, "imgmain")->pixmap().toImage()));
  // This checks the program's bitmap itself, not only the preview label.
  EXPECT_TRUE(IsGrey(ui::BitmapView(mainImage)));
  Find<QCheckBox>(page, "cbmonomain")->setChecked(false);
  // After unticking, one pixel matches the fresh decode, so the colours came back from the file
  // and were not kept grey.
  EXPECT_EQ(mainImage.Pixel(0, 0), decoded.Pixel(0, 0));
}

// A file that cannot be decoded is refused when it is chosen, with the reason, and the
// page keeps the picture and the file it had.
TEST(MainImagePageTest, RefusesAPictureItCannotDecodeAndKeepsThePreviousOne) {
  render_testing::TJobFixture fixture;
  ui::TScriptedDialogs dialogs;
  TBitmap32 mainImage;
  ui::TMainImagePage page(dialogs, mainImage);
  const QString good = QString::fromStdString(fixture.MainImageFile.string());
  page.LoadMainImageFile(good);
  ASSERT_TRUE(dialogs.Messages.isEmpty());
  // The copy is kept so that, after each refused load, every pixel can be compared with it.
  const TBitmap32 before = mainImage;
  ASSERT_FALSE(before.Empty());
  // The labels are captured so each case can show that they did not change.
  const QString shownName = Find<QLabel>(page, "lbmainname")->text();
  const QString shownSize = Find<QLabel>(page, "lbmainsize")->text();

  const std::string jpeg = render_testing::ReadBytes(fixture.MainImageFile);
  // A PNG file signature followed by 64 zero bytes: the file claims to be a PNG, but no picture
  // data follows.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0');
  struct Case {
    const char* name;
    std::string bytes;
  };
  // There are three ways to fail: a PNG with nothing to decode, a JPEG cut to its first third, and
  // a zero-length file.
  const Case cases[] = {
      {"picture.png", png},
      {"truncated.jpg", jpeg.substr(0, jpeg.size() / 3)},
      {"empty.jpg", ""},
  };
  for (const Case& c : cases) {
    // Each failure is tagged with the case's file name.
    SCOPED_TRACE(c.name);
    const fs::path file = fixture.Temp.path() / c.name;
    render_testing::WriteBytes(file, c.bytes);
    // The spy is made inside the loop, so each case counts its own changes from zero.
    QSignalSpy changed(&page, &ui::TMainImagePage::valuesChanged);
    // Messages are cleared so that each case sees only its own error.
    dialogs.Messages.clear();
    dialogs.Files["opdlg"] = {QString::fromStdString(file.string())};
    Find<QPushButton>(page, "btloadmain")->click();
    // Exactly one message per refused file; it must begin with "Error|" and name the file.
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].startsWith("Error|")) << dialogs.Messages[0].toStdString();
    EXPECT_TRUE(dialogs.Messages[0].contains(c.name)) << dialogs.Messages[0].toStdString();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(page.Values().File, fixture.MainImageFile.string());
    ASSERT_EQ(mainImage.Width(), before.Width());
    ASSERT_EQ(mainImage.Height(), before.Height());
    // Width × Height values from Bits are compared, so the kept picture is unchanged pixel for
    // pixel, not only in size.
    EXPECT_TRUE(std::equal(before.Bits(), before.Bits() + before.Width() * before.Height(),
                           mainImage.Bits()));
    EXPECT_EQ(Find<QLabel>(page, "lbmainname")->text(), shownName);
    EXPECT_EQ(Find<QLabel>(page, "lbmainsize")->text(), shownSize);
  }
}

TEST(PicturesPageTest, HandsBackTickedLibrariesAndOwnPictures) {
  render_testing::TJobFixture fixture;
  const std::vector<std::string>& p = fixture.Pictures;
  // Four pictures are needed: p[0] to p[2] go into the libraries and p[3] is added only as an own
  // picture.
  ASSERT_GE(p.size(), 4u);
  // Two libraries listing pictures by full path.
  for (const auto& [name, pictures] :
       {std::pair<std::string, std::vector<std::string>>{"Alpha", {p[0], p[1]}},
        {"Beta", {p[2]}}}) {
    const fs::path folder = fixture.AppDir / "PhotoLibs" / name;
    fs::create_directories(folder);
    // The library's config names it and gives its picture count, with PathType 0.
    render_testing::WriteBytes(folder / kLibCfgFileName,
                               "[LibCFG07]\r\ncolname=" + name + "\r\nPhotoCount=" +
                                   std::to_string(pictures.size()) + "\r\nPathType=0\r\n");
    // The list is written cell by cell as column,row,text after a first line "3," plus the picture
    // count plus two. For Alpha that gives "3,4", the three headings in row 0, then p[0] and p[1]
    // in column 0 of rows 1 and 2.
    std::string list = "3," + std::to_string(pictures.size() + 2) +
                       "\r\n0,0,File Name\r\n1,0,Size\r\n2,0,Type\r\n";
    for (std::size_t r = 0; r < pictures.size(); ++r)
      list += "0," + std::to_string(r + 1) + "," + pictures[r] + "\r\n";
    render_testing::WriteBytes(folder / kFileListFileName, list);
  }
  // The state is made after the folders are written, and the page lists both libraries from it.
  std::unique_ptr<TAppState> state = fixture.NewProjectState();
  ui::TScriptedDialogs dialogs;
  ui::TPicturesPage page(*state, dialogs);
  EXPECT_EQ(page.objectName(), "tscellphotos");
  auto* libs = Find<QListWidget>(page, "cblibrary");
  ASSERT_EQ(libs->count(), 2);
  EXPECT_EQ(page.Values().SelectedTotal, 0);

  // Row 1 is Beta, as the check of TickedLibraries below confirms.
  libs->item(1)->setCheckState(Qt::Checked);
  // p[0] also lies in Alpha, which is not ticked, so it counts here only as an own picture.
  dialogs.Files["opdlgphotos"] = {QString::fromStdString(p[3]), QString::fromStdString(p[0])};
  Find<QPushButton>(page, "btaddfiles")->click();
  ui::TPicturesValues v = page.Values();
  ASSERT_EQ(v.TickedLibraries.size(), 1u);
  EXPECT_EQ(v.TickedLibraries[0].filename(), "Beta");
  EXPECT_EQ(v.TickedLibraryNames, std::vector<std::string>{"Beta"});
  EXPECT_EQ(v.OwnPictures, (std::vector<std::string>{p[3], p[0]}));
  // One picture from Beta plus two own pictures gives 3.
  EXPECT_EQ(v.SelectedTotal, 3);
  EXPECT_EQ(Find<QLabel>(page, "lbselectedcount")->text().endsWith(" = 3"), true);

  // A file that cannot be read is listed but not counted, and the label says so.
  const fs::path broken = fs::path(p[0]).parent_path() / "broken.jpg";
  { std::ofstream(broken, std::ios::binary) << "not a picture"; }
  dialogs.Files["opdlgphotos"] = {QString::fromStdString(broken.string())};
  Find<QPushButton>(page, "btaddfiles")->click();
  // The broken file makes three list entries, but the total stays at 3.
  EXPECT_EQ(page.Values().OwnPictures.size(), 3u);
  EXPECT_EQ(page.Values().SelectedTotal, 3);
  EXPECT_TRUE(Find<QLabel>(page, "lbselectedcount")->text().endsWith(" = 3 (1 cannot be read)"))
      << Find<QLabel>(page, "lbselectedcount")->text().toStdString();
  // The broken entry, at index 2, is selected and deleted, leaving p[3] and p[0].
  Find<QListWidget>(page, "myphotolist")->item(2)->setSelected(true);
  Find<QPushButton>(page, "btdeleteselected")->click();

  // The first own picture selected and deleted; then all cleared.
  Find<QListWidget>(page, "myphotolist")->item(0)->setSelected(true);
  Find<QPushButton>(page, "btdeleteselected")->click();
  EXPECT_EQ(page.Values().OwnPictures, std::vector<std::string>{p[0]});
  Find<QPushButton>(page, "btclearall")->click();
  EXPECT_TRUE(page.Values().OwnPictures.empty());
  // With the own pictures cleared, only Beta's one ticked picture is counted.
  EXPECT_EQ(page.Values().SelectedTotal, 1);

  // The highlighted library is the grid; its picture shows greyed when the panel's
  // cells are greyed.
  libs->setCurrentRow(0);
  EXPECT_EQ(Find<QTableWidget>(page, "sglibfiles")->rowCount(), 2);
  // ShownLibrary keeps the file's own grid with its heading row, so p[1] is at column 0, row 2.
  EXPECT_EQ(page.ShownLibrary().Cell(0, 2), p[1]);
  // Index 1 is the list's first picture row, which is p[0].
  page.ShowLibraryPictureInfo(1);
  EXPECT_EQ(Find<QLabel>(page, "lbpicname")->text().toStdString(), fs::path(p[0]).filename().string());
  EXPECT_FALSE(IsGrey(Find<QLabel>(page, "imgpicture")->pixmap().toImage()));
  // The callable decides greying each time a picture is shown, so it takes effect on the next
  // show.
  page.SetGreyPictures([] { return true; });
  page.ShowLibraryPictureInfo(2);
  EXPECT_TRUE(IsGrey(Find<QLabel>(page, "imgpicture")->pixmap().toImage()));
}

// Without own pictures and totals (the Master panel's page) none of their controls
// exist, and the ticked libraries are still handed back.
TEST(PicturesPageTest, WithoutOwnPicturesNeitherTheirListNorTheTotalsAreBuilt) {
  render_testing::TJobFixture fixture;
  std::unique_ptr<TAppState> state = fixture.NewProjectState();
  ui::TScriptedDialogs dialogs;
  // The two false options leave out the own pictures and the totals.
  ui::TPicturesPage page(*state, dialogs, {false, false});
  for (const char* name : {"myphotolist", "lbmyphotocount", "btaddfiles", "btloadfilelist",
                           "lbselectedcount", "lbphotocount"})
    EXPECT_EQ(page.findChild<QWidget*>(name), nullptr) << name;
  for (const char* name : {"cblibrary", "sglibfiles", "lbhighlighted", "imgpicture", "cbcolordata"})
    EXPECT_NE(page.findChild<QWidget*>(name), nullptr) << name;
  // Nor can pictures reach the list a drop or a script would fill.
  page.AddDroppedPictures({QString::fromStdString(fixture.Pictures[0])});
  page.DeleteSelected();
  EXPECT_TRUE(page.Values().OwnPictures.empty());
  EXPECT_EQ(page.Values().SelectedTotal, 0);
}

TEST(MosaicSizePageTest, FillsTheCalculatorsInputAndShowsItsResult) {
  // Both size panels must behave the same, each with its own defaults.
  for (const TSizePanel panel : {TSizePanel::Beginner, TSizePanel::Advanced}) {
    ui::TMosaicSizePage page(panel);
    EXPECT_EQ(page.objectName(), "tsmosaicsize");
    TMosaicSizeInput in = page.Values();
    EXPECT_EQ(in.Panel, panel);
    EXPECT_EQ(in.PaperIndex, DefaultPaperRow(panel));
    EXPECT_EQ(in.ResolutionIndex, DefaultResolutionRow(panel));
    EXPECT_EQ(in.CustomWidthText, DefaultCustomSize(panel).Width);
    EXPECT_FALSE(in.Portrait);
    EXPECT_GT(in.PreviewWidth, 0);

    // Each control reaches its field and tells the panel.
    QSignalSpy changed(&page, &ui::TMosaicSizePage::valuesChanged);
    // Any resolution row other than the default one, so that the change is seen.
    const int otherPpi = DefaultResolutionRow(panel) == 0 ? 1 : 0;
    Find<QComboBox>(page, "cbppi")->setCurrentIndex(otherPpi);
    const TSizeUnit otherUnit = DefaultCustomSize(panel).Unit == suCm ? suInch : suCm;
    // The combo index is set straight from the TSizeUnit value, so the combo's rows follow that
    // enum's order.
    Find<QComboBox>(page, "cbinchmm")->setCurrentIndex(otherUnit);
    // Row 2 is muStretchToFill, as the check below shows.
    Find<QComboBox>(page, "cbmainuse")->setCurrentIndex(2);
    Find<QRadioButton>(page, "rbportrait")->setChecked(true);
    auto* width = Find<QLineEdit>(page, "epwi");
    width->setText("12");
    // The width box reports on editingFinished. Five signals come from five actions (resolution,
    // unit, use, orientation, width), so setText alone adds none.
    emit width->editingFinished();
    EXPECT_EQ(changed.count(), 5);
    in = page.Values();
    EXPECT_EQ(in.ResolutionIndex, otherPpi);
    EXPECT_EQ(in.Unit, otherUnit);
    EXPECT_EQ(in.MainImageUse, muStretchToFill);
    EXPECT_TRUE(in.Portrait);
    EXPECT_EQ(in.CustomWidthText, "12");

    // The calculator's result: custom boxes as it left them, the size line; a size
    // it could not compute leaves the line as it was.
    TMosaicSizeResult r = RecalcMosaicSize(in);
    ASSERT_EQ(r.Status, TSizeStatus::Done);
    TBitmap32 preview;
    DrawPagePreview(r.Preview, nullptr, preview);
    page.ShowResult(r, preview);
    EXPECT_EQ(page.SizeLine().toStdString(), r.SizeLabel);
    EXPECT_EQ(width->isEnabled(), r.CustomEnabled);
    EXPECT_FALSE(Find<QLabel>(page, "imgpage")->pixmap().isNull());
    // ShowResult sets controls without emitting valuesChanged.
    EXPECT_EQ(changed.count(), 5);  // shown, not changed by the user
    // A failed result that carries only a custom width: the size line stays, but the width box
    // still takes "7".
    TMosaicSizeResult failed;
    failed.Status = TSizeStatus::Failed;
    failed.CustomWidthText = "7";
    page.ShowResult(failed, TBitmap32());
    EXPECT_EQ(page.SizeLine().toStdString(), r.SizeLabel);
    EXPECT_EQ(width->text(), "7");
  }
}

TEST(CellSizePageTest, ListsShapesAndHandsBackTheChoiceAndTheBoxes) {
  render_testing::TJobFixture fixture;
  std::unique_ptr<TAppState> state = fixture.NewProjectState();
  // Advanced mode, with the cell size boxes built.
  ui::TCellSizePage page(*state, TWizardMode::Advanced, true);
  EXPECT_EQ(page.objectName(), "tscellsize");
  ui::TCellSizeValues v = page.Values();
  // Nothing is listed or loaded until FillShapes runs.
  EXPECT_FALSE(v.Pattern.ShapesListed);
  EXPECT_EQ(v.Loaded, nullptr);
  EXPECT_EQ(v.CellWidthText, std::to_string(kDefaultCellBox[0]));

  QSignalSpy changed(&page, &ui::TCellSizePage::valuesChanged);
  const int shapes = page.FillShapes();
  ASSERT_GT(shapes, 0);
  // At least one signal is expected, since filling may emit more than once.
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(Find<QLabel>(page, "lbmaskcount")->text().toStdString(), ShapeCountLabel(shapes));
  v = page.Values();
  EXPECT_TRUE(v.Pattern.ShapesListed);
  EXPECT_EQ(v.Pattern.ShapeIndex, 0);
  ASSERT_NE(v.Loaded, nullptr);
  EXPECT_FALSE(v.ShapeName.empty());
  EXPECT_EQ(v.ShapeName, Find<QComboBox>(page, "cbmask")->currentText().toStdString());

  const int before = changed.count();
  // Unlike the mosaic width box, this box reports as soon as its text is set.
  Find<QLineEdit>(page, "ech")->setText("20");
  EXPECT_EQ(changed.count(), before + 1);
  EXPECT_EQ(page.Values().CellHeightText, "20");

  // The labels are worked out elsewhere; the page only puts them on its labels.
  TCellSizeLabels labels;
  labels.WidthInch = "0.5 Inch";
  labels.Aspect = "Cell Aspect Ratio = 1.33";
  labels.CellCount = "12 cell images will be used to create final mosaic.";
  page.ShowCellSize(labels);
  EXPECT_EQ(Find<QLabel>(page, "lbcwinch")->text(), "0.5 Inch");
  EXPECT_EQ(Find<QLabel>(page, "lbcellaspect")->text().toStdString(), labels.Aspect);
  EXPECT_EQ(Find<QLabel>(page, "lbcellcount")->text().toStdString(), labels.CellCount);
}

// Without the size boxes (the Master panel's cell page) only the count is shown and
// no cell size is handed back.
TEST(CellSizePageTest, WithoutSizeBoxesOnlyTheCountIsShown) {
  render_testing::TJobFixture fixture;
  std::unique_ptr<TAppState> state = fixture.NewProjectState();
  ui::TCellSizePage page(*state, TWizardMode::Master, false);
  for (const char* name : {"ecw", "ech", "lbcwinch", "lbchcm", "lbcellaspect"})
    EXPECT_EQ(page.findChild<QWidget*>(name), nullptr) << name;
  ASSERT_GT(page.FillShapes(), 0);
  const ui::TCellSizeValues v = page.Values();
  // With no boxes built, the width text comes back empty.
  EXPECT_TRUE(v.CellWidthText.empty());
  EXPECT_NE(v.Loaded, nullptr);
  TCellSizeLabels labels;
  labels.CellCount = "4 cell images will be used to create final mosaic.";
  page.ShowCellSize(labels);
  EXPECT_EQ(Find<QLabel>(page, "lbcellcount")->text().toStdString(), labels.CellCount);
}

TEST(OutputPageTest, HandsBackTheBoxesAndAsksForCreation) {
  ui::TScriptedDialogs dialogs;
  // true builds the render-mode boxes.
  ui::TOutputPage page(dialogs, true);
  EXPECT_EQ(page.objectName(), "tsoutput");
  page.SetProjectDir("/data/projects/");
  Find<QCheckBox>(page, "cbfastmode")->setChecked(true);
  Find<QCheckBox>(page, "cbtilepreview")->setChecked(true);
  ui::TOutputValues v = page.Values();
  EXPECT_EQ(v.ProjectDirBox, "/data/projects/");
  // Safe mode was not ticked and stays off.
  EXPECT_FALSE(v.SafeMode);
  EXPECT_TRUE(v.FastMode);
  EXPECT_TRUE(v.TilePreviewOnly);

  // A typed folder counts as typed; a chosen one gets the trailing separator; a
  // cancelled dialog leaves the box alone.
  Find<QLineEdit>(page, "edprojectdir")->setText("/typed");
  EXPECT_EQ(page.Values().ProjectDirBox, "/typed");
  dialogs.Files["flddir"] = {"/chosen/folder"};
  Find<QPushButton>(page, "btbrowse")->click();
  EXPECT_EQ(page.Values().ProjectDirBox, "/chosen/folder/");
  // The folder dialog was opened from the typed folder, as recorded by the scripted dialogs.
  EXPECT_EQ(dialogs.DialogDirectories.value(0), "flddir|/typed|");
  // This is the cancelled dialog of the comment above; the box keeps the earlier choice with its
  // separator.
  Find<QPushButton>(page, "btbrowse")->click();
  EXPECT_EQ(page.Values().ProjectDirBox, "/chosen/folder/");

  page.ShowBrief({"Mode: Beginner", "Cells: 12"});
  // The brief's lines are joined with newlines.
  EXPECT_EQ(Find<QPlainTextEdit>(page, "memobrief")->toPlainText(), "Mode: Beginner\nCells: 12");
  QSignalSpy create(&page, &ui::TOutputPage::createClicked);
  Find<QPushButton>(page, "btcreate")->click();
  // One click gives one createClicked.
  EXPECT_EQ(create.count(), 1);
}

// The Master panel's page has no render-mode boxes at all, so nothing can be ticked
// that the project would not use.
TEST(OutputPageTest, WithoutRenderModesTheyAreNeitherShownNorHandedBack) {
  ui::TScriptedDialogs dialogs;
  ui::TOutputPage page(dialogs, false);
  EXPECT_EQ(page.findChild<QCheckBox*>("cbsafemode"), nullptr);
  EXPECT_EQ(page.findChild<QCheckBox*>("cbfastmode"), nullptr);
  const ui::TOutputValues v = page.Values();
  EXPECT_FALSE(v.SafeMode);
  EXPECT_FALSE(v.FastMode);
  // The tile preview box is still built, and it carries its accessible name.
  EXPECT_EQ(Find<QCheckBox>(page, "cbtilepreview")->accessibleName(), "Tile Preview only");
}

}  // namespace
}  // namespace tessaro
