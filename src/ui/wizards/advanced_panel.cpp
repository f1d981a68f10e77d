#include "ui/wizards/advanced_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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
#include "ui/tools/curve_point_editor.h"
#include "ui/widgets/controls.h"
#include "ui/wizards/advanced_options_page.h"
#include "ui/wizards/output_page.h"

namespace tessaro::ui {

TAdvancedPanel::TAdvancedPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QWidget* parent)
    : TModePanel(state, dialogs, jobs, TWizardMode::Advanced, parent) {
  setObjectName("finter");
  setWindowTitle("Tessaro - Advanced Mode control panel");
  options_ = new TAdvancedOptionsPage(dialogs);
  connect(options_, &TAdvancedOptionsPage::pageLayoutChanged, this,
          &TAdvancedPanel::RecalcMosaicSize);
  BuildPages("Cell Photo", options_, "Render Option");
}

void TAdvancedPanel::ConnectCurveEditor(TCurvePointEditor* editor) {
  curveEditor_ = editor;
  options_->EnableCurveButtons();
  connect(options_, &TAdvancedOptionsPage::curveEditRequested, curveEditor_,
          &TCurvePointEditor::OpenCurveEditor);
  connect(curveEditor_, &TCurvePointEditor::curveApplied, this, &TAdvancedPanel::CurveApplied);
}

void TAdvancedPanel::CurveApplied(TCurveKind kind, const TCurvePoints& points) {
  ApplyEditedCurve(kind, points, wizard_);
  TBitmap32 chart;
  DrawCurvePreview(points, kind, kCurvePreview, chart);
  options_->ShowCurve(kind, chart);
}

void TAdvancedPanel::OpenFromChooser() {
  show();
  if (!shapesFilled_ && FillShapeList() > 0) shapesFilled_ = true;
  ShowDefaultCurvePreviews();
  pages_->setCurrentIndex(0);
  RecalcMosaicSize();
}

void TAdvancedPanel::ShowDefaultCurvePreviews() {
  // A missing file leaves the preview as it was; the working project is not touched.
  for (const TCurveKind kind : {ckEnhance, ckAlpha}) {
    TCurvePoints points{};
    if (!ReadCurveFile(DefaultCurveFile(state_.AppDir, kind), points)) continue;
    TBitmap32 chart;
    DrawCurvePreview(points, kind, kCurvePreview, chart);
    options_->ShowCurve(kind, chart);
  }
}

void TAdvancedPanel::FillSizeInput(TMosaicSizeInput& in) const {
  const TAdvancedOptionValues options = options_->Values();
  in.Multipage = options.Multipage;
  in.PageWidthText = options.PageWidthText;
  in.PageHeightText = options.PageHeightText;
}

void TAdvancedPanel::ShowSizeResult(const TMosaicSizeResult& r) { options_->ShowSizeResult(r); }

void TAdvancedPanel::FillCreateControls(TCreateControls& c) const {
  c.SmartMaxRepeat = options_->Values().SmartMaxRepeat;
}

TAdvancedControls TAdvancedPanel::Controls() const {
  TAdvancedControls c;
  c.MainImageFile = mainImageFile_;
  c.MonochromeMain = cbmonomain->isChecked();
  const TAdvancedOptionValues options = options_->Values();
  c.BorderSize = options.BorderSize;
  c.BorderColor = options.BorderColor;
  c.MainImageAsBackground = options.MainImageAsBackground;
  c.CropCell = options.CropCell;
  c.MonochromeCell = options.MonochromeCell;
  c.AllowHorizontalFlip = options.AllowHorizontalFlip;
  c.AllowVerticalFlip = options.AllowVerticalFlip;
  c.RepeatRadius = options.RepeatRadius;
  c.LimitRepeat = options.LimitRepeat;
  c.MaxRepeatTimes = options.MaxRepeatTimes;
  c.MinRepeatTimes = options.MinRepeatTimes;
  c.ShapeDiff = options.ShapeDiff;
  c.ColorDiffAverage = options.ColorDiffAverage;
  c.ColorDiffSingle = options.ColorDiffSingle;
  c.RandomizeLevel = options.RandomizeLevel;
  c.TilePreviewOnly = output_->Values().TilePreviewOnly;
  c.Pattern = {cbmask->currentIndex(), cbpattern->currentIndex(), cbmask->count() > 0,
               cbpattern->count() > 0};
  c.EnhanceCurve = state_.CurrentEnhanceCurve;
  c.AlphaCurve = state_.CurrentAlphaCurve;
  c.Size = SizeInput();
  return c;
}

TCollectResult TAdvancedPanel::CollectInto(TtsProject07& project) const {
  return CollectAllAdvanced(Controls(), project);
}

void TAdvancedPanel::ShowCollected(const TCollectResult& r) {
  options_->ShowBorderSize(r.BorderBox);
  if (r.Size.Status == TSizeStatus::Done) {
    lbmosaicsize->setText(Q(r.Size.SizeLabel));
    ShowSizeResult(r.Size);
  }
}

bool TAdvancedPanel::GreyCellPictures() const { return options_->Values().MonochromeCell; }

}  // namespace tessaro::ui
