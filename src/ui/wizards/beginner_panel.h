// The Beginner panel: the main image, pictures, paper size and cell pages with the
// "Options" page (border, randomness, "Use All Photos", the preset curves) and the
// Beginner's CollectAll.
#pragma once

#include <QDialog>

#include "image/bitmap32.h"
#include "ui/pages/panel_creation.h"
#include "ui/wizards/mode_size_pages.h"

namespace tessaro::ui {

class TBeginnerOptionsPage;

class TBeginnerPanel final : public QDialog {
  Q_OBJECT

 public:
  TBeginnerPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                 QWidget* parent = nullptr);

  // Shown, project folder box, shape list and first shape, the collected project
  // with its preset previews, first page.
  void OpenFromChooser();
  void CollectAll() { creation_.CollectAll(); }
  const TtsProject07& WizardProject() const { return creation_.WizardProject(); }
  // This panel's main image as its page decoded it; the sizes are computed from it.
  const TBitmap32& MainPicture() const { return mainPicture_; }
  TMainImagePage& MainImagePage() { return creation_.MainImagePage(); }
  TPicturesPage& PicturesPage() { return creation_.PicturesPage(); }

 private:
  TCollectResult CollectInto(TtsProject07& project, const TRepeatCapacity* repeatFix) const;
  void ShowCollected(const TCollectResult& r, bool reportSizeError);

  TAppState& state_;
  TBitmap32 mainPicture_;  // its own: a picture loaded here resizes no other panel
  TPanelCreation creation_;
  TModeSizePages sizes_;
  TBeginnerOptionsPage* options_;
};

}  // namespace tessaro::ui
