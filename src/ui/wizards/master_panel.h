// The Master panel: cell counts times cell sizes instead of paper sizes, the library
// shown in the grid as the picture list, and the "Cell Options" page; the working
// project accumulates (nothing is reset to defaults).
#pragma once

#include "ui/wizards/mode_panel.h"

namespace tessaro::ui {

class TMasterCellCountPage;
class TMasterCellOptionsPage;

class TMasterPanel final : public TModePanel {
  Q_OBJECT

 public:
  TMasterPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
               QWidget* parent = nullptr);

  void OpenFromChooser() override;

 protected:
  TCollectResult CollectInto(TtsProject07& project) const override;
  void ShowCollected(const TCollectResult& r, bool reportSizeError) override;
  void FillSummary(TSummaryInput& in) const override;
  void FillCreateControls(TCreateControls& c) const override;
  void ShowRepeatRules() override;

 private:
  // eddpiChange's input: the five spin boxes and the main image.
  TMasterSizeInput SizeInput() const;
  // A newly loaded main image: the cell counts follow its proportions.
  void FollowMainImage();
  QWidget* CreatePaperPage();
  QWidget* CreateRenderOptionsPage();

  TMasterCellCountPage* cellCount_;
  TMasterCellOptionsPage* cellOptions_;
  std::string followedImage_;  // the main image the cell counts last followed
};

}  // namespace tessaro::ui
