// The Advanced panel's "Render Option" page: the cells (border, background, cropping,
// flips), repeat and match limits, the curve buttons with their previews, and the
// output pages. It shows values and hands them back; the panel runs the size
// calculator and the curve editor.
#pragma once

#include <QWidget>

#include "engine/map_editing.h"

#include <string>

#include "core/curve_file.h"
#include "image/bitmap32.h"
#include "render/mosaic_size.h"
#include "render/wizard_panels.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tessaro::ui {

class IDialogs;
class TBorderColourButton;
class TRandomLevelRow;

class TAdvancedOptionsPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TAdvancedOptionsPage(IDialogs& dialogs, QWidget* parent = nullptr);

  // The page's fields of the panel's controls (the render options); the others keep
  // their defaults.
  TAdvancedControls Values() const;
  // "Multipage Output" and the page boxes into the size calculator's input.
  void FillPageLayout(TMosaicSizeInput& in) const;
  // "Smart MaxRepeat Control" into the creation request.
  void FillCreateControls(TCreateControls& c) const;
  // The border as the project stores it (a negative size is kept as 0).
  void ShowBorderSize(int stored);
  // The repeat boxes as the project has them after a fix was taken.
  void ShowRepeatRules(bool limit, int maxRepeat, int radius);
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
  TRandomLevelRow* random_;
  QSpinBox* ebs;
  QRadioButton *rbpurecolor, *rbmainbg;
  QCheckBox *cbcropcell, *cbmonocell, *cbhflip, *cbvflip, *cblimitrepeat, *cbsmartrepeat;
  QCheckBox* cbcoveredges;
  QSpinBox *seCellRadius, *ecellrepeattimeMax, *ecellrepeattimeMin;
  QSpinBox *eshapediff, *EcolordiffAvg, *EcolordiffSingle;
  QPushButton *btpriomap, *btdivmap, *btenhance, *btalpha;
  QLabel *imgenhance, *imgalpha;
  QRadioButton *rbsinglepage, *rbmultipage;
  QLineEdit *epgwdpx, *epghtpx;
  QLabel *lbrendersize, *lbhugefile, *lbeachpage, *lbpgwinch, *lbpghinch, *lbpgwcm, *lbpghcm,
      *lbpagecount;
};

}  // namespace tessaro::ui
