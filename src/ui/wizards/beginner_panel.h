// The Beginner panel: the main image, pictures, paper size and cell pages with the
// "Options" page (border, randomness, "Use All Photos", the preset curves) and the
// Beginner's CollectAll.
#pragma once

#include "ui/wizards/mode_panel.h"

namespace tessaro::ui {

class TBeginnerOptionsPage;

class TBeginnerPanel final : public TModePanel {
  Q_OBJECT

 public:
  TBeginnerPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                 QWidget* parent = nullptr);

  // Shown, project folder box, shape list and first shape, the collected project
  // with its preset previews, first page.
  void OpenFromChooser() override;

 protected:
  TCollectResult CollectInto(TtsProject07& project) const override;
  void ShowCollected(const TCollectResult& r, bool reportSizeError) override;
  bool GreyCellPictures() const override;

 private:
  TBeginnerOptionsPage* options_;
};

}  // namespace tessaro::ui
