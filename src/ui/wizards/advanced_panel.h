// The Advanced panel: the shared pages of a mode panel with the "Render Option" page
// (every render parameter, the page layout, the curve previews) and the Advanced
// CollectAll with its fixed values.
#pragma once

#include "ui/wizards/mode_panel.h"

class QSpinBox;

namespace tessaro::ui {

class TBorderColourButton;
class TCurvePointEditor;
class TRandomLevelRow;

class TAdvancedPanel final : public TModePanel {
  Q_OBJECT

 public:
  TAdvancedPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
          QWidget* parent = nullptr);

  // The shape list and project folder box only the first time in a run; the curve
  // previews from the default curve files every time; the first page.
  void OpenFromChooser() override;
  // The curve point editor its two curve buttons open; "Apply" there comes back here.
  void ConnectCurveEditor(TCurvePointEditor* editor);

 protected:
  TCollectResult CollectInto(TtsProject07& project) const override;
  void ShowCollected(const TCollectResult& r) override;
  void FillSizeInput(TMosaicSizeInput& in) const override;
  void ShowSizeResult(const TMosaicSizeResult& r) override;
  void FillCreateControls(TCreateControls& c) const override;
  bool GreyCellPictures() const override;

 private:
  QWidget* CreateRenderOptionPage();
  void ShowDefaultCurvePreviews();
  TAdvancedControls Controls() const;

  void CurveApplied(TCurveKind kind, const TCurvePoints& points);

  bool shapesFilled_ = false;
  TCurvePointEditor* curveEditor_ = nullptr;

  TBorderColourButton* border_;
  TRandomLevelRow* random_;
  QSpinBox* ebs;
  QRadioButton *rbpurecolor, *rbmainbg;
  QCheckBox *cbcropcell, *cbmonocell, *cbhflip, *cbvflip, *cblimitrepeat, *cbsmartrepeat;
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
