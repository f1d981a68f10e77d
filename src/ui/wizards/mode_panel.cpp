/*
 * Implements the base mode panel. Its factory methods build the shared pages and connect their
 * change signals to Collect, which rewrites the working project wizard_ through the panel's
 * CollectInto and shows the result through ShowCollected. Size edits pass reportSizeError as true
 * so conversion messages can appear; other changes pass false. ShowSummary runs the same
 * collection on a copy to build the brief. CreateProject checks the cell boxes, then the project
 * folder, then the repeat capacity, and only then hands the project to the engine.
 */
#include "ui/wizards/mode_panel.h"

#include <QTabWidget>


#include "core/project_folders.h"
#include "core/ulang.h"
#include "engine/layers.h"
#include "library/app_state.h"
#include "render/mosaic_size.h"
#include "render/panel_project.h"
#include "render/project_creation.h"
#include "ui/pages/cell_size_page.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/mosaic_size_page.h"
#include "ui/pages/output_page.h"
#include "ui/pages/panel_project_input.h"
#include "ui/pages/pictures_page.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/job_runner.h"
#include "ui/widgets/panel_pages.h"

namespace tessaro::ui {

namespace {
constexpr int kClientWidth = 640, kClientHeight = 480;
}  // namespace

TModePanel::TModePanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                       TWizardMode mode, QWidget* parent)
    : QDialog(parent), state_(state), dialogs_(dialogs), jobs_(jobs), mode_(mode) {}

TMainImagePage* TModePanel::MakeMainImagePage() {
  mainImage_ = new TMainImagePage(dialogs_, mainPicture_);
  // A new main image can change the mosaic size, so size errors are reported.
  connect(mainImage_, &TMainImagePage::valuesChanged, this, [this] { Collect(true); });
  return mainImage_;
}

TPicturesPage* TModePanel::MakePicturesPage(bool ownPicturesAndTotals) {
  // The one flag fills both fields of the page's options.
  pictures_ = new TPicturesPage(state_, dialogs_, {ownPicturesAndTotals, ownPicturesAndTotals});
  // The page asks the panel through this callback each time, so a panel that overrides
  // GreyCellPictures changes what the pictures page shows.
  pictures_->SetGreyPictures([this] { return GreyCellPictures(); });
  return pictures_;
}

TCellSizePage* TModePanel::MakeCellSizePage(bool sizeBoxes) {
  cellSize_ = new TCellSizePage(state_, mode_, sizeBoxes);
  // Ordinary value changes recollect without messages; only sizeEdited may show a size message.
  connect(cellSize_, &TCellSizePage::valuesChanged, this, [this] { Collect(false); });
  connect(cellSize_, &TCellSizePage::sizeEdited, this, [this] { Collect(true); });
  // Recorded so CellBoxError knows whether the page has boxes to read.
  cellBoxes_ = sizeBoxes;
  return cellSize_;
}

TMosaicSizePage* TModePanel::MakeMosaicSizePage() {
  // Every mode other than Beginner uses the Advanced size layout.
  mosaicSize_ = new TMosaicSizePage(mode_ == TWizardMode::Beginner ? TSizePanel::Beginner
                                                                   : TSizePanel::Advanced);
  connect(mosaicSize_, &TMosaicSizePage::valuesChanged, this, [this] { Collect(true); });
  return mosaicSize_;
}

TOutputPage* TModePanel::MakeOutputPage() {
  // The flag is false only for the Master panel.
  output_ = new TOutputPage(dialogs_, mode_ != TWizardMode::Master);
  connect(output_, &TOutputPage::createClicked, this, &TModePanel::CreateProject);
  return output_;
}

void TModePanel::BuildPages(const std::vector<std::pair<QWidget*, QString>>& pages) {
  // The callback refreshes the brief through ShowSummary.
  pages_ = AddPanelPages(this, pages, [this] { ShowSummary(); });
  resize(kClientWidth, kClientHeight);
}

int TModePanel::FillShapeList() {
  // Needs the output page and the cell page to exist already; neither pointer is checked here.
  output_->SetProjectDir(Q(GetProjectsRootDir()) + "/");
  return cellSize_->FillShapes();
}

void TModePanel::CollectAll() { Collect(false); }

void TModePanel::Collect(bool reportSizeError) {
  // The panel may still be assembling its pages.
  if (!output_) return;
  // wizard_ is the only project written here; ShowCollected decides what reportSizeError does.
  ShowCollected(CollectInto(wizard_), reportSizeError);
}

void TModePanel::ReportSizeError(const TMosaicSizeResult& r, bool show) {
  std::string error;
  // Messages take precedence in order: a failure of the whole size, then a cell conversion
  // failure, then the limit note. For example, a size that computes but reaches a limit reports
  // only LimitNote.
  if (r.Status == TSizeStatus::Failed)
    error = r.Error;
  else if (r.Cell.Status == TSizeStatus::Failed)
    error = r.Cell.Error;
  else
    error = r.LimitNote;
  // A size that reads cleanly forgets the last message, so the same mistake made again later is
  // shown again.
  if (error.empty()) {
    reportedSizeError_.clear();
    return;
  }
  // Return and then leaving the box both finish the edit: one box for one mistake.
  if (!show || error == reportedSizeError_) return;
  dialogs_.Message(this, Q(error), Q(LangText(766554)));
  // The message is remembered only after it is shown, so finishing the same edit a second time
  // shows nothing.
  reportedSizeError_ = error;
}

std::optional<std::string> TModePanel::CellBoxError() const {
  // A panel without size boxes never blocks creation on them.
  if (!cellBoxes_) return std::nullopt;
  const TCellSizeValues cells = cellSize_->Values();
  const TCellBoxes boxes = ConvertCellBoxes(cells.CellWidthText, cells.CellHeightText);
  if (boxes.Ok) return std::nullopt;
  return boxes.Error;
}

TMosaicSizeInput TModePanel::PaperSizeInput() const {
  TMosaicSizeInput in = mosaicSize_->Values();
  const TCellSizeValues cells = cellSize_->Values();
  in.CellWidthText = cells.CellWidthText;
  in.CellHeightText = cells.CellHeightText;
  // Here Pattern is the loaded pattern object, while in FillSharedControls it is the page's
  // pattern choice.
  in.Pattern = cells.Loaded;
  in.MainImageWidth = mainPicture_.Width();
  in.MainImageHeight = mainPicture_.Height();
  // The panel's hook adds its own fields after the shared pages have filled theirs, so it can
  // override them.
  FillSizeInput(in);
  return in;
}

template <class Controls>
void TModePanel::FillSharedControls(Controls& c) const {
  const TMainImageValues main = mainImage_->Values();
  c.MainImageFile = main.File;
  c.MonochromeMain = main.Monochrome;
  c.TilePreviewOnly = output_->Values().TilePreviewOnly;
  c.Pattern = cellSize_->Values().Pattern;
  c.Size = PaperSizeInput();
}
// Explicit instantiations for the two controls structs, because the template's body is defined
// only in this file.
template void TModePanel::FillSharedControls(TBeginnerControls&) const;
template void TModePanel::FillSharedControls(TAdvancedControls&) const;

void TModePanel::ShowPaperSize(const TMosaicSizeResult& r, bool reportSizeError) {
  ReportSizeError(r, reportSizeError);
  TBitmap32 preview, image;
  // Unless the result is Done, the preview stays an empty bitmap and ShowResult receives it as it
  // is.
  if (r.Status == TSizeStatus::Done) {
    // If the image cannot be prepared, the page preview is drawn without the main picture instead
    // of being skipped.
    const bool hasImage =
        r.Preview.HasImage &&
        PreparePreviewImage(wizard_.MainimageFilename, wizard_.MonochromeMainImage != 0,
                            r.Fields.StretchMainImage != 0, r.Fields.MosaicWidth,
                            r.Fields.MosaicHeight, image);
    DrawPagePreview(r.Preview, hasImage ? &image : nullptr, preview);
  }
  mosaicSize_->ShowResult(r, preview);
  const TCellSizeValues cells = cellSize_->Values();
  // The cell labels are recomputed after every size result, because they depend on the working
  // project's mosaic size fields.
  ShowCellSize(cells.CellWidthText, cells.CellHeightText);
}

void TModePanel::FillSummary(TSummaryInput& in) const {
  const TCellSizeValues cells = cellSize_->Values();
  // mosaicSize_ is null for panels without a paper size, and the mosaic line is then left as the
  // caller set it.
  if (mosaicSize_) in.MosaicSize = S(mosaicSize_->SizeLine());
  // Boxes that cannot be read leave the size the project keeps.
  const bool readable = !CellBoxError();
  in.CellWidth = readable ? cells.CellWidthText : std::to_string(wizard_.CellWidth);
  in.CellHeight = readable ? cells.CellHeightText : std::to_string(wizard_.CellHeight);
}

void TModePanel::ShowCellSize(const std::string& width, const std::string& height) {
  TCellSizeInput in;
  in.Panel = mode_ == TWizardMode::Beginner ? TSizePanel::Beginner : TSizePanel::Advanced;
  in.CellWidthText = width;
  in.CellHeightText = height;
  in.Current = SizeFieldsOf(wizard_);
  // The loaded pattern is passed on only when the project's pattern group is above zero.
  in.Pattern = wizard_.PatternGroup > 0 ? cellSize_->Values().Loaded : nullptr;
  in.CoverEdges = wizard_.CoverEdges != 0;
  const TCellSizeResult r = RecalcCellSize(in);
  // When the cell size cannot be computed, the labels stay as they were.
  if (r.Status == TSizeStatus::Done) cellSize_->ShowCellSize(r.Labels);
}

// The brief shows what "Create Photo Mosaic" would collect, on a copy: opening the
// tab changes nothing in the working project.
void TModePanel::ShowSummary() {
  TtsProject07 collected = wizard_;
  // The same collection as Collect, but into the copy and without ShowCollected, so nothing is
  // reported or redrawn.
  CollectInto(collected);
  TSummaryInput in;
  in.Mode = mode_;
  FillSummary(in);
  FillPagesSummary(in, collected, mainImage_->Values(), cellSize_->Values(), pictures_->Values());
  QStringList lines;
  for (const std::string& line : ProjectSummaryLines(in)) lines << Q(line);
  output_->ShowBrief(lines);
}

bool TModePanel::AskRepeatCapacity(const TPanelProjectInput& in) {
  const TTSPattern* pattern = cellSize_->Values().Loaded;
  // With no loaded pattern or no main image there is nothing to ask, and creation goes ahead.
  if (!pattern || in.MainImageFile.empty()) return true;
  const TRepeatCapacity r = PanelRepeatCapacity(state_, wizard_, in, *pattern);
  if (r.Question.empty()) return true;
  const QString caption = Q(LangText(9864234));
  // Without a fix the question is yes or no: yes creates and no stops.
  if (!r.HasFix()) return dialogs_.AskYesNo(this, Q(r.Question), caption);
  switch (dialogs_.AskYesNoCancel(this, Q(r.Question), caption)) {
    case TAnswer::Yes:
      // The fix goes into wizard_ and then back into the repeat controls, so the next CollectAll
      // keeps it.
      ApplyRepeatCapacityFix(wizard_, r);
      ShowRepeatRules();
      return true;
    case TAnswer::No:
      return true;
    case TAnswer::Cancel:
      break;
  }
  // Cancel on the three-way question creates nothing.
  return false;
}

bool TModePanel::CreateProject() {
  // While a job is running, creation is refused before anything is collected.
  if (jobs_.RefuseWhileRunning(dialogs_, this)) return false;
  // Collects first so the checks below read the project exactly as the pages show it.
  CollectAll();
  // Never a project with a cell size other than the one the boxes show.
  if (const std::optional<std::string> error = CellBoxError()) {
    dialogs_.Message(this, Q(*error), Q(LangText(766554)));
    return false;
  }
  // The engine's input is built from the pages' values, then the mode, then the panel's own
  // controls.
  TPanelProjectInput in =
      PanelProjectInput(mainImage_->Values(), pictures_->Values(), output_->Values());
  in.Mode = mode_;
  FillCreateControls(in.Controls);
  // Before any question about the cells: a folder that cannot take the project ends it.
  if (const std::string error = ProjectFolderError(in.Controls.ProjectDirBox); !error.empty()) {
    dialogs_.Message(this, Q(error), Q(LangText(9864234)));
    return false;
  }
  // The cell questions come only after the folder check; an answer that refuses returns false
  // without creating anything.
  if (!AskRepeatCapacity(in)) return false;
  // The checks and the creation are the engine's.
  return FinishCreation(CreatePanelProject(state_, wizard_, in, LocalTimeNow()), dialogs_, jobs_,
                        *this);
}

}  // namespace tessaro::ui
