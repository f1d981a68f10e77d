// The tile mosaic panel: the main image, the tile libraries and own tiles, the canvas
// in physical units, the tile size, matching and rotation, and "Create Mosaic". Its
// pages show values; a change asks for Collect, which runs the engine's tile
// CollectAll into the working project and shows what came of it; creation goes
// through the engine's tile creation.
#pragma once

#include <QDialog>

#include "core/project_record.h"
#include "panels/tile_panel_fields.h"
#include "ui/pages/panel_creation.h"

class QCheckBox;

namespace tessaro::ui {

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
  void CollectAll() { creation_.CollectAll(); }
  // "Create Mosaic": false when refused (the reason was shown).
  bool CreateProject() { return creation_.CreateProject(); }

  const TtsProject07& WizardProject() const { return creation_.WizardProject(); }
  TMainImagePage& MainImagePage() { return creation_.MainImagePage(); }

 private:
  TTileControls Controls() const;
  // The tile CollectAll into project, and what the pages show of it.
  TTileCollectResult CollectInto(TtsProject07& project) const;
  void ShowCollected(const TTileCollectResult& r, bool reportSizeError);
  std::vector<std::string> BriefLines(TtsProject07& copy) const;

  TAppState& state_;
  TPanelCreation creation_;
  bool shapesFilled_ = false;

  QCheckBox* monochromeTilesBox_ = nullptr;
  TTileCanvasPage* canvas_ = nullptr;
  TTileSizePage* tileSize_ = nullptr;
  TTileRenderOptionPage* options_ = nullptr;
  TTileRotationPage* rotation_ = nullptr;
};

}  // namespace tessaro::ui
