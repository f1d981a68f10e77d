/*
 * Builds the Tile Size page and converts its widgets into TTileSizeValues and back. Editing the
 * width or height box, or changing the unit, shape or pattern, emits the page's single
 * valuesChanged signal. A TTileSizeResult comes back through ShowTileSize, which writes the
 * corrected box texts, the pixel and aspect labels, the cell counts and the per-layer count text.
 * Boxes are written under signal blockers, so displaying a result does not report a fresh change.
 */
#include "ui/tile/tile_size_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <algorithm>

#include "ui/widgets/cell_look_controls.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/form_rows.h"

namespace tessaro::ui {

TTileSizePage::TTileSizePage(const TAppState& state, IDialogs& dialogs, QWidget* parent)
    : QWidget(parent) {
  setObjectName("tstilesize");
  auto* grid = new QGridLayout(this);

  auto* size = new QGroupBox("Tile Size", this);
  auto* sizeGrid = new QGridLayout(size);
  tileWidthEdit_ = Named(new QLineEdit(kDefaultTileWidth, size), "etilewd", "Tile width");
  tileHeightEdit_ = Named(new QLineEdit(kDefaultTileHeight, size), "etileht", "Tile height");
  unitCombo_ = Named(new QComboBox(size), "cbtileinch", "Tile unit");
  // The combo rows follow kTileUnitRows order, and Values turns the current row index into a
  // TTileUnit.
  for (const char* unit : kTileUnitRows) unitCombo_->addItem(unit);
  unitCombo_->setCurrentIndex(kDefaultTileUnit);
  tileWidthPixelsLabel_ = NamedLabel(size, "lbtwp");
  tileHeightPixelsLabel_ = NamedLabel(size, "lbthp");
  cellAspectLabel_ = NamedLabel(size, "lbcaspect");
  sizeGrid->addWidget(new QLabel("Width", size), 0, 0);
  sizeGrid->addWidget(tileWidthEdit_, 0, 1);
  sizeGrid->addWidget(new QLabel("x", size), 0, 2);
  sizeGrid->addWidget(tileHeightEdit_, 0, 3);
  sizeGrid->addWidget(unitCombo_, 0, 4);
  sizeGrid->addWidget(new QLabel("Pixels", size), 1, 0);
  sizeGrid->addWidget(tileWidthPixelsLabel_, 1, 1);
  sizeGrid->addWidget(new QLabel("x", size), 1, 2);
  sizeGrid->addWidget(tileHeightPixelsLabel_, 1, 3);
  sizeGrid->addWidget(cellAspectLabel_, 2, 0, 1, 5);
  grid->addWidget(size, 0, 0);

  auto* look = new QGroupBox("Tile Border", this);
  auto* form = new QFormLayout(look);
  border_ = new TBorderColourButton(dialogs, look, "Tile Border Color");
  form->addRow("Tile Border Color", border_);
  borderSizeBox_ = AddRow(form, "Border Size (Pixels) :",
               Spin(look, "ebs", "Border Size (Pixels) :", 0, kMaxBorderSize, 0));
  grid->addWidget(look, 0, 1);

  // The cell size page is reused in advanced mode and retitled for tiles; its own valuesChanged is
  // forwarded below.
  cells_ = new TCellSizePage(state, TWizardMode::Advanced, false, this);
  cells_->SetGroupTitles("Tile Shape", "Tile Pattern");
  grid->addWidget(cells_, 1, 0, 1, 2);

  auto* counter = new QGroupBox("Tile Count Calculator", this);
  auto* column = new QGridLayout(counter);
  tilesPerLayerText_ = Named(new QPlainTextEdit(counter), "elayertc", "Tiles per layer");
  tilesPerLayerText_->setReadOnly(true);
  // Read-only and capped at 90 pixels high, so long count text scrolls instead of stretching the
  // page.
  tilesPerLayerText_->setMaximumHeight(90);
  column->addWidget(tilesPerLayerText_);
  grid->addWidget(counter, 2, 0, 1, 2);
  // Row 3 holds nothing and takes the spare height, which keeps the groups at the top.
  grid->setRowStretch(3, 1);

  // editingFinished fires on Enter or when the box loses focus, not on every keystroke, so a
  // half-typed value is not reported.
  for (QLineEdit* edit : {tileWidthEdit_, tileHeightEdit_})
    connect(edit, &QLineEdit::editingFinished, this, &TTileSizePage::valuesChanged);
  connect(unitCombo_, &QComboBox::currentIndexChanged, this, &TTileSizePage::valuesChanged);
  // The border size and border colour are not connected, so a change to either is picked up only
  // at the next Values call.
  connect(cells_, &TCellSizePage::valuesChanged, this, &TTileSizePage::valuesChanged);
}

TTileSizeValues TTileSizePage::Values() const {
  TTileSizeValues v;
  v.WidthText = S(tileWidthEdit_->text());
  v.HeightText = S(tileHeightEdit_->text());
  // Clamping keeps the index within 0 to tuPixels. For example, the -1 an empty combo returns
  // becomes 0, the first unit row.
  v.Unit = TTileUnit(std::clamp(unitCombo_->currentIndex(), 0, int(tuPixels)));
  v.Cells = cells_->Values();
  v.BorderSize = borderSizeBox_->value();
  v.BorderColor = QColorCanvas(border_->Colour());
  return v;
}

void TTileSizePage::ShowTileSize(const TTileSizeResult& r) {
  for (auto [edit, text] : {std::pair{tileWidthEdit_, &r.WidthText}, std::pair{tileHeightEdit_, &r.HeightText}}) {
    // Only texts that differ are rewritten, so a box the result leaves as typed keeps its cursor
    // and edit history.
    if (edit->text() == Q(*text)) continue;
    // The blocker silences the box's signals while the returned text is set, so the correction is
    // not reported as a user edit.
    const QSignalBlocker block(edit);
    edit->setText(Q(*text));
  }
  tileWidthPixelsLabel_->setText(Q(r.TileWidthPixels));
  tileHeightPixelsLabel_->setText(Q(r.TileHeightPixels));
  cellAspectLabel_->setText(Q(r.Aspect));
  // Only the count fields are filled in; the other TCellSizeLabels fields keep their defaults.
  TCellSizeLabels counts;
  counts.CellCount = r.CellCount;
  counts.Cells = r.Cells;
  cells_->ShowCellSize(counts);
  tilesPerLayerText_->setPlainText(Q(r.LayerCounts));
}

void TTileSizePage::ShowBorderSize(int stored) {
  // Setting the stored value under a blocker keeps the spin box from emitting a value change for
  // it.
  const QSignalBlocker block(borderSizeBox_);
  borderSizeBox_->setValue(stored);
}

}  // namespace tessaro::ui
