// The tile mosaic panel: the main image, the tile libraries and own tiles, the canvas
// in physical units, the tile size, matching and rotation, and "Create Mosaic". Its
// pages show values; a change asks for Collect, which runs the engine's tile
// CollectAll into the working project and shows what came of it; creation goes
// through the engine's tile creation.
#pragma once

#include <QDialog>

#include "core/ootsfunction2007.h"
#include "render/tile_panel.h"

class QCheckBox;
class QTabWidget;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TJobRunner;
class TMainImagePage;
class TOutputPage;
class TPicturesPage;
class TTileCanvasPage;
class TTileRenderOptionPage;
class TTileRotationPage;
class TTileSizePage;

class TTilePanel final : public QDialog {
  Q_OBJECT

 public:
  TTilePanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QWidget* parent = nullptr);

  // The chooser's "Tile Mosaic Plan": the shape list and project folder box the first
  // time in a run, then the first page.
  void OpenFromChooser();
  // The pages' values into the working project, and the result shown.
  void CollectAll() { Collect(false); }
  void ShowSummary();
  // "Create Mosaic": false when refused (the reason was shown).
  bool CreateProject();

  const TtsProject07& WizardProject() const { return wizard_; }
  TMainImagePage& MainImagePage() { return *mainImage_; }

 private:
  TTileControls Controls() const;
  void Collect(bool reportSizeError);

  TAppState& state_;
  IDialogs& dialogs_;
  TJobRunner& jobs_;
  TtsProject07 wizard_;  // written by Collect only
  bool shapesFilled_ = false;

  QTabWidget* pages_ = nullptr;
  TMainImagePage* mainImage_ = nullptr;
  TPicturesPage* tiles_ = nullptr;
  QCheckBox* cbmonocells = nullptr;
  TTileCanvasPage* canvas_ = nullptr;
  TTileSizePage* tileSize_ = nullptr;
  TTileRenderOptionPage* options_ = nullptr;
  TTileRotationPage* rotation_ = nullptr;
  TOutputPage* output_ = nullptr;
};

}  // namespace tessaro::ui
