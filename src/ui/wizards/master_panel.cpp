/*
 * Builds the Master mode dialog with eight tab pages, two of them text-only notes. The mosaic size
 * is the cell count times the cell size, computed by RecalcMasterSize from the cell count page and
 * the decoded main image's dimensions. CollectInto runs CollectAllMaster and then writes the
 * pattern choice and the recomputed size into the project. ShowCollected and SizeLines recompute
 * that size each time they run. Choosing a new main image file resets the cell counts through
 * MasterCellCountsFor before collecting.
 */
#include "ui/wizards/master_panel.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "library/app_state.h"
#include "panels/mosaic_size.h"
#include "ui/pages/cell_size_page.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/output_page.h"
#include "ui/pages/pictures_page.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/wizards/master_pages.h"

namespace tessaro::ui {

namespace {
constexpr int kClientWidth = 640, kClientHeight = 480;
}  // namespace

TMasterPanel::TMasterPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QWidget* parent)
    : QDialog(parent),
      state_(state),
      creation_(state, dialogs, jobs, *this, mainPicture_),
      sizes_(state, TWizardMode::Master, creation_) {
  setObjectName("fmaster");
  setWindowTitle("Master");
  cellCount_ = new TMasterCellCountPage;
  cellOptions_ = new TMasterCellOptionsPage;
  connect(cellCount_, &TMasterCellCountPage::valuesChanged, this, [this] { CollectAll(); });
  connect(cellOptions_, &TMasterCellOptionsPage::coverEdgesToggled, this, [this] { CollectAll(); });
  TPanelSteps steps = sizes_.Steps(
      [this](TtsProject07& project, const TRepeatCapacity* fix) { return CollectInto(project, fix); },
      [this](const TCollectResult& r, bool) { ShowCollected(r); }, [this] { return SizeLines(); });
  // Create controls get a pointer to the library grid shown on the pictures page, together with
  // the app state's current library configuration.
  steps.FillCreateControls = [this](TCreateControls& c) {
    c.ShownLibraryGrid = &PicturesPage().ShownLibrary();
    c.ShownLibraryCfg = state_.PhotoLibs.CurrentLibCfg;
  };
  creation_.SetSteps(std::move(steps));
  // The library shown in the grid is the picture list: no own pictures, and the
  // ticks' totals would mean nothing. The cell size comes from the cell count page,
  // so the cell page shows the count only.
  creation_.BuildPages({{creation_.MakeMainImagePage(), "Main Image"},
                        {cellCount_, "Mosaic Size"},
                        {CreatePaperPage(), "Mosaic Size"},
                        {sizes_.MakeCellSizePage(false), "Mosaic Cell "},
                        {creation_.MakePicturesPage({false, false}, [] { return false; }),
                         "Cell Photos"},
                        {cellOptions_, "Cell Options"},
                        {CreateRenderOptionsPage(), "Render Options"},
                        {creation_.MakeOutputPage(false), "Output"}},
                       kClientWidth, kClientHeight);
  connect(&MainImagePage(), &TMainImagePage::valuesChanged, this, &TMasterPanel::FollowMainImage);
  // Eight pages: wide enough that every tab caption shows.
  resize(std::max(width(), creation_.Pages().tabBar()->sizeHint().width() + 40), 480);
}

QWidget* TMasterPanel::CreatePaperPage() {
  auto* page = Named(new QWidget, "tspaper");
  auto* column = new QVBoxLayout(page);
  auto* note = new QLabel(
      "In the Master mode the mosaic's size is the number of cells times the cell size:\n"
      "set it on the first \"Mosaic Size\" page. The printed size at the chosen DPI is shown "
      "there too.",
      page);
  note->setWordWrap(true);
  column->addWidget(note);
  column->addStretch(1);
  return page;
}

QWidget* TMasterPanel::CreateRenderOptionsPage() {
  auto* page = Named(new QWidget, "tsrenderoptions");
  auto* column = new QVBoxLayout(page);
  auto* note = new QLabel(
      "The Master mode renders with the settings of the \"Cell Options\" page; every other "
      "render parameter keeps the value the project already has.",
      page);
  note->setWordWrap(true);
  column->addWidget(note);
  column->addStretch(1);
  return page;
}

void TMasterPanel::OpenFromChooser() {
  show();
  // The shape list count is not checked here: the first tab is always selected and one collect
  // follows.
  sizes_.FillShapeList();
  creation_.Pages().setCurrentIndex(0);
  CollectAll();
}

TMasterSizeInput TMasterPanel::SizeInput() const {
  TMasterSizeInput in = cellCount_->Values();
  // The picture's dimensions are used only when a file is chosen. Otherwise the input keeps
  // whatever Values left in those fields.
  if (!creation_.MainImagePage().Values().File.empty()) {
    in.MainImageWidth = mainPicture_.Width();
    in.MainImageHeight = mainPicture_.Height();
  }
  return in;
}

void TMasterPanel::FollowMainImage() {
  const std::string file = creation_.MainImagePage().Values().File;
  // Greying the picture or loading it again keeps counts the user may have set.
  if (file.empty() || file == followedImage_ || mainPicture_.Empty()) return;
  followedImage_ = file;
  // New counts are derived from the current boxes and the picture's width and height. They are
  // shown without signals, then collected once.
  cellCount_->ShowCellCounts(
      MasterCellCountsFor(cellCount_->Values(), mainPicture_.Width(), mainPicture_.Height()));
  CollectAll();
}

TCollectResult TMasterPanel::CollectInto(TtsProject07& project,
                                         const TRepeatCapacity* repeatFix) const {
  const TMainImageValues main = creation_.MainImagePage().Values();
  if (!main.File.empty()) SetMainImage(project, main.File, main.Monochrome);
  TMasterControls c = cellOptions_->Values();
  c.RepeatFix = repeatFix;
  // Pattern and size are written after CollectAllMaster, so they are the values the project keeps
  // for those fields.
  TCollectResult r = CollectAllMaster(c, project);
  ApplyPatternChoice(sizes_.CellSize().Values().Pattern, project);
  ApplyMasterSize(RecalcMasterSize(SizeInput()), project);
  return r;
}

void TMasterPanel::ShowCollected(const TCollectResult& collected) {
  if (collected.RepeatFixed) cellOptions_->ShowRepeatRules(*collected.RepeatFixed);
  const TMasterSizeResult r = RecalcMasterSize(SizeInput());
  // While the size cannot be computed, the labels and the cell size page keep their previous
  // values.
  if (r.Status != TSizeStatus::Done) return;
  cellCount_->ShowResult(r);
  sizes_.ShowCellSize(std::to_string(r.CellWidth), std::to_string(r.CellHeight));
}

TSummaryInput TMasterPanel::SizeLines() const {
  TSummaryInput in;
  in.MosaicSize = S(cellCount_->SizeLine());
  const TMasterSizeResult r = RecalcMasterSize(SizeInput());
  const bool done = r.Status == TSizeStatus::Done;
  // Without a finished size, the cell width and height fall back to the wizard project's stored
  // values.
  in.CellWidth = std::to_string(done ? r.CellWidth : WizardProject().CellWidth);
  in.CellHeight = std::to_string(done ? r.CellHeight : WizardProject().CellHeight);
  return in;
}

}  // namespace tessaro::ui
