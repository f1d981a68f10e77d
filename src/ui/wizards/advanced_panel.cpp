/*
 * Builds the Advanced mode dialog from six tab pages, made by the shared creation helper and the
 * mode size helper, with the render option page owned here. Every collect runs CollectInto, which
 * merges the option page's values, the shared size controls, the app state's current curves and
 * the map editors' in-use flags into the controls handed to CollectAllAdvanced. ShowCollected then
 * puts the border, paper size and repeat results back on the pages. The curve and map editors are
 * attached later through the Connect methods. Until then their pointers are null, and CollectInto
 * treats both maps as unused.
 */
#include "ui/wizards/advanced_panel.h"

#include <QTabWidget>

#include "core/curve_file.h"
#include "library/app_state.h"
#include "panels/curve_editor.h"
#include "ui/pages/cell_size_page.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/mosaic_size_page.h"
#include "ui/pages/output_page.h"
#include "ui/tools/curve_point_editor.h"
#include "ui/tools/map_editor_window.h"
#include "ui/widgets/controls.h"
#include "ui/wizards/advanced_options_page.h"

namespace tessaro::ui {

namespace {
// Size of the client area handed to BuildPages for the tabbed pages.
constexpr int kClientWidth = 640, kClientHeight = 480;
}  // namespace

// creation_ gets a reference to mainPicture_, and sizes_ gets one to creation_. Both depend on the
// header declaring mainPicture_ before creation_ and creation_ before sizes_, because members are
// constructed in declaration order.
TAdvancedPanel::TAdvancedPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                               QWidget* parent)
    : QDialog(parent),
      state_(state),
      creation_(state, dialogs, jobs, *this, mainPicture_),
      sizes_(state, TWizardMode::Advanced, creation_) {
  setObjectName("finter");
  setWindowTitle("Tessaro - Advanced Mode control panel");
  options_ = new TAdvancedOptionsPage(dialogs);
  // A page layout change runs Collect(true), the same call the panel makes on opening, instead of
  // CollectAll.
  connect(options_, &TAdvancedOptionsPage::pageLayoutChanged, this,
          [this] { creation_.Collect(true); });
  connect(options_, &TAdvancedOptionsPage::coverEdgesToggled, this, [this] { CollectAll(); });
  // The mode size helper wraps the two callbacks: CollectInto fills a project, and ShowCollected
  // shows the outcome. The repeat capacity pointer may be null.
  TPanelSteps steps = sizes_.Steps(
      [this](TtsProject07& project, const TRepeatCapacity* fix) { return CollectInto(project, fix); },
      [this](const TCollectResult& r, bool reportSizeError) { ShowCollected(r, reportSizeError); });
  // Adds a step that copies the option page's create settings into the controls used when the
  // mosaic is created.
  steps.FillCreateControls = [this](TCreateControls& c) { options_->FillCreateControls(c); };
  creation_.SetSteps(std::move(steps));
  // The pictures page calls the lambda each time it needs the monochrome setting, so a later tick
  // on the options page is seen without rewiring. The render option page is the fifth tab.
  creation_.BuildPages(
      {{creation_.MakeMainImagePage(), "Main Image"},
       {creation_.MakePicturesPage({true, true}, [this] { return options_->Values().MonochromeCell; }),
        "Cell Photo"},
       {sizes_.MakeMosaicSizePage(), "Mosaic Size"},
       {sizes_.MakeCellSizePage(true), "Cell Size"},
       {options_, "Render Option"},
       {creation_.MakeOutputPage(true), "Output"}},
      kClientWidth, kClientHeight);
}

void TAdvancedPanel::ConnectCurveEditor(TCurvePointEditor* editor) {
  curveEditor_ = editor;
  // The curve buttons are enabled only here, once an editor exists to receive curveEditRequested.
  options_->EnableCurveButtons();
  connect(options_, &TAdvancedOptionsPage::curveEditRequested, curveEditor_,
          &TCurvePointEditor::OpenCurveEditor);
  connect(curveEditor_, &TCurvePointEditor::curveApplied, this, &TAdvancedPanel::CurveApplied);
}

void TAdvancedPanel::ConnectMapEditors(TMapEditorWindow* priority, TMapEditorWindow* division) {
  priorityEditor_ = priority;
  divisionEditor_ = division;
  options_->EnableMapButtons();
  // Any kind other than Priority opens the division editor. Both editors paint over this panel's
  // own decoded main image.
  connect(options_, &TAdvancedOptionsPage::mapEditRequested, this, [this](TMapKind kind) {
    (kind == TMapKind::Priority ? priorityEditor_ : divisionEditor_)->OpenEditor(MainPicture());
  });
  // An Apply in either map editor re-collects, so CollectInto reads the editors' current MapInUse
  // flags.
  for (TMapEditorWindow* editor : {priorityEditor_, divisionEditor_})
    connect(editor, &TMapEditorWindow::mapApplied, this, [this] { CollectAll(); });
  // Only a new picture restarts the paintings, not a tick of "Monochrome".
  connect(&MainImagePage(), &TMainImagePage::valuesChanged, this, [this] {
    const std::string file = MainImagePage().Values().File;
    // mainImageFile_ starts empty, so the first chosen file always resets both editors. Reloading
    // the same file or ticking Monochrome gives an equal File and returns here.
    if (file == mainImageFile_) return;
    mainImageFile_ = file;
    priorityEditor_->MainImageChanged();
    divisionEditor_->MainImageChanged();
    // The page's own collect ran first, with the maps still in use.
    CollectAll();
  });
}

// Only the preview is drawn here. The collect reads the curve itself from the app state's current
// curves in CollectInto.
void TAdvancedPanel::CurveApplied(TCurveKind kind, const TCurvePoints& points) {
  TBitmap32 chart;
  DrawCurvePreview(points, kind, kCurvePreview, chart);
  options_->ShowCurve(kind, chart);
  CollectAll();
}

void TAdvancedPanel::OpenFromChooser() {
  show();
  // shapesFilled_ is set only when FillShapeList returns more than zero, so an empty list is tried
  // again on the next opening.
  if (!shapesFilled_ && sizes_.FillShapeList() > 0) shapesFilled_ = true;
  ShowDefaultCurvePreviews();
  // Each opening starts on the first tab and then collects once, so the pages show values from the
  // start.
  creation_.Pages().setCurrentIndex(0);
  creation_.Collect(true);
}

void TAdvancedPanel::ShowDefaultCurvePreviews() {
  // A missing file leaves the preview as it was; the working project is not touched.
  for (const TCurveKind kind : {ckEnhance, ckAlpha}) {
    TCurvePoints points{};
    // A curve file that cannot be read skips only that kind; the other kind's preview is still
    // drawn.
    if (!ReadCurveFile(DefaultCurveFile(state_.AppDir, kind), points)) continue;
    TBitmap32 chart;
    DrawCurvePreview(points, kind, kCurvePreview, chart);
    options_->ShowCurve(kind, chart);
  }
}

TCollectResult TAdvancedPanel::CollectInto(TtsProject07& project,
                                           const TRepeatCapacity* repeatFix) const {
  TAdvancedControls c = options_->Values();
  sizes_.FillSharedControls(c);
  // FillPageLayout runs after FillSharedControls. If both write the same fields of c.Size, the
  // page layout's values are kept.
  options_->FillPageLayout(c.Size);
  c.EnhanceCurve = state_.CurrentEnhanceCurve;
  c.AlphaCurve = state_.CurrentAlphaCurve;
  // A null editor counts as no map, so this works before ConnectMapEditors is called.
  c.UsePriorityMap = priorityEditor_ && priorityEditor_->MapInUse();
  c.UseDivisionMap = divisionEditor_ && divisionEditor_->MapInUse();
  c.RepeatFix = repeatFix;
  return CollectAllAdvanced(c, project);
}

void TAdvancedPanel::ShowCollected(const TCollectResult& r, bool reportSizeError) {
  options_->ShowBorderSize(r.BorderBox);
  sizes_.ShowPaperSize(r.Size, reportSizeError);
  // Size results reach the option page only when the calculation finished. The repeat rules are
  // shown only when the result carries them.
  if (r.Size.Status == TSizeStatus::Done) options_->ShowSizeResult(r.Size);
  if (r.RepeatFixed) options_->ShowRepeatRules(*r.RepeatFixed);
}

}  // namespace tessaro::ui
