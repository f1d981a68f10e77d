/*
 * Builds the Advanced panel's render option page from four group boxes on one grid: cells, repeat
 * and match, curves and maps, and output pages. Values and the Fill methods read the widgets into
 * engine structures, and the Show methods write computed results back. Curve editing, map editing
 * and size recalculation are left to whoever listens to the signals. A TMatchRepeatControls owned
 * by the page builds and reads the repeat and match rows. The curve and map buttons stay disabled
 * until the matching Enable method is called.
 */
#include "ui/wizards/advanced_options_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "panels/panel_fields.h"
#include "ui/pages/match_repeat_controls.h"
#include "ui/widgets/cell_look_controls.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

TAdvancedOptionsPage::TAdvancedOptionsPage(IDialogs& dialogs, QWidget* parent) : QWidget(parent) {
  setObjectName("tsrenderoption");
  QWidget* page = this;
  auto* grid = new QGridLayout(page);

  auto* cells = new QGroupBox("Cells", page);
  auto* form = new QFormLayout(cells);
  // The box takes a typed negative value so that it can be stored as 0 and shown so.
  borderSizeBox_ = Spin(cells, "ebs", "Border Size (Pixels) :", -kMaxBorderSize, kMaxBorderSize, 0);
  form->addRow("Border Size (Pixels) :", borderSizeBox_);
  border_ = new TBorderColourButton(dialogs, cells);
  form->addRow("Cell Border Color", border_);
  pureColourRadio_ = Named(new QRadioButton("Pure Color Canvas (use cell border color)", cells),
                           "rbpurecolor", "Pure Color Canvas (use cell border color)");
  mainImageBackgroundRadio_ = Named(new QRadioButton("MainImage as BackGround", cells),
                                    "rbmainbg", "MainImage as BackGround");
  // Both radios have the cells box as parent, so Qt's auto-exclusivity makes them one choice; pure
  // colour is checked at the start.
  pureColourRadio_->setChecked(true);
  form->addRow(pureColourRadio_);
  form->addRow(mainImageBackgroundRadio_);
  cropCellBox_ = Check(cells, "cbcropcell", "Crop Cell Image", true);
  monochromeCellBox_ = Check(cells, "cbmonocell", "Monochrome Cell Image", false);
  horizontalFlipBox_ = Check(cells, "cbhflip", "Allow Horizontal Flip", false);
  verticalFlipBox_ = Check(cells, "cbvflip", "Allow Vertical Flip", false);
  // The start value comes from TAdvancedControls' default, so the page and a default-built
  // controls struct agree.
  coverEdgesBox_ =
      Check(cells, "cbcoveredges", kCoverEdgesCaption, TAdvancedControls().CoverEdges);
  for (QCheckBox* box : {cropCellBox_, monochromeCellBox_, horizontalFlipBox_, verticalFlipBox_,
                         coverEdgesBox_})
    form->addRow(box);
  // Only this box is forwarded at once, since it changes the cell count; the other cell boxes are
  // read only when Values is called.
  connect(coverEdgesBox_, &QCheckBox::toggled, this, &TAdvancedOptionsPage::coverEdgesToggled);
  // Cells spans rows 0 and 1 of column 0, repeat and curves are stacked in column 1, and output
  // pages fill row 2 across both columns.
  grid->addWidget(cells, 0, 0, 2, 1);

  auto* repeat = new QGroupBox("Repeat and Match", page);
  // start supplies each numeric row's initial value, so those boxes open on the controls'
  // defaults.
  const TAdvancedControls start;
  using F = TMatchRepeatField;
  // Every row goes into the repeat box's one form layout; Values and FillCreateControls both read
  // the rows back through this object's Fill.
  matchRepeat_ = std::make_unique<TMatchRepeatControls>(
      std::vector<QFormLayout*>{new QFormLayout(repeat)},
      std::vector<TMatchRepeatRow>{
          {F::RepeatRadius, "seCellRadius", "Minimum Cell Image Repeat Radius", 0, 99,
           start.RepeatRadius},
          {F::LimitRepeat, "cblimitrepeat", "Limit repeat time of each image file", 0, 0,
           start.LimitRepeat},
          {F::MaxRepeatTimes, "ecellrepeattimeMax", "Max file repeat", 1, 999, start.MaxRepeatTimes},
          {F::MinRepeatTimes, "ecellrepeattimeMin", "Min file repeat", 1, 999, start.MinRepeatTimes},
          {F::SmartMaxRepeat, "cbsmartrepeat", "Smart MaxRepeat Control"},
          {F::ShapeDiff, "eshapediff", "Max Shape Difference", 0, 255, start.ShapeDiff},
          {F::ColorDiffAverage, "EcolordiffAvg", "Max Color Difference - (RGB Average)", 0, 255,
           start.ColorDiffAverage},
          {F::ColorDiffSingle, "EcolordiffSingle", "Max Color Difference  (Highest Channel)", 0,
           255, start.ColorDiffSingle},
          {F::RandomizeLevel, nullptr, "Randomize Level      Low <- -> High"},
      });
  grid->addWidget(repeat, 0, 1);

  auto* curves = new QGroupBox("Curves and Maps", page);
  auto* cgrid = new QGridLayout(curves);
  enhanceCurveButton_ = Button(curves, "btenhance", "Cell Image Color Enhance");
  alphaCurveButton_ = Button(curves, "btalpha", "Main Image Alpha Blend");
  enhanceCurvePreview_ = PreviewLabel(curves, "imgenhance", kCurvePreview, kCurvePreview);
  alphaCurvePreview_ = PreviewLabel(curves, "imgalpha", kCurvePreview, kCurvePreview);
  priorityMapButton_ = Button(curves, "btpriomap", "Priority Map Editor");
  divisionMapButton_ = Button(curves, "btdivmap", "Division Map Editor");
  // The curve and map buttons work once their editors are connected.
  for (QPushButton* b :
       {enhanceCurveButton_, alphaCurveButton_, priorityMapButton_, divisionMapButton_})
    b->setEnabled(false);
  cgrid->addWidget(enhanceCurveButton_, 0, 0);
  cgrid->addWidget(alphaCurveButton_, 0, 1);
  cgrid->addWidget(enhanceCurvePreview_, 1, 0, Qt::AlignHCenter);
  cgrid->addWidget(alphaCurvePreview_, 1, 1, Qt::AlignHCenter);
  cgrid->addWidget(priorityMapButton_, 2, 0);
  cgrid->addWidget(divisionMapButton_, 2, 1);
  grid->addWidget(curves, 1, 1);

  auto* pages = new QGroupBox("Output Pages", page);
  auto* pgrid = new QGridLayout(pages);
  singlePageRadio_ = Named(new QRadioButton("Single Page Output", pages), "rbsinglepage",
                           "Single Page Output");
  multiPageRadio_ =
      Named(new QRadioButton("Multipage Output", pages), "rbmultipage", "Multipage Output");
  // Single page is checked at the start; both radios share the pages box, so they exclude each
  // other.
  singlePageRadio_->setChecked(true);
  // Both boxes start with kDefaultPageBox as text; FillPageLayout passes on the raw text, so the
  // size calculator does the parsing.
  pageWidthEdit_ =
      Named(new QLineEdit(QString::number(kDefaultPageBox), pages), "epgwdpx", "Page width");
  pageHeightEdit_ =
      Named(new QLineEdit(QString::number(kDefaultPageBox), pages), "epghtpx", "Page height");
  renderSizeLabel_ = NamedLabel(pages, "lbrendersize");
  hugeFileLabel_ = NamedLabel(pages, "lbhugefile", kHugeFileWarning);
  hugeFileLabel_->setStyleSheet("color: red");
  // The warning starts hidden, and only ShowSizeResult shows it, when the result flags a huge
  // file.
  hugeFileLabel_->hide();
  eachPageLabel_ = NamedLabel(pages, "lbeachpage");
  pageWidthInchLabel_ = NamedLabel(pages, "lbpgwinch");
  pageHeightInchLabel_ = NamedLabel(pages, "lbpghinch");
  pageWidthCmLabel_ = NamedLabel(pages, "lbpgwcm");
  pageHeightCmLabel_ = NamedLabel(pages, "lbpghcm");
  pageCountLabel_ = NamedLabel(pages, "lbpagecount");
  pgrid->addWidget(singlePageRadio_, 0, 0);
  pgrid->addWidget(multiPageRadio_, 0, 1);
  // Each size row puts an edit beside its inch and cm labels; rows 3 to 5 hold the per-page
  // figures, the render size and the warning.
  AddSizeRow(pgrid, 1, "Width", pageWidthEdit_, pageWidthInchLabel_, pageWidthCmLabel_);
  AddSizeRow(pgrid, 2, "Height", pageHeightEdit_, pageHeightInchLabel_, pageHeightCmLabel_);
  pgrid->addWidget(eachPageLabel_, 3, 0, 1, 2);
  pgrid->addWidget(pageCountLabel_, 3, 2, 1, 2);
  pgrid->addWidget(renderSizeLabel_, 4, 0, 1, 4);
  pgrid->addWidget(hugeFileLabel_, 5, 0, 1, 4);
  grid->addWidget(pages, 2, 0, 1, 2);

  // toggled fires on both check and uncheck, so switching to multipage is caught too;
  // editingFinished fires on Return or on focus loss, not on each keystroke.
  connect(singlePageRadio_, &QRadioButton::toggled, this, &TAdvancedOptionsPage::pageLayoutChanged);
  for (QLineEdit* edit : {pageWidthEdit_, pageHeightEdit_})
    connect(edit, &QLineEdit::editingFinished, this, &TAdvancedOptionsPage::pageLayoutChanged);
  // These lambdas only emit signals; the page opens no editor itself.
  connect(enhanceCurveButton_, &QPushButton::clicked, this,
          [this] { emit curveEditRequested(ckEnhance); });
  connect(alphaCurveButton_, &QPushButton::clicked, this,
          [this] { emit curveEditRequested(ckAlpha); });
  connect(priorityMapButton_, &QPushButton::clicked, this,
          [this] { emit mapEditRequested(TMapKind::Priority); });
  connect(divisionMapButton_, &QPushButton::clicked, this,
          [this] { emit mapEditRequested(TMapKind::Division); });
}

// Defined here, where TMatchRepeatControls is a complete type, so the unique_ptr can delete it.
TAdvancedOptionsPage::~TAdvancedOptionsPage() = default;

TAdvancedControls TAdvancedOptionsPage::Values() const {
  TAdvancedControls v;
  v.BorderSize = borderSizeBox_->value();
  v.BorderColor = QColorCanvas(border_->Colour());
  // Only the background radio is read; pure colour is the case where it is unchecked.
  v.MainImageAsBackground = mainImageBackgroundRadio_->isChecked();
  v.CoverEdges = coverEdgesBox_->isChecked();
  v.CropCell = cropCellBox_->isChecked();
  v.MonochromeCell = monochromeCellBox_->isChecked();
  v.AllowHorizontalFlip = horizontalFlipBox_->isChecked();
  v.AllowVerticalFlip = verticalFlipBox_->isChecked();
  // The match and repeat fields are filled last, after this page's own widgets.
  matchRepeat_->Fill(v);
  return v;
}

void TAdvancedOptionsPage::FillPageLayout(TMosaicSizeInput& in) const {
  // Single page output is the false case.
  in.Multipage = multiPageRadio_->isChecked();
  in.PageWidthText = S(pageWidthEdit_->text());
  in.PageHeightText = S(pageHeightEdit_->text());
}

void TAdvancedOptionsPage::FillCreateControls(TCreateControls& c) const {
  // Only the match and repeat rows feed the creation request.
  matchRepeat_->Fill(c);
}

void TAdvancedOptionsPage::ShowBorderSize(int stored) { borderSizeBox_->setValue(stored); }

void TAdvancedOptionsPage::ShowRepeatRules(const TRepeatRules& rules) {
  matchRepeat_->ShowRepeatRules(rules);
}

void TAdvancedOptionsPage::EnableCurveButtons() {
  enhanceCurveButton_->setEnabled(true);
  alphaCurveButton_->setEnabled(true);
}

void TAdvancedOptionsPage::EnableMapButtons() {
  priorityMapButton_->setEnabled(true);
  divisionMapButton_->setEnabled(true);
}

void TAdvancedOptionsPage::ShowCurve(TCurveKind kind, const TBitmap32& chart) {
  (kind == ckEnhance ? enhanceCurvePreview_ : alphaCurvePreview_)->setPixmap(Pixmap(chart));
}

void TAdvancedOptionsPage::ShowSizeResult(const TMosaicSizeResult& r) {
  renderSizeLabel_->setText(Q(r.SizeLabel));
  // Shown or hidden on every result, so the warning disappears once a size no longer counts as
  // huge.
  hugeFileLabel_->setVisible(r.HugeFile);
  eachPageLabel_->setText(Q(r.EachPage));
  pageWidthInchLabel_->setText(Q(r.PageWidthInch));
  pageHeightInchLabel_->setText(Q(r.PageHeightInch));
  pageWidthCmLabel_->setText(Q(r.PageWidthCm));
  pageHeightCmLabel_->setText(Q(r.PageHeightCm));
  pageCountLabel_->setText(Q(r.PageCount));
}

}  // namespace tessaro::ui
