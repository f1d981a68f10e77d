// The Master panel's own pages: the cell count (cells times cell size, instead of a
// paper size) and the cell options. Each shows values and hands back the engine's
// plain input struct; the panel does the arithmetic through the engine.
#pragma once

#include <QWidget>

#include <memory>

#include "panels/mosaic_size.h"
#include "panels/panel_fields.h"

class QCheckBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace tessaro::ui {

class TMatchRepeatControls;

class TMasterCellCountPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TMasterCellCountPage(QWidget* parent = nullptr);

  // The five boxes as the size calculator takes them (without the main image).
  TMasterSizeInput Values() const;
  // The calculator's result: sizes in pixels, inches and cm, the aspects, the size line.
  void ShowResult(const TMasterSizeResult& r);
  // Sets the cells across and down to the input's, without signalling a change.
  void ShowCellCounts(const TMasterSizeInput& in);
  // The size line as shown ("W x H Pixels"), for the brief.
  QString SizeLine() const;

 signals:
  void valuesChanged();

 private:
  QSpinBox *dpiBox_, *cellWidthBox_, *cellHeightBox_, *cellsAcrossBox_, *cellsDownBox_;
  QLabel *widthInchLabel_, *heightInchLabel_, *widthCmLabel_, *heightCmLabel_, *widthPixelsLabel_, *heightPixelsLabel_, *mosaicAspectLabel_, *mainImageAspectLabel_;
  QLabel* mosaicSizeLabel_;
};

class TMasterCellOptionsPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TMasterCellOptionsPage(QWidget* parent = nullptr);
  ~TMasterCellOptionsPage() override;

  TMasterControls Values() const;
  // The repeat boxes as CollectAll left them after a fix was taken.
  void ShowRepeatRules(const TRepeatRules& rules);

 signals:
  // "Cover the edges" was toggled: the cell count changes.
  void coverEdgesToggled();

 private:
  std::unique_ptr<TMatchRepeatControls> repeat_;
  QCheckBox *useAllPhotosBox_, *indexColourBox_, *coverEdgesBox_;
  QSlider *randomLevelSlider_, *colourEnhanceSlider_, *alphaBlendSlider_, *brushSlider_;
  QLabel *randomLevelLabel_, *colourEnhanceLabel_, *alphaBlendLabel_, *brushLabel_;
};

}  // namespace tessaro::ui
