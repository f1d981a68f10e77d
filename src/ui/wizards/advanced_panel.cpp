#include "ui/wizards/advanced_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "core/curve_file.h"
#include "library/app_state.h"
#include "render/curve_editor.h"
#include "ui/widgets/dialogs.h"
#include "ui/tools/curve_point_editor.h"
#include "ui/widgets/controls.h"
#include "ui/wizards/cell_look_controls.h"
#include "ui/wizards/output_page.h"

namespace tessaro::ui {

TAdvancedPanel::TAdvancedPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QWidget* parent)
    : TModePanel(state, dialogs, jobs, TWizardMode::Advanced, parent) {
  setObjectName("finter");
  setWindowTitle("Tessaro - Advanced Mode control panel");
  BuildPages("Cell Photo", CreateRenderOptionPage(), "Render Option");
}

QWidget* TAdvancedPanel::CreateRenderOptionPage() {
  auto* page = Named(new QWidget, "tsrenderoption");
  auto* grid = new QGridLayout(page);

  auto* cells = new QGroupBox("Cells", page);
  auto* form = new QFormLayout(cells);
  // The box takes a typed negative value so that it can be stored as 0 and shown so.
  ebs = Spin(cells, "ebs", "Border Size (Pixels) :", -kMaxBorderSize, kMaxBorderSize, 0);
  form->addRow("Border Size (Pixels) :", ebs);
  border_ = new TBorderColourButton(dialogs_, cells);
  form->addRow("Cell Border Color", border_);
  rbpurecolor = Named(new QRadioButton("Pure Color Canva (use cell corder color)", cells),
                      "rbpurecolor", "Pure Color Canva (use cell corder color)");
  rbmainbg = Named(new QRadioButton("MainImage as BackGround", cells), "rbmainbg",
                   "MainImage as BackGround");
  rbpurecolor->setChecked(true);
  form->addRow(rbpurecolor);
  form->addRow(rbmainbg);
  cbcropcell = Check(cells, "cbcropcell", "Crop Cell Image", true);
  cbmonocell = Check(cells, "cbmonocell", "Monochrome Cell Image", false);
  cbhflip = Check(cells, "cbhflip", "Allow Horizontal Flip", false);
  cbvflip = Check(cells, "cbvflip", "Allow Vertical Flip", false);
  for (QCheckBox* box : {cbcropcell, cbmonocell, cbhflip, cbvflip}) form->addRow(box);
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
  // The curve buttons work once the editor is connected; the map editors come with
  // their own windows.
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

  connect(rbsinglepage, &QRadioButton::toggled, this, &TAdvancedPanel::RecalcMosaicSize);
  for (QLineEdit* edit : {epgwdpx, epghtpx})
    connect(edit, &QLineEdit::editingFinished, this, &TAdvancedPanel::RecalcMosaicSize);
  return page;
}

void TAdvancedPanel::ConnectCurveEditor(TCurvePointEditor* editor) {
  curveEditor_ = editor;
  btenhance->setEnabled(true);
  btalpha->setEnabled(true);
  connect(btenhance, &QPushButton::clicked, this, [this] { curveEditor_->OpenCurveEditor(ckEnhance); });
  connect(btalpha, &QPushButton::clicked, this, [this] { curveEditor_->OpenCurveEditor(ckAlpha); });
  connect(curveEditor_, &TCurvePointEditor::curveApplied, this, &TAdvancedPanel::CurveApplied);
}

void TAdvancedPanel::CurveApplied(TCurveKind kind, const TCurvePoints& points) {
  ApplyEditedCurve(kind, points, wizard_);
  TBitmap32 chart;
  DrawCurvePreview(points, kind, kCurvePreview, chart);
  (kind == ckEnhance ? imgenhance : imgalpha)->setPixmap(Pixmap(chart));
}

void TAdvancedPanel::OpenFromChooser() {
  show();
  if (!shapesFilled_ && FillShapeList() > 0) shapesFilled_ = true;
  ShowDefaultCurvePreviews();
  pages_->setCurrentIndex(0);
  RecalcMosaicSize();
}

void TAdvancedPanel::ShowDefaultCurvePreviews() {
  // A missing file leaves the preview as it was; the working project is not touched.
  for (const auto& [kind, label] : {std::pair{ckEnhance, imgenhance}, std::pair{ckAlpha, imgalpha}}) {
    TCurvePoints points{};
    if (!ReadCurveFile(DefaultCurveFile(state_.AppDir, kind), points)) continue;
    TBitmap32 chart;
    DrawCurvePreview(points, kind, kCurvePreview, chart);
    label->setPixmap(Pixmap(chart));
  }
}

void TAdvancedPanel::FillSizeInput(TMosaicSizeInput& in) const {
  in.Multipage = rbmultipage->isChecked();
  in.PageWidthText = S(epgwdpx->text());
  in.PageHeightText = S(epghtpx->text());
}

void TAdvancedPanel::ShowSizeResult(const TMosaicSizeResult& r) {
  lbrendersize->setText(Q(r.SizeLabel));
  lbhugefile->setVisible(r.HugeFile);
  lbeachpage->setText(Q(r.EachPage));
  lbpgwinch->setText(Q(r.PageWidthInch));
  lbpghinch->setText(Q(r.PageHeightInch));
  lbpgwcm->setText(Q(r.PageWidthCm));
  lbpghcm->setText(Q(r.PageHeightCm));
  lbpagecount->setText(Q(r.PageCount));
}

void TAdvancedPanel::FillCreateControls(TCreateControls& c) const {
  c.SmartMaxRepeat = cbsmartrepeat->isChecked();
}

TAdvancedControls TAdvancedPanel::Controls() const {
  TAdvancedControls c;
  c.MainImageFile = mainImageFile_;
  c.MonochromeMain = cbmonomain->isChecked();
  c.BorderSize = ebs->value();
  c.BorderColor = QColorCanvas(border_->Colour());
  c.MainImageAsBackground = rbmainbg->isChecked();
  c.CropCell = cbcropcell->isChecked();
  c.MonochromeCell = cbmonocell->isChecked();
  c.AllowHorizontalFlip = cbhflip->isChecked();
  c.AllowVerticalFlip = cbvflip->isChecked();
  c.RepeatRadius = seCellRadius->value();
  c.LimitRepeat = cblimitrepeat->isChecked();
  c.MaxRepeatTimes = ecellrepeattimeMax->value();
  c.MinRepeatTimes = ecellrepeattimeMin->value();
  c.ShapeDiff = eshapediff->value();
  c.ColorDiffAverage = EcolordiffAvg->value();
  c.ColorDiffSingle = EcolordiffSingle->value();
  c.RandomizeLevel = random_->Value();
  c.TilePreviewOnly = output_->Values().TilePreviewOnly;
  c.Pattern = {cbmask->currentIndex(), cbpattern->currentIndex(), cbmask->count() > 0,
               cbpattern->count() > 0};
  c.EnhanceCurve = state_.CurrentEnhanceCurve;
  c.AlphaCurve = state_.CurrentAlphaCurve;
  c.Size = SizeInput();
  return c;
}

TCollectResult TAdvancedPanel::CollectInto(TtsProject07& project) const {
  return CollectAllAdvanced(Controls(), project);
}

void TAdvancedPanel::ShowCollected(const TCollectResult& r) {
  ebs->setValue(r.BorderBox);
  if (r.Size.Status == TSizeStatus::Done) {
    lbmosaicsize->setText(Q(r.Size.SizeLabel));
    ShowSizeResult(r.Size);
  }
}

bool TAdvancedPanel::GreyCellPictures() const { return cbmonocell->isChecked(); }

}  // namespace tessaro::ui
