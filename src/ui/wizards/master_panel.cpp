#include "ui/wizards/master_panel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "library/app_state.h"
#include "render/mosaic_size.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/controls.h"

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

TMasterPanel::TMasterPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QWidget* parent)
    : TModePanel(state, dialogs, jobs, TWizardMode::Master, parent) {
  setObjectName("fmaster");
  setWindowTitle("Master");
  BuildPages({{CreateMainImagePage(), "Main Image"},
              {CreateCellCountPage(), "Mosaic Size"},
              {CreatePaperPage(), "Mosaic Size"},
              {CreateCellSizePage(), "Mosaic Cell "},
              {CreateCellPhotosPage(), "Cell Photos"},
              {CreateCellOptionsPage(), "Cell Options"},
              {CreateRenderOptionsPage(), "Render Options"},
              {CreateOutputPage(), "Output"}});
  // Library pages only, no safe or fast flags; the cell size comes from the cell
  // count page, so the cell page shows the count only.
  ownGroup_->hide();
  // The library shown in the grid is the picture list: the ticks' totals mean nothing.
  lbselectedcount->hide();
  lbphotocount->hide();
  cbsafemode->hide();
  cbfastmode->hide();
  ecw->parentWidget()->hide();
  // Eight pages: wide enough that every tab caption shows.
  resize(std::max(width(), pages_->tabBar()->sizeHint().width() + 40), 480);
}

QWidget* TMasterPanel::CreateCellCountPage() {
  auto* page = Named(new QWidget, "tscellcount");
  auto* form = new QFormLayout(page);
  const TMasterSizeInput defaults;
  eddpi = Spin(page, "eddpi", "Resolution (DPI)", 30, 1200, std::stoi(defaults.DpiText));
  edcw = Spin(page, "edcw", "Cell Width (Pixels)", 1, 640, std::stoi(defaults.CellWidthText));
  edch = Spin(page, "edch", "Cell Height (Pixels)", 1, 640, std::stoi(defaults.CellHeightText));
  edhcc = Spin(page, "edhcc", "Cells Across", 8, 640, std::stoi(defaults.ColumnsText));
  edvcc = Spin(page, "edvcc", "Cells Down", 8, 640, std::stoi(defaults.RowsText));
  form->addRow("Resolution (DPI)", eddpi);
  form->addRow("Cell Width (Pixels)", edcw);
  form->addRow("Cell Height (Pixels)", edch);
  form->addRow("Cells Across", edhcc);
  form->addRow("Cells Down", edvcc);
  lbwpx = NamedLabel(page, "lbwpx");
  lbhpx = NamedLabel(page, "lbhpx");
  lbwinch = NamedLabel(page, "lbwinch");
  lbhinch = NamedLabel(page, "lbhinch");
  lbwcm = NamedLabel(page, "lbwcm");
  lbhcm = NamedLabel(page, "lbhcm");
  auto pair = [&](QLabel* a, QLabel* b, QLabel* c) {
    auto* row = new QHBoxLayout;
    for (QLabel* l : {a, b, c}) row->addWidget(l, 1);
    return row;
  };
  form->addRow("Mosaic Width", pair(lbwpx, lbwinch, lbwcm));
  form->addRow("Mosaic Height", pair(lbhpx, lbhinch, lbhcm));
  lbmosaicaspect = NamedLabel(page, "lbmosaicaspect");
  lbmainimageaspect = NamedLabel(page, "lbmainimageaspect");
  form->addRow(lbmosaicaspect);
  form->addRow(lbmainimageaspect);
  // The summary's size line reads this label, as in the other panels.
  lbmosaicsize = NamedLabel(page, "lbmosaicsize");
  form->addRow("Mosaic Size", lbmosaicsize);
  for (QSpinBox* box : {eddpi, edcw, edch, edhcc, edvcc})
    connect(box, &QSpinBox::valueChanged, this, &TMasterPanel::RecalcMosaicSize);
  return page;
}

QWidget* TMasterPanel::CreatePaperPage() {
  auto* page = Named(new QWidget, "tspaper");
  auto* column = new QVBoxLayout(page);
  auto* note = new QLabel(
      "In the Master mode the mosaic's size is the number of cells times the cell size:\n"
      "set it on the first \"Mosaic Size\" page. The printed size at the chosen DPI is shown "
      "there too.",
      page);
  note->setWordWrap(true);
  column->addWidget(note);
  column->addStretch(1);
  return page;
}

QWidget* TMasterPanel::CreateCellOptionsPage() {
  auto* page = Named(new QWidget, "tscelloptions");
  auto* form = new QFormLayout(page);
  const TMasterControls d;
  cbuseall = Check(page, "cbuseall", "Ensure Use All Photos", d.UseAllPhotos);
  cblimitrepeat = Check(page, "cblimitrepeat", "Limit Repeat Times", d.LimitRepeat);
  form->addRow(cbuseall);
  form->addRow(cblimitrepeat);
  seminrepeat = Spin(page, "seminrepeat", "Min repeat time ", 1, 999, d.MinRepeatTimes);
  semaxrepeat = Spin(page, "semaxrepeat", "Max repeat time", 1, 999, d.MaxRepeatTimes);
  seradius = Spin(page, "seradius", "Min Repeat radius (Cells)", 0, 99, 4);
  form->addRow("Min repeat time ", seminrepeat);
  form->addRow("Max repeat time", semaxrepeat);
  form->addRow("Min Repeat radius (Cells)", seradius);
  form->addRow("Randomize Level      Low <- -> High",
               Slider(page, "tbmrandom", "lbmrandom", "Randomize Level      Low <- -> High", 1,
                      80, d.RandomizeLevel, true, tbmrandom, lbmrandom));
  form->addRow("Color Enhance", Slider(page, "tbenhance", "lbenhance", "Color Enhance", 0, 100,
                                       d.ColorEnhance, true, tbenhance, lbenhance));
  form->addRow("MainImage Alpha Blend",
               Slider(page, "tbalpha", "lbalpha", "MainImage Alpha Blend", 0, 255,
                      d.AlphaBlendMain, false, tbalpha, lbalpha));
  form->addRow("Mosaic Brush ", Slider(page, "tbbrush", "lbbrush", "Mosaic Brush ", 0, 255,
                                       d.AlphaBlendPen, false, tbbrush, lbbrush));
  cbindexcolor = Check(page, "cbindexcolor", "Index Color Match", d.PaletteMatchOnly);
  form->addRow(cbindexcolor);
  return page;
}

QWidget* TMasterPanel::CreateRenderOptionsPage() {
  auto* page = Named(new QWidget, "tsrenderoptions");
  auto* column = new QVBoxLayout(page);
  auto* note = new QLabel(
      "The Master mode renders with the settings of the \"Cell Options\" page; every other "
      "render parameter keeps the value the project already has.",
      page);
  note->setWordWrap(true);
  column->addWidget(note);
  column->addStretch(1);
  return page;
}

void TMasterPanel::OpenFromChooser() {
  show();
  FillShapeList();
  pages_->setCurrentIndex(0);
  RecalcMosaicSize();
}

void TMasterPanel::RecalcMosaicSize() {
  TMasterSizeInput in;
  in.DpiText = std::to_string(eddpi->value());
  in.CellWidthText = std::to_string(edcw->value());
  in.CellHeightText = std::to_string(edch->value());
  in.ColumnsText = std::to_string(edhcc->value());
  in.RowsText = std::to_string(edvcc->value());
  if (wizard_.HasMainImage) {
    in.MainImageWidth = state_.MainImage.Width();
    in.MainImageHeight = state_.MainImage.Height();
  }
  const TMasterSizeResult r = RecalcMasterSize(in);
  if (r.Status != TSizeStatus::Done) return;
  ApplyMasterSize(r, wizard_);
  lbwpx->setText(Q(r.WidthPixels));
  lbhpx->setText(Q(r.HeightPixels));
  lbwinch->setText(Q(r.WidthInch));
  lbhinch->setText(Q(r.HeightInch));
  lbwcm->setText(Q(r.WidthCm));
  lbhcm->setText(Q(r.HeightCm));
  lbmosaicaspect->setText(Q(r.MosaicAspect));
  lbmainimageaspect->setText(Q(r.MainImageAspect));
  lbmosaicsize->setText(QString("%1 x %2 Pixels").arg(r.MosaicWidth).arg(r.MosaicHeight));
  // The cell page's count and the summary's cell line read the cell boxes.
  ecw->setText(QString::number(r.CellWidth));
  ech->setText(QString::number(r.CellHeight));
  RecalcCellSize();
}

void TMasterPanel::CollectAll() {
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
  CollectAllMaster(c, wizard_);
  RecalcMosaicSize();
}

void TMasterPanel::FillCreateControls(TCreateControls& c) const {
  c.ShownLibraryGrid = &libraryGrid_;
  c.ShownLibraryCfg = state_.PhotoLibs.CurrentLibCfg;
}

}  // namespace tessaro::ui
