/*
 * Builds the Master panel's two own pages. The cell count page holds five spin boxes started from
 * a default TMasterSizeInput's text fields, plus result labels for the sizes in pixels, inches and
 * cm. Values turns the boxes back into those texts, ShowResult fills the labels, and
 * ShowCellCounts rewrites the counts without signalling. The cell options page combines a use-all
 * tick, rows from the match repeat helper, four sliders with live value labels and two ticks, and
 * Values gathers them into a TMasterControls.
 */
#include "ui/wizards/master_pages.h"

#include <QSignalBlocker>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include <string>

#include "ui/pages/match_repeat_controls.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/form_rows.h"

namespace tessaro::ui {

namespace {

// A slider with its value label beside it; percent shows N followed by "%".
QHBoxLayout* Slider(QWidget* parent, const char* name, const char* labelName,
                    const QString& caption, int low, int high, int value, bool percent,
                    QSlider*& slider, QLabel*& label) {
  auto* row = new QHBoxLayout;
  slider = Named(new QSlider(Qt::Horizontal, parent), name, caption);
  slider->setRange(low, high);
  slider->setValue(value);
  label = NamedLabel(parent, labelName);
  // The lambda captures the label pointer and the percent flag by value. With the label as the
  // connection's context, Qt drops the connection when the label is destroyed.
  auto show = [label, percent](int v) {
    label->setText(percent ? Q(PercentLabel(v)) : QString::number(v));
  };
  // Called once by hand so the label shows the starting value before the slider first moves.
  show(value);
  QObject::connect(slider, &QSlider::valueChanged, label, show);
  row->addWidget(slider);
  row->addWidget(label);
  return row;
}

}  // namespace

TMasterCellCountPage::TMasterCellCountPage(QWidget* parent) : QWidget(parent) {
  setObjectName("tscellcount");
  auto* form = new QFormLayout(this);
  const TMasterSizeInput defaults;
  // Each default is parsed from the default struct's text. QSpinBox clamps it into the box's
  // range, for example 30..1200 for DPI.
  dpiBox_ = AddRow(form, "Resolution (DPI)", Spin(this, "eddpi", QString(), 30, 1200, std::stoi(defaults.DpiText)));
  cellWidthBox_ = AddRow(form, "Cell Width (Pixels)", Spin(this, "edcw", QString(), 1, 640, std::stoi(defaults.CellWidthText)));
  cellHeightBox_ = AddRow(form, "Cell Height (Pixels)", Spin(this, "edch", QString(), 1, 640, std::stoi(defaults.CellHeightText)));
  cellsAcrossBox_ = AddRow(form, "Cells Across", Spin(this, "edhcc", QString(), 8, 640, std::stoi(defaults.ColumnsText)));
  cellsDownBox_ = AddRow(form, "Cells Down", Spin(this, "edvcc", QString(), 8, 640, std::stoi(defaults.RowsText)));
  widthPixelsLabel_ = NamedLabel(this, "lbwpx");
  heightPixelsLabel_ = NamedLabel(this, "lbhpx");
  widthInchLabel_ = NamedLabel(this, "lbwinch");
  heightInchLabel_ = NamedLabel(this, "lbhinch");
  widthCmLabel_ = NamedLabel(this, "lbwcm");
  heightCmLabel_ = NamedLabel(this, "lbhcm");
  // The three labels get equal stretch, so pixels, inches and cm take equal thirds of the row.
  auto units = [&](QLabel* a, QLabel* b, QLabel* c) {
    auto* row = new QHBoxLayout;
    for (QLabel* l : {a, b, c}) row->addWidget(l, 1);
    return row;
  };
  AddRow(form, "Mosaic Width", units(widthPixelsLabel_, widthInchLabel_, widthCmLabel_));
  AddRow(form, "Mosaic Height", units(heightPixelsLabel_, heightInchLabel_, heightCmLabel_));
  mosaicAspectLabel_ = NamedLabel(this, "lbmosaicaspect");
  mainImageAspectLabel_ = NamedLabel(this, "lbmainimageaspect");
  form->addRow(mosaicAspectLabel_);
  form->addRow(mainImageAspectLabel_);
  // The summary's size line reads this label, as in the other panels.
  mosaicSizeLabel_ = AddRow(form, "Mosaic Size", NamedLabel(this, "lbmosaicsize"));
  // Any of the five boxes changing emits one valuesChanged, which the panel turns into a full
  // collect.
  for (QSpinBox* box : {dpiBox_, cellWidthBox_, cellHeightBox_, cellsAcrossBox_, cellsDownBox_})
    connect(box, &QSpinBox::valueChanged, this, &TMasterCellCountPage::valuesChanged);
}

TMasterSizeInput TMasterCellCountPage::Values() const {
  TMasterSizeInput in;
  // The texts are plain decimal integers, because they come from spin box values.
  in.DpiText = std::to_string(dpiBox_->value());
  in.CellWidthText = std::to_string(cellWidthBox_->value());
  in.CellHeightText = std::to_string(cellHeightBox_->value());
  in.ColumnsText = std::to_string(cellsAcrossBox_->value());
  in.RowsText = std::to_string(cellsDownBox_->value());
  return in;
}

void TMasterCellCountPage::ShowResult(const TMasterSizeResult& r) {
  widthPixelsLabel_->setText(Q(r.WidthPixels));
  heightPixelsLabel_->setText(Q(r.HeightPixels));
  widthInchLabel_->setText(Q(r.WidthInch));
  heightInchLabel_->setText(Q(r.HeightInch));
  widthCmLabel_->setText(Q(r.WidthCm));
  heightCmLabel_->setText(Q(r.HeightCm));
  mosaicAspectLabel_->setText(Q(r.MosaicAspect));
  mainImageAspectLabel_->setText(Q(r.MainImageAspect));
  // Widths 1920 and 1080 give "1920 x 1080 Pixels", which SizeLine later returns.
  mosaicSizeLabel_->setText(QString("%1 x %2 Pixels").arg(r.MosaicWidth).arg(r.MosaicHeight));
}

void TMasterCellCountPage::ShowCellCounts(const TMasterSizeInput& in) {
  // The blockers stop valueChanged, so the change does not reach valuesChanged and a second
  // collect; the caller collects once itself. QSpinBox clamps the counts to 8..640, and the
  // blockers lift at scope end.
  const QSignalBlocker b1(cellsAcrossBox_), b2(cellsDownBox_);
  cellsAcrossBox_->setValue(std::stoi(in.ColumnsText));
  cellsDownBox_->setValue(std::stoi(in.RowsText));
}

// The result is empty until the first ShowResult.
QString TMasterCellCountPage::SizeLine() const { return mosaicSizeLabel_->text(); }

TMasterCellOptionsPage::TMasterCellOptionsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("tscelloptions");
  auto* form = new QFormLayout(this);
  const TMasterControls d;
  useAllPhotosBox_ = Check(this, "cbuseall", "Ensure Use All Photos", d.UseAllPhotos);
  form->addRow(useAllPhotosBox_);
  using F = TMatchRepeatField;
  // The helper adds its repeat rows to this form right after the use-all tick, with min and max
  // limited to 1..999 and the radius to 0..99.
  repeat_ = std::make_unique<TMatchRepeatControls>(
      std::vector<QFormLayout*>{form},
      std::vector<TMatchRepeatRow>{
          {F::LimitRepeat, "cblimitrepeat", "Limit Repeat Times", 0, 0, d.LimitRepeat},
          {F::MinRepeatTimes, "seminrepeat", "Min repeat time ", 1, 999, d.MinRepeatTimes},
          {F::MaxRepeatTimes, "semaxrepeat", "Max repeat time", 1, 999, d.MaxRepeatTimes},
          {F::RepeatRadius, "seradius", "Min Repeat radius (Cells)", 0, 99, 4},
      });
  const QString randomCaption = "Randomize Level      Low <- -> High";
  // The randomize level runs 1..80 and colour enhance 0..100, both shown with a percent label.
  // Alpha blend and brush run 0..255, shown as plain numbers.
  AddRow(form, randomCaption, Slider(this, "tbmrandom", "lbmrandom", randomCaption, 1, 80,
                                     d.RandomizeLevel, true, randomLevelSlider_, randomLevelLabel_));
  AddRow(form, "Color Enhance", Slider(this, "tbenhance", "lbenhance", "Color Enhance", 0, 100,
                                       d.ColorEnhance, true, colourEnhanceSlider_, colourEnhanceLabel_));
  AddRow(form, "MainImage Alpha Blend", Slider(this, "tbalpha", "lbalpha", "MainImage Alpha Blend",
                                               0, 255, d.AlphaBlendMain, false, alphaBlendSlider_, alphaBlendLabel_));
  AddRow(form, "Mosaic Brush ", Slider(this, "tbbrush", "lbbrush", "Mosaic Brush ", 0, 255,
                                       d.AlphaBlendPen, false, brushSlider_, brushLabel_));
  indexColourBox_ = Check(this, "cbindexcolor", "Index Color Match", d.PaletteMatchOnly);
  form->addRow(indexColourBox_);
  coverEdgesBox_ = Check(this, "cbcoveredges", kCoverEdgesCaption, d.CoverEdges);
  form->addRow(coverEdgesBox_);
  connect(coverEdgesBox_, &QCheckBox::toggled, this, &TMasterCellOptionsPage::coverEdgesToggled);
}

TMasterControls TMasterCellOptionsPage::Values() const {
  TMasterControls c;
  c.UseAllPhotos = useAllPhotosBox_->isChecked();
  // The helper writes its repeat fields into c. The other fields are set around it.
  repeat_->Fill(c);
  c.RandomizeLevel = randomLevelSlider_->value();
  c.ColorEnhance = colourEnhanceSlider_->value();
  c.AlphaBlendMain = alphaBlendSlider_->value();
  c.AlphaBlendPen = brushSlider_->value();
  c.PaletteMatchOnly = indexColourBox_->isChecked();
  c.CoverEdges = coverEdgesBox_->isChecked();
  return c;
}

// Defined out of line because the header only forward-declares TMatchRepeatControls, and
// unique_ptr needs the complete type where it is destroyed.
TMasterCellOptionsPage::~TMasterCellOptionsPage() = default;

// Forwards to the repeat helper, which owns those boxes.
void TMasterCellOptionsPage::ShowRepeatRules(const TRepeatRules& rules) {
  repeat_->ShowRepeatRules(rules);
}

}  // namespace tessaro::ui
