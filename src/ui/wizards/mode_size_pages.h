// The cell page and the paper size page of the Beginner, Advanced and Master panels,
// with the size calculator between them and the panel's main image: what the three
// mode panels assemble besides the shared creation pages. (The Master panel has no
// paper page and no cell boxes: its cells come from its cell count page.)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "panels/mosaic_size.h"
#include "panels/panel_fields.h"
#include "ui/pages/panel_creation.h"

namespace tessaro {
struct TAppState;
struct TTSPattern;
}  // namespace tessaro

namespace tessaro::ui {

class TCellSizePage;
class TMosaicSizePage;

class TModeSizePages {
 public:
  TModeSizePages(TAppState& state, TWizardMode mode, TPanelCreation& creation);

  // The pages, made for the panel: a change is collected (with its size message when
  // the user changed a size).
  TCellSizePage* MakeCellSizePage(bool sizeBoxes);
  TMosaicSizePage* MakeMosaicSizePage();
  TCellSizePage& CellSize() const { return *cellSize_; }

  // Steps 2 and 3 of opening a panel: the project folder box, the shape list and the
  // first shape; returns the shape count.
  int FillShapeList();
  // The conversion message when the cell boxes cannot be read; none without boxes.
  std::optional<std::string> CellBoxError() const;
  // The pattern the selected shape loaded (null: none).
  const TTSPattern* LoadedPattern() const;
  // The shared pages' fields of a Beginner's or Advanced panel's controls.
  template <class Controls>
  void FillSharedControls(Controls& c) const;
  // The size calculator's result on the paper and cell pages.
  void ShowPaperSize(const TMosaicSizeResult& r, bool reportSizeError);
  // The cell page's labels for cells of width x height (as typed) in the working
  // project's mosaic.
  void ShowCellSize(const std::string& width, const std::string& height);
  // The creation steps of a mode panel from its CollectAll and what it shows of the
  // result; sizeLines: the brief's size lines when the panel has no paper page.
  using TCollectInto =
      std::function<TCollectResult(TtsProject07& project, const TRepeatCapacity* repeatFix)>;
  TPanelSteps Steps(TCollectInto collectInto,
                    std::function<void(const TCollectResult&, bool reportSizeError)> show,
                    std::function<TSummaryInput()> sizeLines = {}) const;

 private:
  TMosaicSizeInput PaperSizeInput() const;
  std::vector<std::string> BriefLines(TSummaryInput in, const TtsProject07& collected) const;

  TAppState& state_;
  const TWizardMode mode_;
  TPanelCreation& creation_;
  bool cellBoxes_ = false;  // the cell page has the size boxes
  TCellSizePage* cellSize_ = nullptr;
  TMosaicSizePage* mosaicSize_ = nullptr;  // the panels with a paper size
};

}  // namespace tessaro::ui
