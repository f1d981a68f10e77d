// The tile panel's pages, each built and driven alone, without the panel: what a page
// shows, what its controls hand back, and when it tells its panel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

#include "library/app_state.h"
#include "render/support_job_fixture.h"
#include "panels/tile_panel_fields.h"
#include "ui/tile/tile_canvas_page.h"
#include "ui/tile/tile_render_option_page.h"
#include "ui/tile/tile_rotation_page.h"
#include "ui/tile/tile_size_page.h"
#include "ui/widgets/scripted_dialogs.h"
#include "widget_lookup.h"

namespace tessaro {
namespace {

using ui_testing::Find;

// A box's text typed and confirmed with Return, as a person finishes an edit.
void Type(QWidget& page, const char* name, const QString& text) {
  // Clearing first makes the typed keys replace the old text instead of adding to it; the Return
  // is what ends the edit, and each such edit is counted once by the spies below.
  auto* edit = Find<QLineEdit>(page, name);
  edit->clear();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

TEST(TileCanvasPageTest, HandsBackTheCanvasAsSetAndShowsTheCalculatorsResult) {
  ui::TTileCanvasPage page;
  EXPECT_EQ(page.objectName(), "tsmosaicsize");
  // A default-built input is the reference: a fresh page hands back the struct's own defaults,
  // field by field.
  const TTileMosaicSizeInput start;
  TTileMosaicSizeInput v = page.Values();
  EXPECT_EQ(v.CanvasWidthText, start.CanvasWidthText);
  EXPECT_EQ(v.CanvasHeightText, start.CanvasHeightText);
  EXPECT_EQ(v.Unit, start.Unit);
  EXPECT_EQ(v.ResolutionIndex, start.ResolutionIndex);
  EXPECT_FALSE(v.Portrait);
  EXPECT_EQ(v.MainImageUse, start.MainImageUse);

  // Records every valuesChanged the page sends, so the test can count how often the panel would be
  // told.
  QSignalSpy changed(&page, &ui::TTileCanvasPage::valuesChanged);
  Type(page, "epwi", "300");
  Type(page, "ephi", "200");
  // One signal per confirmed box: two boxes, exactly two changes.
  EXPECT_EQ(changed.count(), 2);
  Find<QComboBox>(page, "cbinchmm")->setCurrentIndex(tuPixels);
  Find<QComboBox>(page, "cbppi")->setCurrentIndex(1);
  Find<QComboBox>(page, "cbmainuse")->setCurrentIndex(0);
  Find<QRadioButton>(page, "rbportrait")->setChecked(true);
  // At least one signal per control changed here; the bound is a minimum so that a control sending
  // more than one still passes.
  EXPECT_GE(changed.count(), 6);
  v = page.Values();
  EXPECT_EQ(v.CanvasWidthText, "300");
  EXPECT_EQ(v.CanvasHeightText, "200");
  EXPECT_EQ(v.Unit, tuPixels);
  EXPECT_EQ(v.ResolutionIndex, 1);
  // The main-image-use combo's row 0 is read back as the enum value 0, so the combo's rows line up
  // with the enum.
  EXPECT_EQ(v.MainImageUse, TMainImageUse(0));
  EXPECT_TRUE(v.Portrait);

  // A canvas beyond the pixel limit comes back limited: written into the box without
  // telling the panel, with the size line and the tile counts.
  Find<QLineEdit>(page, "epwi")->setText("99999");
  // The engine works out the limited canvas from what the page hands back, including the 99999 set
  // without Return; the test stops unless it finished and produced a repaired width text.
  const TTileMosaicSizeResult r = RecalcMosaicSize(page.Values());
  ASSERT_EQ(r.Size.Status, TSizeStatus::Done) << r.Size.Error;
  ASSERT_FALSE(r.Size.CustomWidthText.empty());
  // Only the signals sent while the result is shown are counted from here.
  changed.clear();
  // An empty bitmap goes in because only the texts of the result are checked.
  page.ShowResult(r, TBitmap32());
  // Writing the engine's repair into the box sends nothing, so showing a result is not counted as
  // a change by the user.
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(Find<QLineEdit>(page, "epwi")->text().toStdString(), r.Size.CustomWidthText);
  EXPECT_NE(r.Size.CustomWidthText, "99999");
  EXPECT_EQ(page.SizeLine().toStdString(), r.Size.SizeLabel);
  EXPECT_EQ(Find<QLabel>(page, "lbmosaicsize")->text().toStdString(), r.Size.SizeLabel);
  EXPECT_EQ(Find<QLabel>(page, "lbcellcount")->text().toStdString(), r.Tile.CellCount);
  EXPECT_EQ(Find<QPlainTextEdit>(page, "elayertc")->toPlainText().toStdString(),
            r.Tile.LayerCounts);
}

// The size page needs an application state and a dialogs object; the job fixture supplies a new
// project's state and the scripted dialogs answer the colour chooser.
TEST(TileSizePageTest, HandsBackTheTileAndBorderAndShowsTheRepairedBoxes) {
  render_testing::TJobFixture fixture;
  std::unique_ptr<TAppState> state = fixture.NewProjectState();
  ui::TScriptedDialogs dialogs;
  ui::TTileSizePage page(*state, dialogs);
  EXPECT_EQ(page.objectName(), "tstilesize");
  ui::TTileSizeValues v = page.Values();
  EXPECT_EQ(v.WidthText, kDefaultTileWidth);
  EXPECT_EQ(v.HeightText, kDefaultTileHeight);
  EXPECT_EQ(v.Unit, kDefaultTileUnit);
  EXPECT_EQ(v.BorderSize, 0);
  EXPECT_EQ(v.BorderColor, kDefaultBorderColor);
  // No shapes are listed until the page is asked to fill them.
  EXPECT_FALSE(v.Cells.Pattern.ShapesListed);

  QSignalSpy changed(&page, &ui::TTileSizePage::valuesChanged);
  // The number returned is how many shapes were listed; listing them also chooses one, which loads
  // a pattern.
  ASSERT_GT(page.FillShapes(), 0);
  EXPECT_GE(changed.count(), 1) << "a shape chosen is a change";
  v = page.Values();
  EXPECT_TRUE(v.Cells.Pattern.ShapesListed);
  EXPECT_NE(v.Cells.Loaded, nullptr);

  changed.clear();
  // The page keeps "0" as typed; only the engine repairs it, further down.
  Type(page, "etilewd", "0");
  Type(page, "etileht", "12");
  Find<QComboBox>(page, "cbtileinch")->setCurrentIndex(tuPixels);
  // Three changes: the two confirmed boxes and the unit combo; the border spin box and the colour
  // button come after the count.
  EXPECT_EQ(changed.count(), 3);
  Find<QSpinBox>(page, "ebs")->setValue(4);
  // The scripted dialogs answer the colour chooser with this colour when the border colour button
  // is pressed.
  dialogs.Colours = {QColor(10, 20, 30)};
  Find<QPushButton>(page, "shbordercolor")->click();
  v = page.Values();
  EXPECT_EQ(v.WidthText, "0");
  EXPECT_EQ(v.HeightText, "12");
  EXPECT_EQ(v.Unit, tuPixels);
  EXPECT_EQ(v.BorderSize, 4);
  // The colour is stored with red in the low byte: red 10 = 0x0A, green 20 = 0x14, blue 30 = 0x1E
  // give 0x1E140A.
  EXPECT_EQ(v.BorderColor, TCanvasColor(0x1E140A));

  // The engine repairs the empty width; the page shows the repaired texts and pixels.
  TTileSizeInput in;
  in.WidthText = v.WidthText;
  in.HeightText = v.HeightText;
  in.Unit = v.Unit;
  // The engine's input also takes the current output DPI and the loaded pattern, which the page's
  // values do not carry, so they are set by hand.
  in.Current.OutputDPI = 72;
  in.Pattern = v.Cells.Loaded;
  const TTileSizeResult r = RecalcTileSize(in);
  ASSERT_NE(r.WidthText, "0");
  changed.clear();
  // Both calls write into the page's controls without signalling, as the count right after checks.
  page.ShowTileSize(r);
  page.ShowBorderSize(2);
  EXPECT_EQ(changed.count(), 0) << "what the engine hands back is no change of the user's";
  EXPECT_EQ(Find<QLineEdit>(page, "etilewd")->text().toStdString(), r.WidthText);
  EXPECT_EQ(Find<QLabel>(page, "lbtwp")->text().toStdString(), r.TileWidthPixels);
  EXPECT_EQ(Find<QLabel>(page, "lbthp")->text().toStdString(), r.TileHeightPixels);
  EXPECT_EQ(Find<QLabel>(page, "lbcaspect")->text().toStdString(), r.Aspect);
  EXPECT_EQ(Find<QPlainTextEdit>(page, "elayertc")->toPlainText().toStdString(), r.LayerCounts);
  // The border size shown by the engine replaces the 4 set by hand, so Values reads the spin box.
  EXPECT_EQ(page.Values().BorderSize, 2);
}

TEST(TileRenderOptionPageTest, EachControlReachesItsFieldAndTheHiddenOnesKeepTheirStart) {
  ui::TTileRenderOptionPage page;
  EXPECT_EQ(page.objectName(), "tsrenderoption");
  page.show();
  const TTileControls start;
  TTileControls c;
  // Fill writes the page's controls into the struct; untouched, each field keeps its default.
  page.Fill(c);
  EXPECT_EQ(c.RandomizeLevel, start.RandomizeLevel);
  EXPECT_EQ(c.ShapeDiff, start.ShapeDiff);
  EXPECT_EQ(c.ColorDiffSingle, start.ColorDiffSingle);
  EXPECT_EQ(c.ColorDiffAverage, start.ColorDiffAverage);
  EXPECT_EQ(c.RepeatRadius, start.RepeatRadius);
  EXPECT_EQ(c.LimitRepeat, start.LimitRepeat);
  EXPECT_EQ(c.MaxRepeatTimes, start.MaxRepeatTimes);
  EXPECT_EQ(c.MinRepeatTimes, start.MinRepeatTimes);
  EXPECT_EQ(c.PureColourCanvas, start.PureColourCanvas);
  EXPECT_EQ(c.CoverEdges, start.CoverEdges);
  // A tile project crops its tiles and never greys or mirrors them: those boxes and
  // the lower repeat bound are never shown.
  for (const char* hidden :
       {"ecellrepeattimeMin", "cbcropcell", "cbmonocell", "cbhflip", "cbvflip"}) {
    // The hidden controls exist and are found by name, but would stay unseen even with the page
    // shown.
    auto* control = Find<QWidget>(page, hidden);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->isVisibleTo(&page)) << hidden;
  }
  // Though hidden, these fields are still written by Fill: cropping on, greying and both flips
  // off.
  EXPECT_TRUE(c.CropCell);
  EXPECT_FALSE(c.MonochromeCell || c.AllowHorizontalFlip || c.AllowVerticalFlip);

  // Each case names a control, drives it as a person would and checks that the matching field came
  // back.
  struct Case {
    const char* name;
    std::function<void(QWidget*)> drive;
    std::function<bool(const TTileControls&)> reached;
  } cases[] = {
      {"tbrandom", [](QWidget* w) { static_cast<QSlider*>(w)->setValue(70); },
       [](const TTileControls& c) { return c.RandomizeLevel == 70; }},
      {"eshapediff", [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(33); },
       [](const TTileControls& c) { return c.ShapeDiff == 33; }},
      {"EcolordiffSingle", [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(44); },
       [](const TTileControls& c) { return c.ColorDiffSingle == 44; }},
      {"EcolordiffAvg", [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(55); },
       [](const TTileControls& c) { return c.ColorDiffAverage == 55; }},
      {"seCellRadius", [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(100); },
       [](const TTileControls& c) { return c.RepeatRadius == 100; }},
      {"cblimitrepeat", [](QWidget* w) { static_cast<QCheckBox*>(w)->setChecked(true); },
       [](const TTileControls& c) { return c.LimitRepeat; }},
      {"ecellrepeattimeMax", [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(77); },
       [](const TTileControls& c) { return c.MaxRepeatTimes == 77; }},
      {"rbmainbg", [](QWidget* w) { static_cast<QRadioButton*>(w)->setChecked(true); },
       [](const TTileControls& c) { return !c.PureColourCanvas; }},
      {"cbcoveredges", [](QWidget* w) { static_cast<QCheckBox*>(w)->setChecked(false); },
       [](const TTileControls& c) { return !c.CoverEdges; }},
  };
  // The cases run one after another on the same page, each filling a fresh struct, so a predicate
  // tests only its own field and the earlier changes stay in place.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QWidget* control = Find<QWidget>(page, k.name);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisibleTo(&page));
    // Every shown control must carry an accessible name.
    EXPECT_FALSE(control->accessibleName().isEmpty());
    k.drive(control);
    TTileControls after;
    page.Fill(after);
    EXPECT_TRUE(k.reached(after));
  }
}

TEST(TileRotationPageTest, AnglesWorkOnlyWithRotationOnAndReachTheirBoxes) {
  ui::TTileRotationPage page;
  EXPECT_EQ(page.objectName(), "tsadvancecontrol");
  const TTileControls start;
  TTileControls c;
  page.Fill(c);
  EXPECT_FALSE(c.AllowRotation);
  EXPECT_EQ(c.RotationBoxes, start.RotationBoxes);
  // The angle boxes are named from 1 to kRotationBoxCount; all are disabled while rotation is off,
  // and their captions come from RotationBoxCaption.
  for (int k = 1; k <= kRotationBoxCount; ++k) {
    auto* box = Find<QCheckBox>(page, ("cbangle" + std::to_string(k)).c_str());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEnabled()) << k;
    EXPECT_EQ(box->text().toStdString(), RotationBoxCaption(k));
  }

  // Turning rotation on is what enables the angle boxes.
  Find<QCheckBox>(page, "cbrotate")->setChecked(true);
  auto* third = Find<QCheckBox>(page, "cbangle3");
  EXPECT_TRUE(third->isEnabled());
  // The third box is flipped from whatever it starts at, so the check does not rest on its
  // default.
  third->setChecked(!third->isChecked());
  page.Fill(c);
  EXPECT_TRUE(c.AllowRotation);
  // RotationBoxes is indexed by the box number itself, from 1 up; only the third entry differs
  // from its default.
  for (int k = 1; k <= kRotationBoxCount; ++k)
    EXPECT_EQ(c.RotationBoxes[std::size_t(k)], k == 3 ? !start.RotationBoxes[3]
                                                      : start.RotationBoxes[std::size_t(k)])
        << k;
}

}  // namespace
}  // namespace tessaro
