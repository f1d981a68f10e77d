// The "Mosaic Size" page: paper, custom size, resolution, orientation, the main
// image's use, the size line and the page preview. It fills the size calculator's
// input with what it shows and shows what the calculator made of it.
#pragma once

#include <QWidget>

#include "image/bitmap32.h"
#include "panels/mosaic_size.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tessaro::ui {

class TMosaicSizePage final : public QWidget {
  Q_OBJECT

 public:
  explicit TMosaicSizePage(TSizePanel panel, QWidget* parent = nullptr);

  // The page's part of the calculator's input (Panel, paper, resolution, custom size,
  // unit, orientation, main image use, preview box); the rest is the panel's.
  TMosaicSizeInput Values() const;
  // The custom boxes as the calculator left them; the size line and the page preview
  // (drawn by the engine) when it computed a size.
  void ShowResult(const TMosaicSizeResult& r, const TBitmap32& pagePreview);
  // The size line as shown, for the brief.
  QString SizeLine() const;

 signals:
  void valuesChanged();

 private:
  const TSizePanel panel_;
  QComboBox *paperSizeCombo_, *resolutionCombo_, *unitCombo_, *mainImageUseCombo_;
  QLineEdit *paperWidthEdit_, *paperHeightEdit_;
  QRadioButton *landscapeRadio_, *portraitRadio_;
  QLabel *mosaicSizeLabel_, *pagePreview_;
};

}  // namespace tessaro::ui
