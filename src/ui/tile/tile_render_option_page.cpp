#include "ui/tile/tile_render_option_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/widgets/cell_look_controls.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/form_rows.h"

namespace tessaro::ui {

TTileRenderOptionPage::TTileRenderOptionPage(QWidget* parent) : QWidget(parent) {
  setObjectName("tsrenderoption");
  const TTileControls start;
  auto* column = new QVBoxLayout(this);

  auto* matching = new QGroupBox("Tile Matching Options", this);
  auto* mform = new QFormLayout(matching);
  random_ = new TRandomLevelRow(matching);
  AddRow(mform, "Randomize Level      Low <- -> High", random_);
  eshapediff = AddRow(mform, "Max Allowed Shape Difference",
                      Spin(matching, "eshapediff", "", 0, 255, start.ShapeDiff));
  EcolordiffSingle = AddRow(mform, "Max Allowed Color Difference  (Highest Channel)",
                            Spin(matching, "EcolordiffSingle", "", 0, 255, start.ColorDiffSingle));
  EcolordiffAvg = AddRow(mform, "Max Allowed Color Difference - (RGB Average)",
                         Spin(matching, "EcolordiffAvg", "", 0, 255, start.ColorDiffAverage));
  column->addWidget(matching);

  auto* repeat = new QGroupBox("Tile Repeat Control Options", this);
  auto* rform = new QFormLayout(repeat);
  seCellRadius = AddRow(rform, "Minimum Cell Image Repeat Radius",
                        Spin(repeat, "seCellRadius", "", 0, 100, start.RepeatRadius));
  cblimitrepeat = Check(repeat, "cblimitrepeat", "Limit repeat time of each Tile", start.LimitRepeat);
  rform->addRow(cblimitrepeat);
  ecellrepeattimeMax = AddRow(rform, "Max file repeat",
                              Spin(repeat, "ecellrepeattimeMax", "", 1, 999, start.MaxRepeatTimes));
  ecellrepeattimeMin = Spin(repeat, "ecellrepeattimeMin", "Min file repeat", 1, 999,
                            start.MinRepeatTimes);
  ecellrepeattimeMin->hide();
  column->addWidget(repeat);

  auto* canvas = new QGroupBox("Canvas Background", this);
  auto* cform = new QVBoxLayout(canvas);
  rbpurecolor = Named(new QRadioButton("Pure Color Canvas (use tile border color)", canvas),
                      "rbpurecolor", "Pure Color Canvas (use tile border color)");
  rbmainbg = Named(new QRadioButton("MainImage as BackGround", canvas), "rbmainbg",
                   "MainImage as BackGround");
  rbpurecolor->setChecked(start.PureColourCanvas);
  rbmainbg->setChecked(!start.PureColourCanvas);
  cform->addWidget(rbpurecolor);
  cform->addWidget(rbmainbg);
  cbcoveredges = Check(canvas, "cbcoveredges", kCoverEdgesCaption, start.CoverEdges);
  cform->addWidget(cbcoveredges);
  column->addWidget(canvas);

  // The hidden "Cell Effect" group: its values reach the project, its boxes are never
  // shown.
  auto* effect = new QGroupBox("Cell Effect", this);
  auto* eform = new QVBoxLayout(effect);
  cbcropcell = Check(effect, "cbcropcell", "Crop Cell Image", start.CropCell);
  cbmonocell = Check(effect, "cbmonocell", "Monochrome Cell Image", start.MonochromeCell);
  cbhflip = Check(effect, "cbhflip", "Allow Horizontal Flip", start.AllowHorizontalFlip);
  cbvflip = Check(effect, "cbvflip", "Allow Vertical Flip", start.AllowVerticalFlip);
  for (QCheckBox* box : {cbcropcell, cbmonocell, cbhflip, cbvflip}) eform->addWidget(box);
  effect->hide();
  column->addStretch(1);
}

void TTileRenderOptionPage::Fill(TTileControls& c) const {
  c.RandomizeLevel = random_->Value();
  c.ShapeDiff = eshapediff->value();
  c.ColorDiffSingle = EcolordiffSingle->value();
  c.ColorDiffAverage = EcolordiffAvg->value();
  c.RepeatRadius = seCellRadius->value();
  c.LimitRepeat = cblimitrepeat->isChecked();
  c.MaxRepeatTimes = ecellrepeattimeMax->value();
  c.MinRepeatTimes = ecellrepeattimeMin->value();
  c.PureColourCanvas = rbpurecolor->isChecked();
  c.CoverEdges = cbcoveredges->isChecked();
  c.CropCell = cbcropcell->isChecked();
  c.MonochromeCell = cbmonocell->isChecked();
  c.AllowHorizontalFlip = cbhflip->isChecked();
  c.AllowVerticalFlip = cbvflip->isChecked();
}

}  // namespace tessaro::ui
