#include "ui/wizards/beginner_panel.h"

#include <QTabWidget>

#include "library/app_state.h"
#include "render/curve_editor.h"
#include "ui/pages/cell_size_page.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/mosaic_size_page.h"
#include "ui/pages/output_page.h"
#include "ui/pages/pictures_page.h"
#include "ui/widgets/controls.h"
#include "ui/wizards/beginner_options_page.h"

namespace tessaro::ui {

TBeginnerPanel::TBeginnerPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                               QWidget* parent)
    : TModePanel(state, dialogs, jobs, TWizardMode::Beginner, parent) {
  setObjectName("fbeginner");
  setWindowTitle("Tessaro - Beginner Mode");
  options_ = new TBeginnerOptionsPage(dialogs);
  connect(options_, &TBeginnerOptionsPage::presetChosen, this, [this] { Collect(false); });
  connect(options_, &TBeginnerOptionsPage::coverEdgesToggled, this, [this] { Collect(false); });
  BuildPages({{MakeMainImagePage(), "Main Image"},
              {MakePicturesPage(true), "Cell Photos"},
              {MakeMosaicSizePage(), "Mosaic Size"},
              {MakeCellSizePage(true), "Cell Size"},
              {options_, "Options"},
              {MakeOutputPage(), "Output"}});
}

void TBeginnerPanel::OpenFromChooser() {
  show();
  if (FillShapeList() > 0) pages_->setCurrentIndex(0);
  // The size pages show the selected paper and resolution from the start, not the
  // working project's defaults.
  Collect(true);
}

TCollectResult TBeginnerPanel::CollectInto(TtsProject07& project) const {
  TBeginnerControls c = options_->Values();
  FillSharedControls(c);
  // The chosen file is the project's original main image, which the Beginner's
  // CollectAll keeps.
  if (!c.MainImageFile.empty()) SetMainImage(project, c.MainImageFile, c.MonochromeMain);
  return CollectAllBeginner(state_.AppDir, c, project);
}

void TBeginnerPanel::ShowCollected(const TCollectResult& r, bool reportSizeError) {
  options_->ShowBorderSize(r.BorderBox);
  ShowPaperSize(r.Size, reportSizeError);
  // A preset that could not be read leaves its preview as it was.
  TBitmap32 chart;
  if (r.EnhancePresetRead) {
    DrawCurvePreview(wizard_.EnhanceCurvePoints, ckEnhance, kCurvePreview, chart);
    options_->ShowEnhanceCurve(chart);
  }
  if (r.AlphaPresetRead) {
    DrawCurvePreview(wizard_.AlphaCurvePoints, ckAlpha, kCurvePreview, chart);
    options_->ShowAlphaCurve(chart);
  }
}

bool TBeginnerPanel::GreyCellPictures() const { return options_->Values().MonochromeCell; }

}  // namespace tessaro::ui
