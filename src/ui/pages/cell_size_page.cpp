/*
 * Builds the cell page: optional cell size boxes, a shape list and a pattern list with preview
 * pictures, and a cell count line. FillShapes fills the shape list from the app state and selects
 * the first shape. ShapeChanged then refills the pattern list for that shape, and PatternChanged
 * loads the chosen pattern into pattern_; each path ends by emitting valuesChanged. List indexes
 * are 0-based, while the mask and pattern numbers passed to the engine are 1-based. Values reads
 * everything back on demand, and ShowCellSize only displays labels computed elsewhere.
 */
#include "ui/pages/cell_size_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <filesystem>

#include "engine/pattern_definitions.h"
#include "image/image_functions.h"
#include "image/picture_files.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

namespace fs = std::filesystem;

namespace {

// Side of the square preview used for both the shape and the pattern pictures.
constexpr int kShapePreview = 120;

// A picture file fitted into a preview label; a missing or undecodable file leaves
// the label as it was.
void ShowFitted(const fs::path& file, QLabel* label) {
  TBitmap32 picture;
  // The error_code overload keeps a missing or unreadable path from throwing; such a file simply
  // leaves the preview unchanged.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || LoadPicture(picture, file) != TPictureLoad::Decoded)
    return;
  TBitmap32 fitted;
  // Fitted to the label's current size, so the picture matches however large the label is at that
  // moment.
  FitPreview(picture, fitted, MakeRect(0, 0, label->width(), label->height()));
  label->setPixmap(Pixmap(fitted));
}

// A choice list with its count and the chosen entry's picture: the cell shape, the
// cell pattern.
QGroupBox* ChoiceGroup(QWidget* parent, const QString& title, const char* listName,
                       const char* countName, const char* previewName, QComboBox*& list,
                       QLabel*& count, QLabel*& preview) {
  // The list, count label and preview are returned through the reference parameters, so the
  // caller's member pointers are set here.
  auto* box = new QGroupBox(title, parent);
  auto* column = new QVBoxLayout(box);
  list = Named(new QComboBox(box), listName, title);
  count = NamedLabel(box, countName);
  preview = PreviewLabel(box, previewName, kShapePreview, kShapePreview);
  column->addWidget(list);
  column->addWidget(count);
  column->addWidget(preview, 0, Qt::AlignHCenter);
  return box;
}

}  // namespace

TCellSizePage::TCellSizePage(const TAppState& state, TWizardMode mode, bool sizeBoxes,
                             QWidget* parent)
    : QWidget(parent), state_(state), mode_(mode) {
  setObjectName("tscellsize");
  auto* grid = new QGridLayout(this);
  // Without sizeBoxes, the cell edits and their inch, cm and aspect labels stay null. Values and
  // ShowCellSize test cellWidthEdit_ to skip them.
  if (sizeBoxes) {
    auto* size = new QGroupBox("Cell Size (Pixels)", this);
    auto* sizeGrid = new QGridLayout(size);
    cellWidthEdit_ = Named(new QLineEdit(QString::number(kDefaultCellBox[0]), size), "ecw", "Cell width");
    cellHeightEdit_ = Named(new QLineEdit(QString::number(kDefaultCellBox[1]), size), "ech", "Cell height");
    cellWidthInchLabel_ = NamedLabel(size, "lbcwinch");
    cellHeightInchLabel_ = NamedLabel(size, "lbchinch");
    cellWidthCmLabel_ = NamedLabel(size, "lbcwcm");
    cellHeightCmLabel_ = NamedLabel(size, "lbchcm");
    AddSizeRow(sizeGrid, 0, "Width", cellWidthEdit_, cellWidthInchLabel_, cellWidthCmLabel_);
    AddSizeRow(sizeGrid, 1, "Height", cellHeightEdit_, cellHeightInchLabel_, cellHeightCmLabel_);
    cellAspectLabel_ = NamedLabel(size, "lbcellaspect");
    sizeGrid->addWidget(cellAspectLabel_, 2, 0, 1, 4);
    grid->addWidget(size, 0, 0, 1, 2);
    for (QLineEdit* edit : {cellWidthEdit_, cellHeightEdit_}) {
      // Every keystroke reports a change, while leaving the box or pressing Return raises
      // sizeEdited separately.
      connect(edit, &QLineEdit::textChanged, this, &TCellSizePage::valuesChanged);
      connect(edit, &QLineEdit::editingFinished, this, &TCellSizePage::sizeEdited);
    }
  }
  shapeGroup_ = ChoiceGroup(this, "Cell Shape", "cbmask", "lbmaskcount", "imgmask", shapeCombo_,
                            shapeCountLabel_, shapePreview_);
  patternGroup_ = ChoiceGroup(this, "Cell Pattern", "cbpattern", "lbpatterncount", "imgpattern",
                              patternCombo_, patternCountLabel_, patternPreview_);
  grid->addWidget(shapeGroup_, 1, 0);
  grid->addWidget(patternGroup_, 1, 1);
  cellCountLabel_ = NamedLabel(this, "lbcellcount");
  grid->addWidget(cellCountLabel_, 2, 0, 1, 2);
  // Both fill paths block these signals while clearing and adding items, then call the handler
  // once themselves.
  connect(shapeCombo_, &QComboBox::currentIndexChanged, this, &TCellSizePage::ShapeChanged);
  connect(patternCombo_, &QComboBox::currentIndexChanged, this, &TCellSizePage::PatternChanged);
}

void TCellSizePage::SetGroupTitles(const QString& shape, const QString& pattern) {
  shapeGroup_->setTitle(shape);
  patternGroup_->setTitle(pattern);
  shapeCombo_->setAccessibleName(shape);
  patternCombo_->setAccessibleName(pattern);
}

// Mask numbers run from 1 to the count. For example, a count of 3 lists the names of masks 1, 2
// and 3. A count of 0 leaves the shape list empty and the pattern list as it was.
int TCellSizePage::FillShapes() {
  const int count = ReadMaskCount(state_);
  shapeCountLabel_->setText(Q(ShapeCountLabel(count)));
  {
    // Blocks currentIndexChanged while the list is rebuilt, so ShapeChanged does not run once per
    // intermediate index.
    const QSignalBlocker block(shapeCombo_);
    shapeCombo_->clear();
    for (int m = 1; m <= count; ++m) shapeCombo_->addItem(Q(ReadMaskName(state_, m)));
  }
  if (count > 0) {
    shapeCombo_->setCurrentIndex(0);
    ShapeChanged();
  }
  return count;
}

void TCellSizePage::ShapeChanged() {
  // An empty shape list has no selected mask, so nothing is read.
  if (shapeCombo_->count() == 0) return;
  // The list index is 0-based and the mask number 1-based: index 0 is mask 1.
  const int m = shapeCombo_->currentIndex() + 1;
  ShowFitted(MaskOverviewPath(state_, m), shapePreview_);
  const int n = ReadPatternCount(state_, m);
  patternCountLabel_->setText(Q(PatternCountLabel(mode_, n)));
  {
    const QSignalBlocker block(patternCombo_);
    patternCombo_->clear();
    for (int p = 1; p <= n; ++p) patternCombo_->addItem(Q(ReadPatternName(state_, m, p)));
  }
  // With patterns, PatternChanged emits valuesChanged itself. With none, the pattern list stays
  // empty and the signal is emitted here instead.
  if (n > 0) {
    patternCombo_->setCurrentIndex(0);
    PatternChanged();
    return;
  }
  emit valuesChanged();
}

void TCellSizePage::PatternChanged() {
  // Returns when either list is empty or has no selection (index -1), so no pattern is loaded from
  // an invalid number.
  const TPatternChoice choice = Values().Pattern;
  if (!choice.ShapesListed || !choice.PatternsListed || choice.ShapeIndex < 0 ||
      choice.PatternIndex < 0)
    return;
  const int m = choice.ShapeIndex + 1, p = choice.PatternIndex + 1;
  ShowFitted(PatternOverviewPath(state_, m, p), patternPreview_);
  // pattern_ is cleared before loading, so nothing left from the previous pattern survives in it.
  pattern_ = TTSPattern{};
  LoadPattern(state_, m, p, pattern_);
  // From now on, Values hands out a pointer to pattern_.
  patternLoaded_ = true;
  emit valuesChanged();
}

TCellSizeValues TCellSizePage::Values() const {
  TCellSizeValues v;
  // The size texts are filled only when the boxes exist; otherwise they stay empty.
  if (cellWidthEdit_) {
    v.CellWidthText = S(cellWidthEdit_->text());
    v.CellHeightText = S(cellHeightEdit_->text());
  }
  v.Pattern = {shapeCombo_->currentIndex(), patternCombo_->currentIndex(), shapeCombo_->count() > 0,
               patternCombo_->count() > 0};
  v.ShapeName = S(shapeCombo_->currentText());
  v.PatternName = S(patternCombo_->currentText());
  // Points into this page, so it is valid only while the page lives and changes with the next
  // PatternChanged.
  v.Loaded = patternLoaded_ ? &pattern_ : nullptr;
  return v;
}

void TCellSizePage::ShowCellSize(const TCellSizeLabels& labels) {
  // Without the size boxes, only the cell count is shown.
  if (cellWidthEdit_) {
    cellWidthInchLabel_->setText(Q(labels.WidthInch));
    cellHeightInchLabel_->setText(Q(labels.HeightInch));
    cellWidthCmLabel_->setText(Q(labels.WidthCm));
    cellHeightCmLabel_->setText(Q(labels.HeightCm));
    cellAspectLabel_->setText(Q(labels.Aspect));
  }
  cellCountLabel_->setText(Q(labels.CellCount));
}

}  // namespace tessaro::ui
