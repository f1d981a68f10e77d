#include "ui/wizards/master_pages.h"

#include <QSignalBlocker>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include <string>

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
  auto show = [label, percent](int v) {
    label->setText(percent ? Q(PercentLabel(v)) : QString::number(v));
  };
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
  eddpi = AddRow(form, "Resolution (DPI)", Spin(this, "eddpi", QString(), 30, 1200, std::stoi(defaults.DpiText)));
  edcw = AddRow(form, "Cell Width (Pixels)", Spin(this, "edcw", QString(), 1, 640, std::stoi(defaults.CellWidthText)));
  edch = AddRow(form, "Cell Height (Pixels)", Spin(this, "edch", QString(), 1, 640, std::stoi(defaults.CellHeightText)));
  edhcc = AddRow(form, "Cells Across", Spin(this, "edhcc", QString(), 8, 640, std::stoi(defaults.ColumnsText)));
  edvcc = AddRow(form, "Cells Down", Spin(this, "edvcc", QString(), 8, 640, std::stoi(defaults.RowsText)));
  lbwpx = NamedLabel(this, "lbwpx");
  lbhpx = NamedLabel(this, "lbhpx");
  lbwinch = NamedLabel(this, "lbwinch");
  lbhinch = NamedLabel(this, "lbhinch");
  lbwcm = NamedLabel(this, "lbwcm");
  lbhcm = NamedLabel(this, "lbhcm");
  auto units = [&](QLabel* a, QLabel* b, QLabel* c) {
    auto* row = new QHBoxLayout;
    for (QLabel* l : {a, b, c}) row->addWidget(l, 1);
    return row;
  };
  AddRow(form, "Mosaic Width", units(lbwpx, lbwinch, lbwcm));
  AddRow(form, "Mosaic Height", units(lbhpx, lbhinch, lbhcm));
  lbmosaicaspect = NamedLabel(this, "lbmosaicaspect");
  lbmainimageaspect = NamedLabel(this, "lbmainimageaspect");
  form->addRow(lbmosaicaspect);
  form->addRow(lbmainimageaspect);
  // The summary's size line reads this label, as in the other panels.
  lbmosaicsize = AddRow(form, "Mosaic Size", NamedLabel(this, "lbmosaicsize"));
  for (QSpinBox* box : {eddpi, edcw, edch, edhcc, edvcc})
    connect(box, &QSpinBox::valueChanged, this, &TMasterCellCountPage::valuesChanged);
}

TMasterSizeInput TMasterCellCountPage::Values() const {
  TMasterSizeInput in;
  in.DpiText = std::to_string(eddpi->value());
  in.CellWidthText = std::to_string(edcw->value());
  in.CellHeightText = std::to_string(edch->value());
  in.ColumnsText = std::to_string(edhcc->value());
  in.RowsText = std::to_string(edvcc->value());
  return in;
}

void TMasterCellCountPage::ShowResult(const TMasterSizeResult& r) {
  lbwpx->setText(Q(r.WidthPixels));
  lbhpx->setText(Q(r.HeightPixels));
  lbwinch->setText(Q(r.WidthInch));
  lbhinch->setText(Q(r.HeightInch));
  lbwcm->setText(Q(r.WidthCm));
  lbhcm->setText(Q(r.HeightCm));
  lbmosaicaspect->setText(Q(r.MosaicAspect));
  lbmainimageaspect->setText(Q(r.MainImageAspect));
  lbmosaicsize->setText(QString("%1 x %2 Pixels").arg(r.MosaicWidth).arg(r.MosaicHeight));
}

void TMasterCellCountPage::ShowCellCounts(const TMasterSizeInput& in) {
  const QSignalBlocker b1(edhcc), b2(edvcc);
  edhcc->setValue(std::stoi(in.ColumnsText));
  edvcc->setValue(std::stoi(in.RowsText));
}

QString TMasterCellCountPage::SizeLine() const { return lbmosaicsize->text(); }

TMasterCellOptionsPage::TMasterCellOptionsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("tscelloptions");
  auto* form = new QFormLayout(this);
  const TMasterControls d;
  cbuseall = Check(this, "cbuseall", "Ensure Use All Photos", d.UseAllPhotos);
  cblimitrepeat = Check(this, "cblimitrepeat", "Limit Repeat Times", d.LimitRepeat);
  form->addRow(cbuseall);
  form->addRow(cblimitrepeat);
  seminrepeat = AddRow(form, "Min repeat time ", Spin(this, "seminrepeat", QString(), 1, 999, d.MinRepeatTimes));
  semaxrepeat = AddRow(form, "Max repeat time", Spin(this, "semaxrepeat", QString(), 1, 999, d.MaxRepeatTimes));
  seradius = AddRow(form, "Min Repeat radius (Cells)", Spin(this, "seradius", QString(), 0, 99, 4));
  const QString randomCaption = "Randomize Level      Low <- -> High";
  AddRow(form, randomCaption, Slider(this, "tbmrandom", "lbmrandom", randomCaption, 1, 80,
                                     d.RandomizeLevel, true, tbmrandom, lbmrandom));
  AddRow(form, "Color Enhance", Slider(this, "tbenhance", "lbenhance", "Color Enhance", 0, 100,
                                       d.ColorEnhance, true, tbenhance, lbenhance));
  AddRow(form, "MainImage Alpha Blend", Slider(this, "tbalpha", "lbalpha", "MainImage Alpha Blend",
                                               0, 255, d.AlphaBlendMain, false, tbalpha, lbalpha));
  AddRow(form, "Mosaic Brush ", Slider(this, "tbbrush", "lbbrush", "Mosaic Brush ", 0, 255,
                                       d.AlphaBlendPen, false, tbbrush, lbbrush));
  cbindexcolor = Check(this, "cbindexcolor", "Index Color Match", d.PaletteMatchOnly);
  form->addRow(cbindexcolor);
  cbcoveredges = Check(this, "cbcoveredges", kCoverEdgesCaption, d.CoverEdges);
  form->addRow(cbcoveredges);
  connect(cbcoveredges, &QCheckBox::toggled, this, &TMasterCellOptionsPage::coverEdgesToggled);
}

TMasterControls TMasterCellOptionsPage::Values() const {
  TMasterControls c;
  c.UseAllPhotos = cbuseall->isChecked();
  c.LimitRepeat = cblimitrepeat->isChecked();
  c.MinRepeatTimes = seminrepeat->value();
  c.MaxRepeatTimes = semaxrepeat->value();
  c.RandomizeLevel = tbmrandom->value();
  c.ColorEnhance = tbenhance->value();
  c.AlphaBlendMain = tbalpha->value();
  c.AlphaBlendPen = tbbrush->value();
  c.PaletteMatchOnly = cbindexcolor->isChecked();
  c.CoverEdges = cbcoveredges->isChecked();
  return c;
}

}  // namespace tessaro::ui

namespace tessaro::ui {

void TMasterCellOptionsPage::ShowRepeatRules(bool limit, int maxRepeat, int radius) {
  const QSignalBlocker b1(cblimitrepeat), b2(semaxrepeat), b3(seradius);
  cblimitrepeat->setChecked(limit);
  semaxrepeat->setValue(maxRepeat);
  seradius->setValue(radius);
}

}  // namespace tessaro::ui
