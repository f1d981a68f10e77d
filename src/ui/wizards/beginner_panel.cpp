#include "ui/wizards/beginner_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "core/curve_file.h"
#include "library/app_state.h"
#include "render/curve_editor.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/controls.h"
#include "ui/wizards/beginner_options_page.h"
#include "ui/wizards/output_page.h"

namespace tessaro::ui {

TBeginnerPanel::TBeginnerPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                       QWidget* parent)
    : TModePanel(state, dialogs, jobs, TWizardMode::Beginner, parent) {
  setObjectName("fbeginner");
  setWindowTitle("Tessaro - Beginner Mode");
  options_ = new TBeginnerOptionsPage(dialogs);
  connect(options_, &TBeginnerOptionsPage::presetChosen, this,
          &TBeginnerPanel::ApplyPresetPreviews);
  BuildPages("Cell Photos", options_, "Options");
}

void TBeginnerPanel::OpenFromChooser() {
  show();
  if (FillShapeList() > 0) {
    ApplyPresetPreviews();
    pages_->setCurrentIndex(0);
  }
  // The size pages show the selected paper and resolution from the start, not the
  // working project's defaults.
  RecalcMosaicSize();
}

TBeginnerControls TBeginnerPanel::Controls() const {
  TBeginnerControls c;
  c.MainImageFile = mainImageFile_;
  c.MonochromeMain = cbmonomain->isChecked();
  const TBeginnerOptionValues options = options_->Values();
  c.MonochromeCell = options.MonochromeCell;
  c.CropCell = options.CropCell;
  c.UseAllPhotos = options.UseAllPhotos;
  c.BorderSize = options.BorderSize;
  c.BorderColor = options.BorderColor;
  c.RandomizeLevel = options.RandomizeLevel;
  c.EnhancePreset = options.EnhancePreset;
  c.AlphaPreset = options.AlphaPreset;
  c.TilePreviewOnly = output_->Values().TilePreviewOnly;
  c.Pattern = {cbmask->currentIndex(), cbpattern->currentIndex(), cbmask->count() > 0,
               cbpattern->count() > 0};
  c.Size = SizeInput();
  return c;
}

TCollectResult TBeginnerPanel::CollectInto(TtsProject07& project) const {
  return CollectAllBeginner(state_.AppDir, Controls(), project);
}

void TBeginnerPanel::ShowCollected(const TCollectResult& r) {
  options_->ShowBorderSize(r.BorderBox);
  if (r.Size.Status == TSizeStatus::Done) lbmosaicsize->setText(Q(r.Size.SizeLabel));
  ApplyPresetPreviews();
}

void TBeginnerPanel::ApplyPresetPreviews() {
  const TBeginnerOptionValues options = options_->Values();
  if (ApplyEnhancePreset(state_.AppDir, options.EnhancePreset, wizard_)) {
    TBitmap32 chart;
    const TCurvePoints points = wizard_.EnhanceCurvePoints;
    DrawCurvePreview(points, ckEnhance, kCurvePreview, chart);
    options_->ShowEnhanceCurve(chart);
  }
  if (ApplyAlphaPreset(state_.AppDir, options.AlphaPreset, wizard_)) {
    TBitmap32 chart;
    const TCurvePoints points = wizard_.AlphaCurvePoints;
    DrawCurvePreview(points, ckAlpha, kCurvePreview, chart);
    options_->ShowAlphaCurve(chart);
  }
}

bool TBeginnerPanel::GreyCellPictures() const { return options_->Values().MonochromeCell; }

}  // namespace tessaro::ui
