// The pages of one mode panel only (Master cell count and cell options, Beginner and
// Advanced options), each built and driven alone: what it hands back and tells its panel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include "panels/mosaic_size.h"
#include "ui/widgets/scripted_dialogs.h"
#include "ui/wizards/advanced_options_page.h"
#include "ui/wizards/beginner_options_page.h"
#include "ui/wizards/master_pages.h"
#include "widget_lookup.h"

namespace tessaro {
namespace {

using ui_testing::Find;

// Values starts at a default TMasterSizeInput, so each box's first value must match the struct's
// default text exactly.
TEST(MasterCellCountPageTest, HandsBackTheBoxesAndShowsTheCalculatorsResult) {
  ui::TMasterCellCountPage page;
  EXPECT_EQ(page.objectName(), "tscellcount");
  const TMasterSizeInput defaults;
  TMasterSizeInput in = page.Values();
  EXPECT_EQ(in.DpiText, defaults.DpiText);
  EXPECT_EQ(in.CellWidthText, defaults.CellWidthText);
  EXPECT_EQ(in.CellHeightText, defaults.CellHeightText);
  EXPECT_EQ(in.ColumnsText, defaults.ColumnsText);
  EXPECT_EQ(in.RowsText, defaults.RowsText);
  EXPECT_EQ(Find<QSpinBox>(page, "edhcc")->accessibleName(), "Cells Across");

  // Each box's change reaches the panel; a value beyond a box's range is held at it.
  struct Case {
    const char* box;
    int typed;
    // Points at the TMasterSizeInput text field that this box writes; it is read back below with
    // .*.
    std::string TMasterSizeInput::*field;
    const char* expected;
  };
  // Values beyond a box's range show its limits: dpi at most 1200, cell width at least 1 and
  // columns at least 8. Values inside the range pass through as text.
  const Case cases[] = {
      {"eddpi", 300, &TMasterSizeInput::DpiText, "300"},
      {"eddpi", 5000, &TMasterSizeInput::DpiText, "1200"},
      {"edcw", 0, &TMasterSizeInput::CellWidthText, "1"},
      {"edch", 40, &TMasterSizeInput::CellHeightText, "40"},
      {"edhcc", 2, &TMasterSizeInput::ColumnsText, "8"},
      {"edvcc", 100, &TMasterSizeInput::RowsText, "100"},
  };
  for (const Case& c : cases) {
    // A fresh spy for each case. One setValue may send at most one valuesChanged, and sends none
    // when the value does not change.
    QSignalSpy changed(&page, &ui::TMasterCellCountPage::valuesChanged);
    Find<QSpinBox>(page, c.box)->setValue(c.typed);
    EXPECT_EQ(page.Values().*c.field, c.expected) << c.box << " " << c.typed;
    EXPECT_LE(changed.count(), 1) << c.box;
  }

  in = page.Values();
  // The calculator runs on the page's current values, and its result must be Done before the page
  // is given it.
  const TMasterSizeResult r = RecalcMasterSize(in);
  ASSERT_EQ(r.Status, TSizeStatus::Done);
  // ShowResult copies the result's texts into the labels unchanged; SizeLine is built from the
  // result's two numbers.
  page.ShowResult(r);
  EXPECT_EQ(Find<QLabel>(page, "lbwpx")->text().toStdString(), r.WidthPixels);
  EXPECT_EQ(Find<QLabel>(page, "lbhcm")->text().toStdString(), r.HeightCm);
  EXPECT_EQ(Find<QLabel>(page, "lbmosaicaspect")->text().toStdString(), r.MosaicAspect);
  EXPECT_EQ(page.SizeLine(),
            QString("%1 x %2 Pixels").arg(r.MosaicWidth).arg(r.MosaicHeight));
  // After the cases, the columns stand at 8 (held up from 2) and the cell width at 1 (held up from
  // 0), so the width is 8 x 1.
  EXPECT_EQ(r.MosaicWidth, 8 * 1);  // eight columns of one-pixel cells
}

// Every value of a new page equals a default TMasterControls, so the page opens at the engine's
// defaults.
TEST(MasterCellOptionsPageTest, StartsAtTheEngineDefaultsAndHandsBackEveryControl) {
  ui::TMasterCellOptionsPage page;
  EXPECT_EQ(page.objectName(), "tscelloptions");
  const TMasterControls d;
  TMasterControls c = page.Values();
  EXPECT_EQ(c.UseAllPhotos, d.UseAllPhotos);
  EXPECT_EQ(c.LimitRepeat, d.LimitRepeat);
  EXPECT_EQ(c.MinRepeatTimes, d.MinRepeatTimes);
  EXPECT_EQ(c.MaxRepeatTimes, d.MaxRepeatTimes);
  EXPECT_EQ(c.RandomizeLevel, d.RandomizeLevel);
  EXPECT_EQ(c.ColorEnhance, d.ColorEnhance);
  EXPECT_EQ(c.AlphaBlendMain, d.AlphaBlendMain);
  EXPECT_EQ(c.AlphaBlendPen, d.AlphaBlendPen);
  EXPECT_EQ(c.PaletteMatchOnly, d.PaletteMatchOnly);

  // Each box is set to the opposite of its default, so the check holds whatever that default is.
  Find<QCheckBox>(page, "cbuseall")->setChecked(!d.UseAllPhotos);
  Find<QCheckBox>(page, "cbindexcolor")->setChecked(!d.PaletteMatchOnly);
  Find<QSpinBox>(page, "semaxrepeat")->setValue(7);
  Find<QSlider>(page, "tbmrandom")->setValue(65);
  // A QSlider keeps its value inside its range, so 300 becomes the slider's maximum, 255.
  Find<QSlider>(page, "tbbrush")->setValue(300);  // beyond the slider: held at 255
  c = page.Values();
  EXPECT_EQ(c.UseAllPhotos, !d.UseAllPhotos);
  EXPECT_EQ(c.PaletteMatchOnly, !d.PaletteMatchOnly);
  EXPECT_EQ(c.MaxRepeatTimes, 7);
  EXPECT_EQ(c.RandomizeLevel, 65);
  EXPECT_EQ(c.AlphaBlendPen, 255);
  // Percent sliders read out with "%", the blend sliders as plain numbers.
  EXPECT_EQ(Find<QLabel>(page, "lbmrandom")->text(), "65%");
  EXPECT_EQ(Find<QLabel>(page, "lbbrush")->text(), "255");
}

// The page starts where a new Beginner project starts, and every control reaches the
// values it hands back.
TEST(BeginnerOptionsPageTest, StartsAtTheBeginnerDefaultsAndHandsBackEveryControl) {
  ui::TScriptedDialogs dialogs;
  // The page is given the dialogs so that its colour swatch can ask through them.
  ui::TBeginnerOptionsPage page(dialogs);
  EXPECT_EQ(page.objectName(), "tsoptions");
  const TBeginnerControls d;
  TBeginnerControls v = page.Values();
  EXPECT_EQ(v.BorderColor, d.BorderColor);
  EXPECT_EQ(v.BorderSize, d.BorderSize);
  EXPECT_EQ(v.RandomizeLevel, d.RandomizeLevel);
  EXPECT_EQ(v.UseAllPhotos, d.UseAllPhotos);
  EXPECT_EQ(v.CropCell, d.CropCell);
  EXPECT_EQ(v.MonochromeCell, d.MonochromeCell);
  EXPECT_EQ(v.EnhancePreset, d.EnhancePreset);
  EXPECT_EQ(v.AlphaPreset, d.AlphaPreset);

  // Each preset click sends presetChosen once.
  QSignalSpy presets(&page, &ui::TBeginnerOptionsPage::presetChosen);
  Find<QRadioButton>(page, "rbenhance2")->click();
  Find<QRadioButton>(page, "rbalpha3")->click();
  EXPECT_EQ(presets.count(), 2);
  Find<QSlider>(page, "tbrandom")->setValue(70);
  EXPECT_EQ(Find<QLabel>(page, "lbrandom")->text(), "70");
  Find<QCheckBox>(page, "cbmonocell")->setChecked(true);
  Find<QCheckBox>(page, "cbcropcell")->setChecked(false);
  // Sets the border box from a stored value, which the panel also does when it shows a project.
  page.ShowBorderSize(4);
  // The swatch asks through "cldlg"; a cancelled dialog keeps the colour.
  dialogs.Colours = {QColor(10, 20, 30)};
  // The first click takes the one scripted colour. The second finds none left and, like a
  // cancelled dialog, keeps the colour.
  Find<QPushButton>(page, "shbordercolor")->click();
  Find<QPushButton>(page, "shbordercolor")->click();
  v = page.Values();
  EXPECT_EQ(v.EnhancePreset, 2);
  EXPECT_EQ(v.AlphaPreset, 3);
  EXPECT_EQ(v.RandomizeLevel, 70);
  EXPECT_TRUE(v.MonochromeCell);
  EXPECT_FALSE(v.CropCell);
  EXPECT_EQ(v.BorderSize, 4);
  // The colour is packed with red in the low byte, then green, then blue: 10 + 20 x 256 + 30 x
  // 65536 = 1971210.
  EXPECT_EQ(v.BorderColor, TCanvasColor(10 | 20 << 8 | 30 << 16));
  EXPECT_EQ(Find<QSpinBox>(page, "ebordersize")->accessibleName(), "Border Size (Pixels) :");

  // A stored border beyond the box's range is shown at its end.
  page.ShowBorderSize(kMaxBorderSize + 5);
  // A value past kMaxBorderSize is shown, and handed back, as kMaxBorderSize.
  EXPECT_EQ(page.Values().BorderSize, kMaxBorderSize);
}

TEST(AdvancedOptionsPageTest, StartsAtTheAdvancedDefaultsAndHandsBackEveryControl) {
  ui::TScriptedDialogs dialogs;
  ui::TAdvancedOptionsPage page(dialogs);
  EXPECT_EQ(page.objectName(), "tsrenderoption");
  const TAdvancedControls d;
  TAdvancedControls v = page.Values();
  EXPECT_EQ(v.BorderSize, d.BorderSize);
  EXPECT_EQ(v.BorderColor, d.BorderColor);
  EXPECT_EQ(v.MainImageAsBackground, d.MainImageAsBackground);
  EXPECT_EQ(v.CropCell, d.CropCell);
  EXPECT_EQ(v.MonochromeCell, d.MonochromeCell);
  EXPECT_EQ(v.RepeatRadius, d.RepeatRadius);
  EXPECT_EQ(v.LimitRepeat, d.LimitRepeat);
  EXPECT_EQ(v.MaxRepeatTimes, d.MaxRepeatTimes);
  EXPECT_EQ(v.MinRepeatTimes, d.MinRepeatTimes);
  EXPECT_EQ(v.ShapeDiff, d.ShapeDiff);
  EXPECT_EQ(v.ColorDiffAverage, d.ColorDiffAverage);
  EXPECT_EQ(v.ColorDiffSingle, d.ColorDiffSingle);
  EXPECT_EQ(v.RandomizeLevel, d.RandomizeLevel);
  TMosaicSizeInput layout;
  // FillPageLayout writes only the page fields of the size input: a single page, with
  // kDefaultPageBox as the width text.
  page.FillPageLayout(layout);
  EXPECT_FALSE(layout.Multipage);
  EXPECT_EQ(layout.PageWidthText, std::to_string(kDefaultPageBox));

  // Each control reaches its value.
  Find<QRadioButton>(page, "rbmainbg")->setChecked(true);
  Find<QCheckBox>(page, "cbhflip")->setChecked(true);
  Find<QCheckBox>(page, "cbsmartrepeat")->setChecked(true);
  Find<QSpinBox>(page, "EcolordiffSingle")->setValue(99);
  Find<QSpinBox>(page, "ebs")->setValue(-3);  // a typed negative border is taken
  Find<QLineEdit>(page, "epghtpx")->setText("800");
  v = page.Values();
  EXPECT_TRUE(v.MainImageAsBackground);
  EXPECT_TRUE(v.AllowHorizontalFlip);
  EXPECT_FALSE(v.AllowVerticalFlip);
  TCreateControls create;
  // Smart repeat is not part of TAdvancedControls; FillCreateControls is what hands it over.
  page.FillCreateControls(create);
  EXPECT_TRUE(create.SmartMaxRepeat);
  EXPECT_EQ(v.ColorDiffSingle, 99);
  // The page passes -3 on unchanged; in the Advanced panel, CollectAll is what stores 0.
  EXPECT_EQ(v.BorderSize, -3);
  page.FillPageLayout(layout);
  EXPECT_EQ(layout.PageHeightText, "800");
  page.ShowBorderSize(0);
  // A stored 0 is shown as 0, the low end the panel stores.
  EXPECT_EQ(page.Values().BorderSize, 0);
}

TEST(AdvancedOptionsPageTest, TellsThePanelAboutPagesAndCurvesAndShowsTheSize) {
  ui::TScriptedDialogs dialogs;
  ui::TAdvancedOptionsPage page(dialogs);
  QSignalSpy layout(&page, &ui::TAdvancedOptionsPage::pageLayoutChanged);
  Find<QRadioButton>(page, "rbmultipage")->setChecked(true);
  TMosaicSizeInput in;
  page.FillPageLayout(in);
  EXPECT_TRUE(in.Multipage);
  // At least one pageLayoutChanged is required; the exact count is not pinned.
  EXPECT_GE(layout.count(), 1);

  // The curve buttons wait for an editor; then each asks for its own curve.
  auto* enhance = Find<QPushButton>(page, "btenhance");
  auto* alpha = Find<QPushButton>(page, "btalpha");
  // The curve buttons stay off until EnableCurveButtons is called.
  EXPECT_FALSE(enhance->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(page, "btpriomap")->isEnabled());
  page.EnableCurveButtons();
  QSignalSpy curves(&page, &ui::TAdvancedOptionsPage::curveEditRequested);
  enhance->click();
  alpha->click();
  ASSERT_EQ(curves.count(), 2);
  // The signal's argument carries the curve kind, read back from the spy's QVariant.
  EXPECT_EQ(curves[0][0].value<TCurveKind>(), ckEnhance);
  EXPECT_EQ(curves[1][0].value<TCurveKind>(), ckAlpha);

  TMosaicSizeResult r;
  r.SizeLabel = "2112 x 1584 Pixels   = 12MB";
  r.PageCount = "Page Count = 3 x 2 = 6";
  r.HugeFile = true;
  // ShowSizeResult copies the two texts, and shows the huge-file label only when HugeFile is set.
  page.ShowSizeResult(r);
  EXPECT_EQ(Find<QLabel>(page, "lbrendersize")->text(), "2112 x 1584 Pixels   = 12MB");
  EXPECT_EQ(Find<QLabel>(page, "lbpagecount")->text(), "Page Count = 3 x 2 = 6");
  // isHidden is used because the page is never shown, so isVisible would be false either way.
  EXPECT_FALSE(Find<QLabel>(page, "lbhugefile")->isHidden());
  r.HugeFile = false;
  page.ShowSizeResult(r);
  EXPECT_TRUE(Find<QLabel>(page, "lbhugefile")->isHidden());
}

}  // namespace
}  // namespace tessaro
