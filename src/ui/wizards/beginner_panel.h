// The Beginner panel: the shared pages of a mode panel with the "Options" page (border,
// randomness, "Use All Photos", the preset curves) and the Beginner's CollectAll.
#pragma once

#include "ui/wizards/mode_panel.h"


namespace tessaro::ui {

class TBeginnerOptionsPage;

class TBeginnerPanel final : public TModePanel {
  Q_OBJECT

 public:
  TBeginnerPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
             QWidget* parent = nullptr);

  // Shown, project folder box, shape list, first shape and the preset previews,
  // first page.
  void OpenFromChooser() override;

 protected:
  TCollectResult CollectInto(TtsProject07& project) const override;
  void ShowCollected(const TCollectResult& r) override;
  bool GreyCellPictures() const override;

 private:
  void ApplyPresetPreviews();
  TBeginnerControls Controls() const;

  TBeginnerOptionsPage* options_;
};

}  // namespace tessaro::ui
