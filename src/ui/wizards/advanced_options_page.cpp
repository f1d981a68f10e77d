#include "ui/wizards/advanced_options_page.h"

#include <QSignalBlocker>

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "render/wizard_panels.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/cell_look_controls.h"

namespace tessaro::ui {

TAdvancedOptionsPage::TAdvancedOptionsPage(IDialogs& dialogs, QWidget* parent) : QWidget(parent) {
  setObjectName("tsrenderoption");
  QWidget* page = this;
  auto* grid = new QGridLayout(page);

  auto* cells = new QGroupBox("Cells", page);
  auto* form = new QFormLayout(cells);
  // The box takes a typed negative value so that it can be stored as 0 and shown so.
  ebs = Spin(cells, "ebs", "Border Size (Pixels) :", -kMaxBorderSize, kMaxBorderSize, 0);
  form->addRow("Border Size (Pixels) :", ebs);
  border_ = new TBorderColourButton(dialogs, cells);
  form->addRow("Cell Border Color", border_);
  rbpurecolor = Named(new QRadioButton("Pure Color Canvas (use cell border color)", cells),
                      "rbpurecolor", "Pure Color Canvas (use cell border color)");
  rbmainbg = Named(new QRadioButton("MainImage as BackGround", cells), "rbmainbg",
                   "MainImage as BackGround");
  rbpurecolor->setChecked(true);
  form->addRow(rbpurecolor);
  form->addRow(rbmainbg);
  cbcropcell = Check(cells, "cbcropcell", "Crop Cell Image", true);
  cbmonocell = Check(cells, "cbmonocell", "Monochrome Cell Image", false);
  cbhflip = Check(cells, "cbhflip", "Allow Horizontal Flip", false);
  cbvflip = Check(cells, "cbvflip", "Allow Vertical Flip", false);
  cbcoveredges = Check(cells, "cbcoveredges", kCoverEdgesCaption, TAdvancedControls().CoverEdges);
  for (QCheckBox* box : {cbcropcell, cbmonocell, cbhflip, cbvflip, cbcoveredges}) form->addRow(box);
  connect(cbcoveredges, &QCheckBox::toggled, this, &TAdvancedOptionsPage::coverEdgesToggled);
  grid->addWidget(cells, 0, 0, 2, 1);

  auto* repeat = new QGroupBox("Repeat and Match", page);
  auto* rform = new QFormLayout(repeat);
  seCellRadius = Spin(repeat, "seCellRadius", "Minimum Cell Image Repeat Radius", 0, 99, 1);
  rform->addRow("Minimum Cell Image Repeat Radius", seCellRadius);
  cblimitrepeat = Check(repeat, "cblimitrepeat", "Limit repeat time of each image file", false);
  rform->addRow(cblimitrepeat);
  ecellrepeattimeMax = Spin(repeat, "ecellrepeattimeMax", "Max file repeat", 1, 999, 20);
  ecellrepeattimeMin = Spin(repeat, "ecellrepeattimeMin", "Min file repeat", 1, 999, 1);
  rform->addRow("Max file repeat", ecellrepeattimeMax);
  rform->addRow("Min file repeat", ecellrepeattimeMin);
  cbsmartrepeat = Check(repeat, "cbsmartrepeat", "Smart MaxRepeat Control", false);
  rform->addRow(cbsmartrepeat);
  eshapediff = Spin(repeat, "eshapediff", "Max Shape Difference", 0, 255, 15);
  EcolordiffAvg = Spin(repeat, "EcolordiffAvg", "Max Color Difference - (RGB Average)", 0, 255, 20);
  EcolordiffSingle =
      Spin(repeat, "EcolordiffSingle", "Max Color Difference  (Highest Channel)", 0, 255, 30);
  rform->addRow("Max Shape Difference", eshapediff);
  rform->addRow("Max Color Difference - (RGB Average)", EcolordiffAvg);
  rform->addRow("Max Color Difference  (Highest Channel)", EcolordiffSingle);
  random_ = new TRandomLevelRow(repeat);
  rform->addRow("Randomize Level      Low <- -> High", random_);
  grid->addWidget(repeat, 0, 1);

  auto* curves = new QGroupBox("Curves and Maps", page);
  auto* cgrid = new QGridLayout(curves);
  btenhance = Button(curves, "btenhance", "Cell Image Color Enhance");
  btalpha = Button(curves, "btalpha", "Main Image Alpha Blend");
  imgenhance = PreviewLabel(curves, "imgenhance", kCurvePreview, kCurvePreview);
  imgalpha = PreviewLabel(curves, "imgalpha", kCurvePreview, kCurvePreview);
  btpriomap = Button(curves, "btpriomap", "Priority Map Editor");
  btdivmap = Button(curves, "btdivmap", "Division Map Editor");
  // The curve and map buttons work once their editors are connected.
  for (QPushButton* b : {btenhance, btalpha, btpriomap, btdivmap}) b->setEnabled(false);
  cgrid->addWidget(btenhance, 0, 0);
  cgrid->addWidget(btalpha, 0, 1);
  cgrid->addWidget(imgenhance, 1, 0, Qt::AlignHCenter);
  cgrid->addWidget(imgalpha, 1, 1, Qt::AlignHCenter);
  cgrid->addWidget(btpriomap, 2, 0);
  cgrid->addWidget(btdivmap, 2, 1);
  grid->addWidget(curves, 1, 1);

  auto* pages = new QGroupBox("Output Pages", page);
  auto* pgrid = new QGridLayout(pages);
  rbsinglepage = Named(new QRadioButton("Single Page Output", pages), "rbsinglepage",
                       "Single Page Output");
  rbmultipage =
      Named(new QRadioButton("Multipage Output", pages), "rbmultipage", "Multipage Output");
  rbsinglepage->setChecked(true);
  epgwdpx = Named(new QLineEdit(QString::number(kDefaultPageBox), pages), "epgwdpx", "Page width");
  epghtpx = Named(new QLineEdit(QString::number(kDefaultPageBox), pages), "epghtpx", "Page height");
  lbrendersize = NamedLabel(pages, "lbrendersize");
  lbhugefile = NamedLabel(pages, "lbhugefile", kHugeFileWarning);
  lbhugefile->setStyleSheet("color: red");
  lbhugefile->hide();
  lbeachpage = NamedLabel(pages, "lbeachpage");
  lbpgwinch = NamedLabel(pages, "lbpgwinch");
  lbpghinch = NamedLabel(pages, "lbpghinch");
  lbpgwcm = NamedLabel(pages, "lbpgwcm");
  lbpghcm = NamedLabel(pages, "lbpghcm");
  lbpagecount = NamedLabel(pages, "lbpagecount");
  pgrid->addWidget(rbsinglepage, 0, 0);
  pgrid->addWidget(rbmultipage, 0, 1);
  AddSizeRow(pgrid, 1, "Width", epgwdpx, lbpgwinch, lbpgwcm);
  AddSizeRow(pgrid, 2, "Height", epghtpx, lbpghinch, lbpghcm);
  pgrid->addWidget(lbeachpage, 3, 0, 1, 2);
  pgrid->addWidget(lbpagecount, 3, 2, 1, 2);
  pgrid->addWidget(lbrendersize, 4, 0, 1, 4);
  pgrid->addWidget(lbhugefile, 5, 0, 1, 4);
  grid->addWidget(pages, 2, 0, 1, 2);

  connect(rbsinglepage, &QRadioButton::toggled, this, &TAdvancedOptionsPage::pageLayoutChanged);
  for (QLineEdit* edit : {epgwdpx, epghtpx})
    connect(edit, &QLineEdit::editingFinished, this, &TAdvancedOptionsPage::pageLayoutChanged);
  connect(btenhance, &QPushButton::clicked, this, [this] { emit curveEditRequested(ckEnhance); });
  connect(btalpha, &QPushButton::clicked, this, [this] { emit curveEditRequested(ckAlpha); });
  connect(btpriomap, &QPushButton::clicked, this,
          [this] { emit mapEditRequested(TMapKind::Priority); });
  connect(btdivmap, &QPushButton::clicked, this,
          [this] { emit mapEditRequested(TMapKind::Division); });
}

TAdvancedControls TAdvancedOptionsPage::Values() const {
  TAdvancedControls v;
  v.BorderSize = ebs->value();
  v.BorderColor = QColorCanvas(border_->Colour());
  v.MainImageAsBackground = rbmainbg->isChecked();
  v.CoverEdges = cbcoveredges->isChecked();
  v.CropCell = cbcropcell->isChecked();
  v.MonochromeCell = cbmonocell->isChecked();
  v.AllowHorizontalFlip = cbhflip->isChecked();
  v.AllowVerticalFlip = cbvflip->isChecked();
  v.RepeatRadius = seCellRadius->value();
  v.LimitRepeat = cblimitrepeat->isChecked();
  v.MaxRepeatTimes = ecellrepeattimeMax->value();
  v.MinRepeatTimes = ecellrepeattimeMin->value();
  v.ShapeDiff = eshapediff->value();
  v.ColorDiffAverage = EcolordiffAvg->value();
  v.ColorDiffSingle = EcolordiffSingle->value();
  v.RandomizeLevel = random_->Value();
  return v;
}

void TAdvancedOptionsPage::FillPageLayout(TMosaicSizeInput& in) const {
  in.Multipage = rbmultipage->isChecked();
  in.PageWidthText = S(epgwdpx->text());
  in.PageHeightText = S(epghtpx->text());
}

void TAdvancedOptionsPage::FillCreateControls(TCreateControls& c) const {
  c.SmartMaxRepeat = cbsmartrepeat->isChecked();
}

void TAdvancedOptionsPage::ShowBorderSize(int stored) { ebs->setValue(stored); }

void TAdvancedOptionsPage::EnableCurveButtons() {
  btenhance->setEnabled(true);
  btalpha->setEnabled(true);
}

void TAdvancedOptionsPage::EnableMapButtons() {
  btpriomap->setEnabled(true);
  btdivmap->setEnabled(true);
}

void TAdvancedOptionsPage::ShowCurve(TCurveKind kind, const TBitmap32& chart) {
  (kind == ckEnhance ? imgenhance : imgalpha)->setPixmap(Pixmap(chart));
}

void TAdvancedOptionsPage::ShowSizeResult(const TMosaicSizeResult& r) {
  lbrendersize->setText(Q(r.SizeLabel));
  lbhugefile->setVisible(r.HugeFile);
  lbeachpage->setText(Q(r.EachPage));
  lbpgwinch->setText(Q(r.PageWidthInch));
  lbpghinch->setText(Q(r.PageHeightInch));
  lbpgwcm->setText(Q(r.PageWidthCm));
  lbpghcm->setText(Q(r.PageHeightCm));
  lbpagecount->setText(Q(r.PageCount));
}

}  // namespace tessaro::ui

namespace tessaro::ui {

void TAdvancedOptionsPage::ShowRepeatRules(bool limit, int maxRepeat, int radius) {
  const QSignalBlocker b1(cblimitrepeat), b2(ecellrepeattimeMax), b3(seCellRadius);
  cblimitrepeat->setChecked(limit);
  ecellrepeattimeMax->setValue(maxRepeat);
  seCellRadius->setValue(radius);
}

}  // namespace tessaro::ui
