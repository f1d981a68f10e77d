#include "ui/wizards/advanced_panel.h"

#include <QTabWidget>

#include "core/curve_file.h"
#include "library/app_state.h"
#include "render/curve_editor.h"
#include "ui/pages/cell_size_page.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/mosaic_size_page.h"
#include "ui/pages/output_page.h"
#include "ui/pages/pictures_page.h"
#include "ui/tools/curve_point_editor.h"
#include "ui/tools/map_editor_window.h"
#include "ui/widgets/controls.h"
#include "ui/wizards/advanced_options_page.h"

namespace tessaro::ui {

TAdvancedPanel::TAdvancedPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                               QWidget* parent)
    : TModePanel(state, dialogs, jobs, TWizardMode::Advanced, parent) {
  setObjectName("finter");
  setWindowTitle("Tessaro - Advanced Mode control panel");
  options_ = new TAdvancedOptionsPage(dialogs);
  connect(options_, &TAdvancedOptionsPage::pageLayoutChanged, this, [this] { Collect(true); });
  connect(options_, &TAdvancedOptionsPage::coverEdgesToggled, this, [this] { Collect(false); });
  BuildPages({{MakeMainImagePage(), "Main Image"},
              {MakePicturesPage(true), "Cell Photo"},
              {MakeMosaicSizePage(), "Mosaic Size"},
              {MakeCellSizePage(true), "Cell Size"},
              {options_, "Render Option"},
              {MakeOutputPage(), "Output"}});
}

void TAdvancedPanel::ConnectCurveEditor(TCurvePointEditor* editor) {
  curveEditor_ = editor;
  options_->EnableCurveButtons();
  connect(options_, &TAdvancedOptionsPage::curveEditRequested, curveEditor_,
          &TCurvePointEditor::OpenCurveEditor);
  connect(curveEditor_, &TCurvePointEditor::curveApplied, this, &TAdvancedPanel::CurveApplied);
}

void TAdvancedPanel::ConnectMapEditors(TMapEditorWindow* priority, TMapEditorWindow* division) {
  priorityEditor_ = priority;
  divisionEditor_ = division;
  options_->EnableMapButtons();
  connect(options_, &TAdvancedOptionsPage::mapEditRequested, this, [this](TMapKind kind) {
    (kind == TMapKind::Priority ? priorityEditor_ : divisionEditor_)->OpenEditor(MainPicture());
  });
  for (TMapEditorWindow* editor : {priorityEditor_, divisionEditor_})
    connect(editor, &TMapEditorWindow::mapApplied, this, [this] { Collect(false); });
  // Only a new picture restarts the paintings, not a tick of "Monochrome".
  connect(mainImage_, &TMainImagePage::valuesChanged, this, [this] {
    const std::string file = mainImage_->Values().File;
    if (file == mainImageFile_) return;
    mainImageFile_ = file;
    priorityEditor_->MainImageChanged();
    divisionEditor_->MainImageChanged();
    // The page's own collect ran first, with the maps still in use.
    Collect(false);
  });
}

void TAdvancedPanel::CurveApplied(TCurveKind kind, const TCurvePoints& points) {
  TBitmap32 chart;
  DrawCurvePreview(points, kind, kCurvePreview, chart);
  options_->ShowCurve(kind, chart);
  Collect(false);
}

void TAdvancedPanel::OpenFromChooser() {
  show();
  if (!shapesFilled_ && FillShapeList() > 0) shapesFilled_ = true;
  ShowDefaultCurvePreviews();
  pages_->setCurrentIndex(0);
  Collect(true);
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

void TAdvancedPanel::FillSizeInput(TMosaicSizeInput& in) const { options_->FillPageLayout(in); }

void TAdvancedPanel::FillCreateControls(TCreateControls& c) const {
  options_->FillCreateControls(c);
}

TCollectResult TAdvancedPanel::CollectInto(TtsProject07& project) const {
  TAdvancedControls c = options_->Values();
  FillSharedControls(c);
  c.EnhanceCurve = state_.CurrentEnhanceCurve;
  c.AlphaCurve = state_.CurrentAlphaCurve;
  c.UsePriorityMap = priorityEditor_ && priorityEditor_->MapInUse();
  c.UseDivisionMap = divisionEditor_ && divisionEditor_->MapInUse();
  return CollectAllAdvanced(c, project);
}

void TAdvancedPanel::ShowCollected(const TCollectResult& r, bool reportSizeError) {
  options_->ShowBorderSize(r.BorderBox);
  ShowPaperSize(r.Size, reportSizeError);
  if (r.Size.Status == TSizeStatus::Done) options_->ShowSizeResult(r.Size);
}

bool TAdvancedPanel::GreyCellPictures() const { return options_->Values().MonochromeCell; }

void TAdvancedPanel::ShowRepeatRules() {
  options_->ShowRepeatRules(wizard_.LimitRepeat != 0, wizard_.MaxRepeatTimes, wizard_.RepeatRadius);
}

}  // namespace tessaro::ui
