// The tile panel's "Render Option" page: tile matching, repeat control and the canvas
// background. Its cell effect controls stay hidden at their starting values, so a
// tile project always crops its tiles and never greys or mirrors them.
#pragma once

#include <QWidget>

#include "render/tile_panel.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace tessaro::ui {

class TRandomLevelRow;

class TTileRenderOptionPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TTileRenderOptionPage(QWidget* parent = nullptr);

  // The page's fields of the tile controls.
  void Fill(TTileControls& c) const;

 private:
  TRandomLevelRow* random_;
  QSpinBox *eshapediff, *EcolordiffSingle, *EcolordiffAvg;
  QSpinBox *seCellRadius, *ecellrepeattimeMax, *ecellrepeattimeMin;
  QCheckBox* cblimitrepeat;
  QRadioButton *rbpurecolor, *rbmainbg;
  QCheckBox *cbcropcell, *cbmonocell, *cbhflip, *cbvflip;
  QCheckBox* cbcoveredges;
};

}  // namespace tessaro::ui
