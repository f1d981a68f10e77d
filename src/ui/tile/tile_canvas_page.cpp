/*
 * Builds the tile panel's canvas page and passes its values both ways with the size calculator.
 * Each edit of the size boxes, unit, resolution, layout or orientation emits `valuesChanged`.
 * `Values` reads the controls, together with the preview's size, into the calculator's input.
 * `ShowResult` writes the calculator's output back into the boxes, labels and preview.
 */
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
  paperSizeCombo_ = Named(new QComboBox(canvas), "cbpsi", "Paper Size");
  // The single paper row is added and then hidden, so the combo always has an index but is never
  // shown.
  paperSizeCombo_->addItem(kTilePaperRow);
  paperSizeCombo_->hide();
  auto* size = new QHBoxLayout;
  paperWidthEdit_ = Named(new QLineEdit(kDefaultCanvasWidth, canvas), "epwi", "Canvas width");
  paperHeightEdit_ = Named(new QLineEdit(kDefaultCanvasHeight, canvas), "ephi", "Canvas height");
  unitCombo_ = Named(new QComboBox(canvas), "cbinchmm", "Canvas unit");
  for (const char* unit : kTileUnitRows) unitCombo_->addItem(unit);
  unitCombo_->setCurrentIndex(kDefaultTileUnit);
  size->addWidget(paperWidthEdit_);
  size->addWidget(new QLabel("x", canvas));
  size->addWidget(paperHeightEdit_);
  size->addWidget(unitCombo_);
  AddRow(form, "Set Mosaic Canvas Size", size);
  resolutionCombo_ = AddRow(form, "Canvas Resolution", Named(new QComboBox(canvas), "cbppi"));
  for (const TResolutionRow& row : kTileResolutionRows) resolutionCombo_->addItem(row.Text);
  resolutionCombo_->setCurrentIndex(kDefaultTileResolutionRow);
  auto* orientation = new QHBoxLayout;
  landscapeRadio_ = Named(new QRadioButton(kOrientationRows[0], canvas), "rblandscape", kOrientationRows[0]);
  portraitRadio_ = Named(new QRadioButton(kOrientationRows[1], canvas), "rbportrait", kOrientationRows[1]);
  // Landscape is chosen at the start. Only its `toggled` signal is connected, and it fires when
  // portrait is picked as well, because the radio buttons exclude each other.
  landscapeRadio_->setChecked(true);
  orientation->addWidget(landscapeRadio_);
  orientation->addWidget(portraitRadio_);
  AddRow(form, "Orientation", orientation);
  mainImageUseCombo_ = AddRow(form, "Image Layout", Named(new QComboBox(canvas), "cbmainuse"));
  for (const char* use : kMainImageUseRows) mainImageUseCombo_->addItem(use);
  mainImageUseCombo_->setCurrentIndex(kDefaultTileMainImageUse);
  mosaicSizeLabel_ = AddRow(form, "Mosaic Size", NamedLabel(canvas, "lbmosaicsize"));
  grid->addWidget(canvas, 0, 0);
  pagePreview_ = PreviewLabel(this, "imgpage", kPagePreviewWidth, kPagePreviewHeight);
  grid->addWidget(pagePreview_, 0, 1, Qt::AlignTop);

  auto* counter = new QGroupBox("Tile Count Calculator", this);
  auto* column = new QVBoxLayout(counter);
  cellCountLabel_ = NamedLabel(counter, "lbcellcount");
  cellCountLabel_->setWordWrap(true);
  tilesPerLayerText_ = Named(new QPlainTextEdit(counter), "elayertc", "Tiles per layer");
  tilesPerLayerText_->setReadOnly(true);
  tilesPerLayerText_->setMaximumHeight(110);
  column->addWidget(cellCountLabel_);
  column->addWidget(tilesPerLayerText_);
  grid->addWidget(counter, 1, 0, 1, 2);
  grid->setRowStretch(2, 1);

  for (QComboBox* list : {resolutionCombo_, unitCombo_, mainImageUseCombo_})
    connect(list, &QComboBox::currentIndexChanged, this, &TTileCanvasPage::valuesChanged);
  for (QLineEdit* edit : {paperWidthEdit_, paperHeightEdit_})
    connect(edit, &QLineEdit::editingFinished, this, &TTileCanvasPage::valuesChanged);
  connect(landscapeRadio_, &QRadioButton::toggled, this, &TTileCanvasPage::valuesChanged);
}

TTileMosaicSizeInput TTileCanvasPage::Values() const {
  TTileMosaicSizeInput in;
  in.CanvasWidthText = S(paperWidthEdit_->text());
  in.CanvasHeightText = S(paperHeightEdit_->text());
  // The unit index is clamped to the enum's range, so -1 (no current item) becomes the first unit.
  in.Unit = TTileUnit(std::clamp(unitCombo_->currentIndex(), 0, int(tuPixels)));
  in.ResolutionIndex = resolutionCombo_->currentIndex();
  in.Portrait = portraitRadio_->isChecked();
  in.MainImageUse = TMainImageUse(std::max(0, mainImageUseCombo_->currentIndex()));
  // The calculator is given the preview label's current size, so the page preview it returns fits
  // the label.
  in.PreviewWidth = pagePreview_->width();
  in.PreviewHeight = pagePreview_->height();
  return in;
}

void TTileCanvasPage::ShowResult(const TTileMosaicSizeResult& r, const TBitmap32& pagePreview) {
  // Written back without a signal: the limits the calculator applied are not a change
  // of the user's.
  const TMosaicSizeResult& size = r.Size;
  if (!size.CustomWidthText.empty() || !size.CustomHeightText.empty()) {
    for (auto [edit, text] : {std::pair{paperWidthEdit_, &size.CustomWidthText},
                              std::pair{paperHeightEdit_, &size.CustomHeightText}}) {
      // The blocker lasts for one pass of the loop, so each box is silenced only while its own
      // text is set.
      const QSignalBlocker block(edit);
      edit->setText(Q(*text));
    }
  }
  // For any status other than `Done`, the size line, preview and counts keep their last values;
  // only the limited box texts above may change.
  if (size.Status != TSizeStatus::Done) return;
  mosaicSizeLabel_->setText(Q(size.SizeLabel));
  pagePreview_->setPixmap(Pixmap(pagePreview));
  cellCountLabel_->setText(Q(r.Tile.CellCount));
  tilesPerLayerText_->setPlainText(Q(r.Tile.LayerCounts));
}

// The text is whatever the last successful `ShowResult` wrote, or the label's first text if none
// has succeeded yet.
QString TTileCanvasPage::SizeLine() const { return mosaicSizeLabel_->text(); }

}  // namespace tessaro::ui
