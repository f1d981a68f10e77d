// What every mode panel shares: the working project, the page tabs, the project brief
// and "Create Photo Mosaic". A panel assembles the pages it has and writes its
// CollectAll over their values. Creation runs one way: a page's change asks for
// CollectAll, the one writer of the working project, and shows what the engine made
// of it.
#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ootsfunction2007.h"
#include "image/bitmap32.h"
#include "render/mosaic_size.h"
#include "render/wizard_panels.h"

class QTabWidget;

namespace tessaro {
struct TAppState;
struct TPanelProjectInput;
}

namespace tessaro::ui {

class IDialogs;
class TCellSizePage;
class TJobRunner;
class TMainImagePage;
class TMosaicSizePage;
class TOutputPage;
class TPicturesPage;

class TModePanel : public QDialog {
  Q_OBJECT

 public:
  // OpenModePanel's steps for this panel.
  virtual void OpenFromChooser() = 0;
  // Writes every page's values into the working project (the hidden "updateall") and
  // shows what the engine made of them.
  void CollectAll();
  // The brief of what "Create Photo Mosaic" would collect, on a copy.
  void ShowSummary();
  // "Create Photo Mosaic": the project made through the project API and its job
  // requested; false when refused (the reason was shown).
  bool CreateProject();

  const TtsProject07& WizardProject() const { return wizard_; }
  // This panel's main image as its page decoded it; the sizes are computed from it.
  const TBitmap32& MainPicture() const { return mainPicture_; }
  // The pages every panel has, for the desktop's tools and the tests to drive.
  TMainImagePage& MainImagePage() { return *mainImage_; }
  TPicturesPage& PicturesPage() { return *pictures_; }

 protected:
  TModePanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, TWizardMode mode,
             QWidget* parent);
  // The pages every panel has, made for this panel; it places them with its own.
  TMainImagePage* MakeMainImagePage();
  TPicturesPage* MakePicturesPage(bool ownPicturesAndTotals);
  TCellSizePage* MakeCellSizePage(bool sizeBoxes);
  // The paper size page of the Beginner and Advanced panels.
  TMosaicSizePage* MakeMosaicSizePage();
  TOutputPage* MakeOutputPage();
  // The pages in the order given; the last one, the output page, shows the brief.
  void BuildPages(const std::vector<std::pair<QWidget*, QString>>& pages);
  // Steps 2 and 3 of OpenModePanel: the project folder box, the shape list and the
  // first shape; returns the shape count.
  int FillShapeList();
  // CollectAll, saying when the size cannot be computed when the user changed it.
  void Collect(bool reportSizeError);
  // Shows the size's conversion message when show, once for the same message.
  void ReportSizeError(const TMosaicSizeResult& r, bool show);
  // The conversion message when the cell boxes cannot be read; none without boxes.
  std::optional<std::string> CellBoxError() const;
  // The cell page's labels for cells of width x height (as typed) in the working
  // project's mosaic.
  void ShowCellSize(const std::string& width, const std::string& height);

  // The size calculator's input from the size, cell and main image pages (with the
  // panel's additions), and its result shown on the size and cell pages.
  TMosaicSizeInput PaperSizeInput() const;
  void ShowPaperSize(const TMosaicSizeResult& r, bool reportSizeError);
  virtual void FillSizeInput(TMosaicSizeInput&) const {}
  // The shared pages' fields of a Beginner's or Advanced panel's controls struct.
  template <class Controls>
  void FillSharedControls(Controls& c) const;

  // The panel's CollectAll* of the engine over its pages' values, into project; and
  // what the panel shows of its result.
  virtual TCollectResult CollectInto(TtsProject07& project) const = 0;
  virtual void ShowCollected(const TCollectResult& r, bool reportSizeError) = 0;
  // The panel's lines of the brief: the mosaic size and the cell size.
  virtual void FillSummary(TSummaryInput& in) const;
  virtual void FillCreateControls(TCreateControls&) const {}
  // The repeat controls from the working project, after the repeat fix was taken, so
  // that the next CollectAll keeps it.
  virtual void ShowRepeatRules() {}
  // The repeat question before creating; false: the user chose to create nothing.
  bool AskRepeatCapacity(const TPanelProjectInput& in);
  // Whether cell pictures are greyed, which the picture information follows.
  virtual bool GreyCellPictures() const { return false; }

  TAppState& state_;
  IDialogs& dialogs_;
  TJobRunner& jobs_;
  const TWizardMode mode_;
  TtsProject07 wizard_;  // the working project: written by CollectAll only
  // Each panel has its own: the panels stay open side by side, so a picture loaded in
  // one must not resize the mosaic of another.
  TBitmap32 mainPicture_;
  bool cellBoxes_ = false;         // the cell page has the size boxes
  std::string reportedSizeError_;  // the size message shown last, until the size reads

  QTabWidget* pages_ = nullptr;
  TMainImagePage* mainImage_ = nullptr;
  TPicturesPage* pictures_ = nullptr;
  TCellSizePage* cellSize_ = nullptr;
  TMosaicSizePage* mosaicSize_ = nullptr;  // the panels with a paper size
  TOutputPage* output_ = nullptr;
};

}  // namespace tessaro::ui
