#include "ui/wizards/master_panel.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "library/app_state.h"
#include "render/mosaic_size.h"
#include "ui/pages/cell_size_page.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/output_page.h"
#include "ui/pages/pictures_page.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/wizards/master_pages.h"

namespace tessaro::ui {

TMasterPanel::TMasterPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QWidget* parent)
    : TModePanel(state, dialogs, jobs, TWizardMode::Master, parent) {
  setObjectName("fmaster");
  setWindowTitle("Master");
  cellCount_ = new TMasterCellCountPage;
  cellOptions_ = new TMasterCellOptionsPage;
  connect(cellCount_, &TMasterCellCountPage::valuesChanged, this, [this] { Collect(false); });
  connect(cellOptions_, &TMasterCellOptionsPage::coverEdgesToggled, this, [this] { Collect(false); });
  // The library shown in the grid is the picture list: no own pictures, and the
  // ticks' totals would mean nothing. The cell size comes from the cell count page,
  // so the cell page shows the count only.
  BuildPages({{MakeMainImagePage(), "Main Image"},
              {cellCount_, "Mosaic Size"},
              {CreatePaperPage(), "Mosaic Size"},
              {MakeCellSizePage(false), "Mosaic Cell "},
              {MakePicturesPage(false), "Cell Photos"},
              {cellOptions_, "Cell Options"},
              {CreateRenderOptionsPage(), "Render Options"},
              {MakeOutputPage(), "Output"}});
  connect(mainImage_, &TMainImagePage::valuesChanged, this, &TMasterPanel::FollowMainImage);
  // Eight pages: wide enough that every tab caption shows.
  resize(std::max(width(), pages_->tabBar()->sizeHint().width() + 40), 480);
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
  FillShapeList();
  pages_->setCurrentIndex(0);
  Collect(false);
}

TMasterSizeInput TMasterPanel::SizeInput() const {
  TMasterSizeInput in = cellCount_->Values();
  if (!mainImage_->Values().File.empty()) {
    in.MainImageWidth = mainPicture_.Width();
    in.MainImageHeight = mainPicture_.Height();
  }
  return in;
}

void TMasterPanel::FollowMainImage() {
  const std::string file = mainImage_->Values().File;
  // Greying the picture or loading it again keeps counts the user may have set.
  if (file.empty() || file == followedImage_ || mainPicture_.Empty()) return;
  followedImage_ = file;
  cellCount_->ShowCellCounts(
      MasterCellCountsFor(cellCount_->Values(), mainPicture_.Width(), mainPicture_.Height()));
  Collect(false);
}

TCollectResult TMasterPanel::CollectInto(TtsProject07& project) const {
  const TMainImageValues main = mainImage_->Values();
  if (!main.File.empty()) SetMainImage(project, main.File, main.Monochrome);
  CollectAllMaster(cellOptions_->Values(), project);
  ApplyPatternChoice(cellSize_->Values().Pattern, project);
  ApplyMasterSize(RecalcMasterSize(SizeInput()), project);
  return TCollectResult();
}

void TMasterPanel::ShowCollected(const TCollectResult&, bool) {
  const TMasterSizeResult r = RecalcMasterSize(SizeInput());
  if (r.Status != TSizeStatus::Done) return;
  cellCount_->ShowResult(r);
  ShowCellSize(std::to_string(r.CellWidth), std::to_string(r.CellHeight));
}

void TMasterPanel::FillSummary(TSummaryInput& in) const {
  in.MosaicSize = S(cellCount_->SizeLine());
  const TMasterSizeResult r = RecalcMasterSize(SizeInput());
  const bool done = r.Status == TSizeStatus::Done;
  in.CellWidth = std::to_string(done ? r.CellWidth : wizard_.CellWidth);
  in.CellHeight = std::to_string(done ? r.CellHeight : wizard_.CellHeight);
}

void TMasterPanel::FillCreateControls(TCreateControls& c) const {
  c.ShownLibraryGrid = &pictures_->ShownLibrary();
  c.ShownLibraryCfg = state_.PhotoLibs.CurrentLibCfg;
}

void TMasterPanel::ShowRepeatRules() {
  cellOptions_->ShowRepeatRules(wizard_.LimitRepeat != 0, wizard_.MaxRepeatTimes, wizard_.RepeatRadius);
}

}  // namespace tessaro::ui
