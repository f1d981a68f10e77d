#include "ui/wizards/master_panel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "library/app_state.h"
#include "render/mosaic_size.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/controls.h"
#include "ui/wizards/master_pages.h"

namespace tessaro::ui {

TMasterPanel::TMasterPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QWidget* parent)
    : TModePanel(state, dialogs, jobs, TWizardMode::Master, parent) {
  setObjectName("fmaster");
  setWindowTitle("Master");
  cellCount_ = new TMasterCellCountPage;
  cellOptions_ = new TMasterCellOptionsPage;
  connect(cellCount_, &TMasterCellCountPage::valuesChanged, this, &TMasterPanel::RecalcMosaicSize);
  BuildPages({{CreateMainImagePage(), "Main Image"},
              {cellCount_, "Mosaic Size"},
              {CreatePaperPage(), "Mosaic Size"},
              {CreateCellSizePage(), "Mosaic Cell "},
              {CreateCellPhotosPage(), "Cell Photos"},
              {cellOptions_, "Cell Options"},
              {CreateRenderOptionsPage(), "Render Options"},
              {CreateOutputPage(), "Output"}});
  // Library pages only; the cell size comes from the cell count page, so the cell
  // page shows the count only.
  ownGroup_->hide();
  // The library shown in the grid is the picture list: the ticks' totals mean nothing.
  lbselectedcount->hide();
  lbphotocount->hide();
  ecw->parentWidget()->hide();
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
  RecalcMosaicSize();
}

TMasterSizeInput TMasterPanel::SizeInput() const {
  TMasterSizeInput in = cellCount_->Values();
  if (wizard_.HasMainImage) {
    in.MainImageWidth = state_.MainImage.Width();
    in.MainImageHeight = state_.MainImage.Height();
  }
  return in;
}

void TMasterPanel::RecalcMosaicSize() {
  const TMasterSizeResult r = RecalcMasterSize(SizeInput());
  if (r.Status != TSizeStatus::Done) return;
  ApplyMasterSize(r, wizard_);
  cellCount_->ShowResult(r);
  // The cell page's count and the summary's cell line read the cell boxes.
  ecw->setText(QString::number(r.CellWidth));
  ech->setText(QString::number(r.CellHeight));
  RecalcCellSize();
}

TCollectResult TMasterPanel::CollectInto(TtsProject07& project) const {
  CollectAllMaster(cellOptions_->Values(), project);
  const TMasterSizeResult r = RecalcMasterSize(SizeInput());
  if (r.Status == TSizeStatus::Done) ApplyMasterSize(r, project);
  return TCollectResult();
}

void TMasterPanel::ShowCollected(const TCollectResult&) { RecalcMosaicSize(); }

QString TMasterPanel::MosaicSizeLine() const { return cellCount_->SizeLine(); }

void TMasterPanel::FillCreateControls(TCreateControls& c) const {
  c.ShownLibraryGrid = &libraryGrid_;
  c.ShownLibraryCfg = state_.PhotoLibs.CurrentLibCfg;
}

}  // namespace tessaro::ui
