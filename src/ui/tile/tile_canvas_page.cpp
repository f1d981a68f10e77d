#include "ui/tile/tile_canvas_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/form_rows.h"

namespace tessaro::ui {

namespace {
constexpr int kPagePreviewWidth = 240, kPagePreviewHeight = 180;
}  // namespace

TTileCanvasPage::TTileCanvasPage(QWidget* parent) : QWidget(parent) {
  setObjectName("tsmosaicsize");
  auto* grid = new QGridLayout(this);
  auto* canvas = new QGroupBox("Mosaic Canvas", this);
  auto* form = new QFormLayout(canvas);
  cbpsi = Named(new QComboBox(canvas), "cbpsi", "Paper Size");
  cbpsi->addItem(kTilePaperRow);
  cbpsi->hide();
  auto* size = new QHBoxLayout;
  epwi = Named(new QLineEdit(kDefaultCanvasWidth, canvas), "epwi", "Canvas width");
  ephi = Named(new QLineEdit(kDefaultCanvasHeight, canvas), "ephi", "Canvas height");
  cbinchmm = Named(new QComboBox(canvas), "cbinchmm", "Canvas unit");
  for (const char* unit : kTileUnitRows) cbinchmm->addItem(unit);
  cbinchmm->setCurrentIndex(kDefaultTileUnit);
  size->addWidget(epwi);
  size->addWidget(new QLabel("x", canvas));
  size->addWidget(ephi);
  size->addWidget(cbinchmm);
  AddRow(form, "Set Mosaic Canvas Size", size);
  cbppi = AddRow(form, "Canvas Resolution", Named(new QComboBox(canvas), "cbppi"));
  for (const TResolutionRow& row : kTileResolutionRows) cbppi->addItem(row.Text);
  cbppi->setCurrentIndex(kDefaultTileResolutionRow);
  auto* orientation = new QHBoxLayout;
  rblandscape = Named(new QRadioButton(kOrientationRows[0], canvas), "rblandscape", kOrientationRows[0]);
  rbportrait = Named(new QRadioButton(kOrientationRows[1], canvas), "rbportrait", kOrientationRows[1]);
  rblandscape->setChecked(true);
  orientation->addWidget(rblandscape);
  orientation->addWidget(rbportrait);
  AddRow(form, "Orientation", orientation);
  cbmainuse = AddRow(form, "Image Layout", Named(new QComboBox(canvas), "cbmainuse"));
  for (const char* use : kMainImageUseRows) cbmainuse->addItem(use);
  cbmainuse->setCurrentIndex(kDefaultTileMainImageUse);
  lbmosaicsize = AddRow(form, "Mosaic Size", NamedLabel(canvas, "lbmosaicsize"));
  grid->addWidget(canvas, 0, 0);
  imgpage = PreviewLabel(this, "imgpage", kPagePreviewWidth, kPagePreviewHeight);
  grid->addWidget(imgpage, 0, 1, Qt::AlignTop);

  auto* counter = new QGroupBox("Tile Count Calculator", this);
  auto* column = new QVBoxLayout(counter);
  lbcellcount = NamedLabel(counter, "lbcellcount");
  lbcellcount->setWordWrap(true);
  elayertc = Named(new QPlainTextEdit(counter), "elayertc", "Tiles per layer");
  elayertc->setReadOnly(true);
  elayertc->setMaximumHeight(110);
  column->addWidget(lbcellcount);
  column->addWidget(elayertc);
  grid->addWidget(counter, 1, 0, 1, 2);
  grid->setRowStretch(2, 1);

  for (QComboBox* list : {cbppi, cbinchmm, cbmainuse})
    connect(list, &QComboBox::currentIndexChanged, this, &TTileCanvasPage::valuesChanged);
  for (QLineEdit* edit : {epwi, ephi})
    connect(edit, &QLineEdit::editingFinished, this, &TTileCanvasPage::valuesChanged);
  connect(rblandscape, &QRadioButton::toggled, this, &TTileCanvasPage::valuesChanged);
}

TTileMosaicSizeInput TTileCanvasPage::Values() const {
  TTileMosaicSizeInput in;
  in.CanvasWidthText = S(epwi->text());
  in.CanvasHeightText = S(ephi->text());
  in.Unit = TTileUnit(std::clamp(cbinchmm->currentIndex(), 0, int(tuPixels)));
  in.ResolutionIndex = cbppi->currentIndex();
  in.Portrait = rbportrait->isChecked();
  in.MainImageUse = TMainImageUse(std::max(0, cbmainuse->currentIndex()));
  in.PreviewWidth = imgpage->width();
  in.PreviewHeight = imgpage->height();
  return in;
}

void TTileCanvasPage::ShowResult(const TTileMosaicSizeResult& r, const TBitmap32& pagePreview) {
  // Written back without a signal: the limits the calculator applied are not a change
  // of the user's.
  const TMosaicSizeResult& size = r.Size;
  if (!size.CustomWidthText.empty() || !size.CustomHeightText.empty()) {
    for (auto [edit, text] : {std::pair{epwi, &size.CustomWidthText},
                              std::pair{ephi, &size.CustomHeightText}}) {
      const QSignalBlocker block(edit);
      edit->setText(Q(*text));
    }
  }
  if (size.Status != TSizeStatus::Done) return;
  lbmosaicsize->setText(Q(size.SizeLabel));
  imgpage->setPixmap(Pixmap(pagePreview));
  lbcellcount->setText(Q(r.Tile.CellCount));
  elayertc->setPlainText(Q(r.Tile.LayerCounts));
}

QString TTileCanvasPage::SizeLine() const { return lbmosaicsize->text(); }

}  // namespace tessaro::ui
