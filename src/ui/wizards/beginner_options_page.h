// The Beginner panel's "Options" page: border, randomness, "Use All Photos", cropping,
// greyed cells and the two preset curves with their previews. It shows values and
// hands them back in the engine's controls struct; the panel reads the presets' curve files through the engine.
#pragma once

#include <QWidget>

#include "core/curve_file.h"
#include "image/bitmap32.h"
#include "panels/panel_fields.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QSpinBox;

namespace tessaro::ui {

class IDialogs;
class TBorderColourButton;
class TRandomLevelRow;

class TBeginnerOptionsPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TBeginnerOptionsPage(IDialogs& dialogs, QWidget* parent = nullptr);

  // The page's fields of the panel's controls (options and presets); the others keep
  // their defaults.
  TBeginnerControls Values() const;
  // The border as the project stores it (a negative size is kept as 0).
  void ShowBorderSize(int stored);
  void ShowEnhanceCurve(const TBitmap32& chart);
  void ShowAlphaCurve(const TBitmap32& chart);

 signals:
  // A preset button was clicked: its curve is to be read and shown.
  void presetChosen();
  // "Cover the edges" was toggled: the cell count changes.
  void coverEdgesToggled();

 private:
  TBorderColourButton* border_;
  TRandomLevelRow* random_;
  QSpinBox* borderSizeBox_;
  QCheckBox *useAllPhotosBox_, *cropCellBox_, *monochromeCellBox_, *coverEdgesBox_;
  QButtonGroup *enhancePresetGroup_, *alphaPresetGroup_;
  QLabel *enhanceCurvePreview_, *alphaCurvePreview_;
};

}  // namespace tessaro::ui
