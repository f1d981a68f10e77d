// The Master panel: cell counts times cell sizes instead of paper sizes, the library
// shown in the grid as the picture list, and the "Cell Options" page; the working
// project accumulates (nothing is reset to defaults).
#pragma once

#include "ui/wizards/mode_panel.h"

class QSpinBox;

namespace tessaro::ui {

class TMasterPanel final : public TModePanel {
  Q_OBJECT

 public:
  TMasterPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
           QWidget* parent = nullptr);

  void OpenFromChooser() override;
  void CollectAll() override;
  // eddpiChange: the five spin boxes into the project's size.
  void RecalcMosaicSize() override;

 protected:
  void FillCreateControls(TCreateControls& c) const override;

 private:
  QWidget* CreateCellCountPage();
  QWidget* CreatePaperPage();
  QWidget* CreateCellOptionsPage();
  QWidget* CreateRenderOptionsPage();

  QSpinBox *eddpi, *edcw, *edch, *edhcc, *edvcc;
  QLabel *lbwinch, *lbhinch, *lbwcm, *lbhcm, *lbwpx, *lbhpx, *lbmosaicaspect, *lbmainimageaspect;
  QCheckBox *cbuseall, *cblimitrepeat, *cbindexcolor;
  QSpinBox *seminrepeat, *semaxrepeat, *seradius;
  QSlider *tbmrandom, *tbenhance, *tbalpha, *tbbrush;
  QLabel *lbmrandom, *lbenhance, *lbalpha, *lbbrush;
};

}  // namespace tessaro::ui
