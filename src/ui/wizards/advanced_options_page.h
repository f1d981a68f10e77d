// The Advanced panel's "Render Option" page: the cells (border, background, cropping,
// flips), repeat and match limits, the curve buttons with their previews, and the
// output pages. It shows values and hands them back; the panel runs the size
// calculator and the curve editor.
#pragma once

#include <QWidget>

#include "engine/map_editing.h"

#include <memory>
#include <string>

#include "core/curve_file.h"
#include "image/bitmap32.h"
#include "panels/mosaic_size.h"
#include "panels/panel_fields.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tessaro::ui {

class IDialogs;
class TBorderColourButton;
class TMatchRepeatControls;

class TAdvancedOptionsPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TAdvancedOptionsPage(IDialogs& dialogs, QWidget* parent = nullptr);
  ~TAdvancedOptionsPage() override;

  // The page's fields of the panel's controls (the render options); the others keep
  // their defaults.
  TAdvancedControls Values() const;
  // "Multipage Output" and the page boxes into the size calculator's input.
  void FillPageLayout(TMosaicSizeInput& in) const;
  // "Smart MaxRepeat Control" into the creation request.
  void FillCreateControls(TCreateControls& c) const;
  // The border as the project stores it (a negative size is kept as 0).
  void ShowBorderSize(int stored);
  // The repeat boxes as CollectAll left them after a fix was taken.
  void ShowRepeatRules(const TRepeatRules& rules);
  // The curve buttons work once a curve editor is there to open.
  void EnableCurveButtons();
  // The two map editor commands work once the editors are connected.
  void EnableMapButtons();
  void ShowCurve(TCurveKind kind, const TBitmap32& chart);
  // The render size, the huge-file warning and the page figures.
  void ShowSizeResult(const TMosaicSizeResult& r);

 signals:
  // Single or multiple pages, or a page size, changed.
  void pageLayoutChanged();
  // "Cover the edges" was toggled: the cell count changes.
  void coverEdgesToggled();
  void curveEditRequested(TCurveKind kind);
  void mapEditRequested(TMapKind kind);

 private:
  TBorderColourButton* border_;
  std::unique_ptr<TMatchRepeatControls> matchRepeat_;
  QSpinBox* borderSizeBox_;
  QRadioButton *pureColourRadio_, *mainImageBackgroundRadio_;
  QCheckBox *cropCellBox_, *monochromeCellBox_, *horizontalFlipBox_, *verticalFlipBox_;
  QCheckBox* coverEdgesBox_;
  QPushButton *priorityMapButton_, *divisionMapButton_, *enhanceCurveButton_, *alphaCurveButton_;
  QLabel *enhanceCurvePreview_, *alphaCurvePreview_;
  QRadioButton *singlePageRadio_, *multiPageRadio_;
  QLineEdit *pageWidthEdit_, *pageHeightEdit_;
  QLabel *renderSizeLabel_, *hugeFileLabel_, *eachPageLabel_, *pageWidthInchLabel_,
      *pageHeightInchLabel_, *pageWidthCmLabel_, *pageHeightCmLabel_, *pageCountLabel_;
};

}  // namespace tessaro::ui
