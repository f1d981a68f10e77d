// The tile panel's "Tile Size" page: the tile shape and pattern (the cell page's
// lists), the tile size in inches, millimetres or pixels with the pixels it gives, the
// tile border, and a copy of the tile count calculator. The tile boxes repair
// themselves: the page shows the texts the engine hands back.
#pragma once

#include <QWidget>

#include <string>

#include "panels/tile_panel_fields.h"
#include "ui/pages/cell_size_page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TBorderColourButton;

struct TTileSizeValues {
  std::string WidthText, HeightText;  // etilewd, etileht
  TTileUnit Unit = kDefaultTileUnit;  // cbtileinch
  TCellSizeValues Cells;              // the shape and pattern lists
  int BorderSize = 0;                 // ebs
  TCanvasColor BorderColor = kDefaultBorderColor;
};

class TTileSizePage final : public QWidget {
  Q_OBJECT

 public:
  TTileSizePage(const TAppState& state, IDialogs& dialogs, QWidget* parent = nullptr);

  int FillShapes() { return cells_->FillShapes(); }
  TTileSizeValues Values() const;
  void ShowTileSize(const TTileSizeResult& r);
  void ShowBorderSize(int stored);

 signals:
  // A tile box was left or confirmed, the unit, the shape or the pattern changed.
  void valuesChanged();

 private:
  TCellSizePage* cells_;
  QLineEdit *tileWidthEdit_, *tileHeightEdit_;
  QComboBox* unitCombo_;
  QLabel *tileWidthPixelsLabel_, *tileHeightPixelsLabel_, *cellAspectLabel_;
  TBorderColourButton* border_;
  QSpinBox* borderSizeBox_;
  QPlainTextEdit* tilesPerLayerText_;
};

}  // namespace tessaro::ui
