/*
 * Holds the size-page logic for a panel built on TPanelCreation. It makes the cell size and paper
 * size pages, connects their signals to the creation's Collect, and computes size inputs, cell
 * labels and brief lines from those pages plus the creation's main image and working project.
 * Steps packs this work into TPanelSteps callbacks that the creation runs, so the panel supplies
 * only its collection function, its display function and optional size lines. MakeCellSizePage
 * must run before any method that reads cellSize_.
 */
#include "ui/wizards/mode_size_pages.h"

#include <QDialog>

#include "ui/pages/cell_size_page.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/mosaic_size_page.h"
#include "ui/pages/output_page.h"
#include "ui/pages/panel_project_input.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

namespace {
// Every mode other than Beginner, Master included, uses the Advanced size layout.
TSizePanel SizePanelOf(TWizardMode mode) {
  return mode == TWizardMode::Beginner ? TSizePanel::Beginner : TSizePanel::Advanced;
}
}  // namespace

TModeSizePages::TModeSizePages(TAppState& state, TWizardMode mode, TPanelCreation& creation)
    : state_(state), mode_(mode), creation_(creation) {}

TCellSizePage* TModeSizePages::MakeCellSizePage(bool sizeBoxes) {
  cellSize_ = new TCellSizePage(state_, mode_, sizeBoxes);
  // The page is the connection's context, so the connection ends when the page is destroyed. Only
  // sizeEdited may report a size message.
  QObject::connect(cellSize_, &TCellSizePage::valuesChanged, cellSize_,
                   [this] { creation_.Collect(false); });
  QObject::connect(cellSize_, &TCellSizePage::sizeEdited, cellSize_,
                   [this] { creation_.Collect(true); });
  // Recorded so CellBoxError knows whether the page has boxes to read.
  cellBoxes_ = sizeBoxes;
  return cellSize_;
}

TMosaicSizePage* TModeSizePages::MakeMosaicSizePage() {
  mosaicSize_ = new TMosaicSizePage(SizePanelOf(mode_));
  QObject::connect(mosaicSize_, &TMosaicSizePage::valuesChanged, mosaicSize_,
                   [this] { creation_.Collect(true); });
  return mosaicSize_;
}

int TModeSizePages::FillShapeList() {
  // Needs the cell page to exist already; cellSize_ is not checked.
  creation_.ShowProjectsRoot();
  return cellSize_->FillShapes();
}

std::optional<std::string> TModeSizePages::CellBoxError() const {
  if (!cellBoxes_) return std::nullopt;
  const TCellSizeValues cells = cellSize_->Values();
  const TCellBoxes boxes = ConvertCellBoxes(cells.CellWidthText, cells.CellHeightText);
  if (boxes.Ok) return std::nullopt;
  return boxes.Error;
}

// Null when no pattern is loaded; Steps hands this out as RepeatPattern.
const TTSPattern* TModeSizePages::LoadedPattern() const { return cellSize_->Values().Loaded; }

TMosaicSizeInput TModeSizePages::PaperSizeInput() const {
  TMosaicSizeInput in = mosaicSize_->Values();
  const TCellSizeValues cells = cellSize_->Values();
  in.CellWidthText = cells.CellWidthText;
  in.CellHeightText = cells.CellHeightText;
  in.Pattern = cells.Loaded;
  // The main image size comes from the creation's decoded picture, so a picture loaded in one
  // panel changes only that panel's sizes.
  in.MainImageWidth = creation_.MainPicture().Width();
  in.MainImageHeight = creation_.MainPicture().Height();
  return in;
}

template <class Controls>
void TModeSizePages::FillSharedControls(Controls& c) const {
  const TMainImageValues main = creation_.MainImagePage().Values();
  c.MainImageFile = main.File;
  c.MonochromeMain = main.Monochrome;
  c.TilePreviewOnly = creation_.OutputPage().Values().TilePreviewOnly;
  c.Pattern = cellSize_->Values().Pattern;
  c.Size = PaperSizeInput();
}
template void TModeSizePages::FillSharedControls(TBeginnerControls&) const;
template void TModeSizePages::FillSharedControls(TAdvancedControls&) const;

void TModeSizePages::ShowPaperSize(const TMosaicSizeResult& r, bool reportSizeError) {
  creation_.ReportSizeError(r, reportSizeError);
  // The creation draws the preview from the result. The cell labels are refreshed afterwards
  // because they depend on the project's mosaic size.
  mosaicSize_->ShowResult(r, creation_.SizePreview(r));
  const TCellSizeValues cells = cellSize_->Values();
  ShowCellSize(cells.CellWidthText, cells.CellHeightText);
}

void TModeSizePages::ShowCellSize(const std::string& width, const std::string& height) {
  const TtsProject07& wizard = creation_.WizardProject();
  TCellSizeInput in;
  in.Panel = SizePanelOf(mode_);
  in.CellWidthText = width;
  in.CellHeightText = height;
  in.Current = SizeFieldsOf(wizard);
  // The loaded pattern is passed on only when the pattern group is above zero.
  in.Pattern = wizard.PatternGroup > 0 ? cellSize_->Values().Loaded : nullptr;
  in.CoverEdges = wizard.CoverEdges != 0;
  const TCellSizeResult r = RecalcCellSize(in);
  if (r.Status == TSizeStatus::Done) cellSize_->ShowCellSize(r.Labels);
}

// in is taken by value, so the caller's size lines can be changed here without affecting the
// caller.
std::vector<std::string> TModeSizePages::BriefLines(TSummaryInput in,
                                                    const TtsProject07& collected) const {
  in.Mode = mode_;
  const TCellSizeValues cells = cellSize_->Values();
  // Without a paper size page, the mosaic and cell lines stay as the caller's sizeLines gave them.
  if (mosaicSize_) {
    in.MosaicSize = S(mosaicSize_->SizeLine());
    // Boxes that cannot be read leave the size the project keeps.
    const TtsProject07& wizard = creation_.WizardProject();
    const bool readable = !CellBoxError();
    in.CellWidth = readable ? cells.CellWidthText : std::to_string(wizard.CellWidth);
    in.CellHeight = readable ? cells.CellHeightText : std::to_string(wizard.CellHeight);
  }
  FillPagesSummary(in, collected, creation_.MainImagePage().Values(), cells,
                   creation_.PicturesPage().Values());
  return ProjectSummaryLines(in);
}

TPanelSteps TModeSizePages::Steps(TCollectInto collectInto,
                                  std::function<void(const TCollectResult&, bool)> show,
                                  std::function<TSummaryInput()> sizeLines) const {
  TPanelSteps steps;
  // Each Collect call runs the panel's collection into the working project with the optional
  // repeat fix, then its display function with the report flag.
  steps.Collect = [collectInto, show](TtsProject07& working, const TRepeatCapacity* fix,
                                      bool reportSizeError) {
    show(collectInto(working, fix), reportSizeError);
  };
  // The brief collects into the copy with no repeat fix. Without a sizeLines callback it starts
  // from a default TSummaryInput.
  steps.BriefLines = [this, collectInto, sizeLines](TtsProject07& copy) {
    collectInto(copy, nullptr);
    return BriefLines(sizeLines ? sizeLines() : TSummaryInput(), copy);
  };
  steps.Mode = mode_;
  // These callbacks capture this, so the steps must not outlive this object.
  steps.CellBoxError = [this] { return CellBoxError(); };
  steps.RepeatPattern = [this] { return LoadedPattern(); };
  // Creation goes straight to the engine's CreatePanelProject.
  steps.Create = CreatePanelProject;
  return steps;
}

}  // namespace tessaro::ui
