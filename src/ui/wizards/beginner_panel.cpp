/*
 * Builds the Beginner mode dialog: six tab pages, where a preset click or a cover edges toggle on
 * the options page triggers a full collect. CollectInto merges the options and shared size
 * controls, records the chosen main image, and runs CollectAllBeginner with the application
 * folder. ShowCollected shows the border and paper size, then redraws each preset preview from the
 * wizard project's curve points when the result says that preset was read.
 */
#include "ui/wizards/beginner_panel.h"

#include <QTabWidget>

#include "library/app_state.h"
#include "panels/curve_editor.h"
#include "ui/pages/cell_size_page.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/mosaic_size_page.h"
#include "ui/pages/output_page.h"
#include "ui/widgets/controls.h"
#include "ui/wizards/beginner_options_page.h"

namespace tessaro::ui {

namespace {
constexpr int kClientWidth = 640, kClientHeight = 480;
}  // namespace

// Members are constructed in declaration order, so mainPicture_ exists before creation_ takes it
// and creation_ exists before sizes_ takes it.
TBeginnerPanel::TBeginnerPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                               QWidget* parent)
    : QDialog(parent),
      state_(state),
      creation_(state, dialogs, jobs, *this, mainPicture_),
      sizes_(state, TWizardMode::Beginner, creation_) {
  setObjectName("fbeginner");
  setWindowTitle("Tessaro - Beginner Mode");
  options_ = new TBeginnerOptionsPage(dialogs);
  connect(options_, &TBeginnerOptionsPage::presetChosen, this, [this] { CollectAll(); });
  connect(options_, &TBeginnerOptionsPage::coverEdgesToggled, this, [this] { CollectAll(); });
  creation_.SetSteps(sizes_.Steps(
      [this](TtsProject07& project, const TRepeatCapacity* fix) { return CollectInto(project, fix); },
      [this](const TCollectResult& r, bool reportSizeError) { ShowCollected(r, reportSizeError); }));
  creation_.BuildPages(
      {{creation_.MakeMainImagePage(), "Main Image"},
       {creation_.MakePicturesPage({true, true}, [this] { return options_->Values().MonochromeCell; }),
        "Cell Photos"},
       {sizes_.MakeMosaicSizePage(), "Mosaic Size"},
       {sizes_.MakeCellSizePage(true), "Cell Size"},
       {options_, "Options"},
       {creation_.MakeOutputPage(true), "Output"}},
      kClientWidth, kClientHeight);
}

void TBeginnerPanel::OpenFromChooser() {
  show();
  // The first tab is selected only when the shape list got at least one entry; otherwise the
  // current tab stays.
  if (sizes_.FillShapeList() > 0) creation_.Pages().setCurrentIndex(0);
  // The size pages show the selected paper and resolution from the start, not the
  // working project's defaults.
  creation_.Collect(true);
}

TCollectResult TBeginnerPanel::CollectInto(TtsProject07& project,
                                           const TRepeatCapacity* repeatFix) const {
  TBeginnerControls c = options_->Values();
  sizes_.FillSharedControls(c);
  // The repeat capacity pointer may be null and is passed on unchanged.
  c.RepeatFix = repeatFix;
  // The chosen file is the project's original main image, which the Beginner's
  // CollectAll keeps.
  if (!c.MainImageFile.empty()) SetMainImage(project, c.MainImageFile, c.MonochromeMain);
  // The application folder is passed so the engine can locate the preset curve files.
  return CollectAllBeginner(state_.AppDir, c, project);
}

void TBeginnerPanel::ShowCollected(const TCollectResult& r, bool reportSizeError) {
  options_->ShowBorderSize(r.BorderBox);
  sizes_.ShowPaperSize(r.Size, reportSizeError);
  // A preset that could not be read leaves its preview as it was.
  const TtsProject07& wizard = creation_.WizardProject();
  // One bitmap serves both previews; DrawCurvePreview draws into it before each use.
  TBitmap32 chart;
  if (r.EnhancePresetRead) {
    DrawCurvePreview(wizard.EnhanceCurvePoints, ckEnhance, kCurvePreview, chart);
    options_->ShowEnhanceCurve(chart);
  }
  if (r.AlphaPresetRead) {
    DrawCurvePreview(wizard.AlphaCurvePoints, ckAlpha, kCurvePreview, chart);
    options_->ShowAlphaCurve(chart);
  }
}

}  // namespace tessaro::ui
