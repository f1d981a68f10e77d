// The tile panel's "Render Option" page: tile matching, repeat control and the canvas
// background. Its cell effect controls stay hidden at their starting values, so a
// tile project always crops its tiles and never greys or mirrors them.
#pragma once

#include <QWidget>

#include <memory>

#include "panels/tile_panel_fields.h"

class QCheckBox;
class QRadioButton;

namespace tessaro::ui {

class TMatchRepeatControls;

class TTileRenderOptionPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TTileRenderOptionPage(QWidget* parent = nullptr);
  ~TTileRenderOptionPage() override;

  // The page's fields of the tile controls.
  void Fill(TTileControls& c) const;

 private:
  std::unique_ptr<TMatchRepeatControls> matchRepeat_;
  QRadioButton *pureColourRadio_, *mainImageBackgroundRadio_;
  QCheckBox *cropCellBox_, *monochromeCellBox_, *horizontalFlipBox_, *verticalFlipBox_;
  QCheckBox* coverEdgesBox_;
};

}  // namespace tessaro::ui
