// The Master panel: cell counts times cell sizes instead of paper sizes, the library
// shown in the grid as the picture list, and the "Cell Options" page; the working
// project accumulates (nothing is reset to defaults).
#pragma once

#include <QDialog>

#include <string>

#include "image/bitmap32.h"
#include "ui/pages/panel_creation.h"
#include "ui/wizards/mode_size_pages.h"

namespace tessaro::ui {

class TMasterCellCountPage;
class TMasterCellOptionsPage;

class TMasterPanel final : public QDialog {
  Q_OBJECT

 public:
  TMasterPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
               QWidget* parent = nullptr);

  void OpenFromChooser();
  void CollectAll() { creation_.CollectAll(); }
  const TtsProject07& WizardProject() const { return creation_.WizardProject(); }
  // This panel's main image as its page decoded it; the sizes are computed from it.
  const TBitmap32& MainPicture() const { return mainPicture_; }
  TMainImagePage& MainImagePage() { return creation_.MainImagePage(); }
  TPicturesPage& PicturesPage() { return creation_.PicturesPage(); }

 private:
  TCollectResult CollectInto(TtsProject07& project, const TRepeatCapacity* repeatFix) const;
  void ShowCollected(const TCollectResult& r);
  // The brief's size lines: the cell count page's mosaic size and the computed cells.
  TSummaryInput SizeLines() const;
  // eddpiChange's input: the five spin boxes and the main image.
  TMasterSizeInput SizeInput() const;
  // A newly loaded main image: the cell counts follow its proportions.
  void FollowMainImage();
  QWidget* CreatePaperPage();
  QWidget* CreateRenderOptionsPage();

  TAppState& state_;
  TBitmap32 mainPicture_;  // its own: a picture loaded here resizes no other panel
  TPanelCreation creation_;
  TModeSizePages sizes_;
  TMasterCellCountPage* cellCount_;
  TMasterCellOptionsPage* cellOptions_;
  std::string followedImage_;  // the main image the cell counts last followed
};

}  // namespace tessaro::ui
