// The tile panel's "Mosaic Size" page: the canvas in inches, millimetres or pixels at a
// print resolution, the orientation, the main image's layout, the size line, the page
// preview and the tile count calculator. The paper list stays hidden on its custom
// row: a tile canvas is always the custom size.
#pragma once

#include <QWidget>

#include "image/bitmap32.h"
#include "panels/tile_panel_fields.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tessaro::ui {

class TTileCanvasPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TTileCanvasPage(QWidget* parent = nullptr);

  // The page's part of the calculator's input; the main image and the tile are the
  // panel's.
  TTileMosaicSizeInput Values() const;
  // The canvas boxes as the calculator limited them, the size line, the preview and
  // the tile counts.
  void ShowResult(const TTileMosaicSizeResult& r, const TBitmap32& pagePreview);
  QString SizeLine() const;

 signals:
  void valuesChanged();

 private:
  QComboBox *paperSizeCombo_, *unitCombo_, *resolutionCombo_, *mainImageUseCombo_;
  QLineEdit *paperWidthEdit_, *paperHeightEdit_;
  QRadioButton *landscapeRadio_, *portraitRadio_;
  QLabel *mosaicSizeLabel_, *pagePreview_, *cellCountLabel_;
  QPlainTextEdit* tilesPerLayerText_;
};

}  // namespace tessaro::ui
