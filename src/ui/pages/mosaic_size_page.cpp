/*
 * Lays out the Mosaic Size page as a form beside a fixed-size page preview, seeded with the
 * panel's default paper row, custom size, unit and resolution row. Every edit of the combos, the
 * custom boxes or the orientation ends in the single valuesChanged signal. The owner then calls
 * Values to build the calculator's input and ShowResult to display what came back. ShowResult
 * writes the custom boxes back with signals blocked, so that round trip does not emit
 * valuesChanged again.
 */
#include "ui/pages/mosaic_size_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

namespace {
// The size handed to PreviewLabel; Values reports the label's current width and height, so the
// calculator draws for whatever size the layout actually gave it.
constexpr int kPagePreviewWidth = 240, kPagePreviewHeight = 180;
}  // namespace

TMosaicSizePage::TMosaicSizePage(TSizePanel panel, QWidget* parent)
    : QWidget(parent), panel_(panel) {
  setObjectName("tsmosaicsize");
  auto* grid = new QGridLayout(this);
  auto* form = new QFormLayout;
  paperSizeCombo_ = Named(new QComboBox(this), "cbpsi", "Paper Size");
  // Combo rows follow PaperRows order, so the PaperIndex that Values reports indexes that same
  // list for this panel.
  for (const TPaperRow& row : PaperRows(panel_)) paperSizeCombo_->addItem(row.Text);
  paperSizeCombo_->setCurrentIndex(DefaultPaperRow(panel_));
  form->addRow("Paper Size", paperSizeCombo_);
  auto* custom = new QHBoxLayout;
  const TCustomSizeDefault customDefault = DefaultCustomSize(panel_);
  paperWidthEdit_ = Named(new QLineEdit(customDefault.Width, this), "epwi", "Custom width");
  paperHeightEdit_ = Named(new QLineEdit(customDefault.Height, this), "ephi", "Custom height");
  unitCombo_ = Named(new QComboBox(this), "cbinchmm", "Unit");
  for (const char* unit : kUnitRows) unitCombo_->addItem(unit);
  unitCombo_->setCurrentIndex(customDefault.Unit);
  custom->addWidget(paperWidthEdit_);
  custom->addWidget(new QLabel("x", this));
  custom->addWidget(paperHeightEdit_);
  custom->addWidget(unitCombo_);
  // The custom size row's caption is chosen per panel by CustomLimitCaption.
  form->addRow(CustomLimitCaption(panel_), custom);
  resolutionCombo_ = Named(new QComboBox(this), "cbppi", "Resolution");
  for (const TResolutionRow& row : ResolutionRows(panel_)) resolutionCombo_->addItem(row.Text);
  resolutionCombo_->setCurrentIndex(DefaultResolutionRow(panel_));
  form->addRow("Resolution", resolutionCombo_);
  auto* orientation = new QHBoxLayout;
  landscapeRadio_ = Named(new QRadioButton(kOrientationRows[0], this), "rblandscape", kOrientationRows[0]);
  portraitRadio_ = Named(new QRadioButton(kOrientationRows[1], this), "rbportrait", kOrientationRows[1]);
  // Landscape is ticked at start; both radios have this page as parent, so Qt's auto-exclusivity
  // keeps exactly one of them checked.
  landscapeRadio_->setChecked(true);
  orientation->addWidget(landscapeRadio_);
  orientation->addWidget(portraitRadio_);
  form->addRow("Orientation", orientation);
  mainImageUseCombo_ = Named(new QComboBox(this), "cbmainuse", "Main image use");
  for (const char* use : kMainImageUseRows) mainImageUseCombo_->addItem(use);
  form->addRow("Main Image", mainImageUseCombo_);
  mosaicSizeLabel_ = NamedLabel(this, "lbmosaicsize");
  form->addRow("Mosaic Size", mosaicSizeLabel_);
  grid->addLayout(form, 0, 0);
  pagePreview_ = PreviewLabel(this, "imgpage", kPagePreviewWidth, kPagePreviewHeight);
  grid->addWidget(pagePreview_, 0, 1, Qt::AlignTop);
  // Row 1 takes all spare height, which keeps the form and the preview at the top of the page.
  grid->setRowStretch(1, 1);

  // Combos signal on every index change, including ones set in code; the line edits signal only on
  // editingFinished, so typing a width does not recompute on each keystroke.
  for (QComboBox* list : {paperSizeCombo_, resolutionCombo_, unitCombo_, mainImageUseCombo_})
    connect(list, &QComboBox::currentIndexChanged, this, &TMosaicSizePage::valuesChanged);
  for (QLineEdit* edit : {paperWidthEdit_, paperHeightEdit_})
    connect(edit, &QLineEdit::editingFinished, this, &TMosaicSizePage::valuesChanged);
  // Only landscape is connected: toggled fires on both ticking and unticking, so one switch of the
  // pair emits once, where connecting portrait too would emit twice.
  connect(landscapeRadio_, &QRadioButton::toggled, this, &TMosaicSizePage::valuesChanged);
}

TMosaicSizeInput TMosaicSizePage::Values() const {
  TMosaicSizeInput in;
  in.Panel = panel_;
  in.PaperIndex = paperSizeCombo_->currentIndex();
  in.PaperText = S(paperSizeCombo_->currentText());
  in.ResolutionIndex = resolutionCombo_->currentIndex();
  in.ResolutionText = S(resolutionCombo_->currentText());
  in.CustomWidthText = S(paperWidthEdit_->text());
  in.CustomHeightText = S(paperHeightEdit_->text());
  // The unit combo's index stands for the unit: index 1 maps to suCm, and anything else, including
  // -1 for no selection, maps to suInch.
  in.Unit = TSizeUnit(unitCombo_->currentIndex() == 1 ? suCm : suInch);
  in.Portrait = portraitRadio_->isChecked();
  // std::max turns the -1 of an empty combo into 0, so no negative value is cast to TMainImageUse.
  in.MainImageUse = TMainImageUse(std::max(0, mainImageUseCombo_->currentIndex()));
  in.PreviewWidth = pagePreview_->width();
  in.PreviewHeight = pagePreview_->height();
  return in;
}

void TMosaicSizePage::ShowResult(const TMosaicSizeResult& r, const TBitmap32& pagePreview) {
  // Written back without a signal: the limits the calculator applied are not a change
  // of the user's.
  for (auto [edit, text] : {std::pair{paperWidthEdit_, &r.CustomWidthText}, std::pair{paperHeightEdit_, &r.CustomHeightText}}) {
    const QSignalBlocker block(edit);
    edit->setText(Q(*text));
  }
  // The enabled state follows every result, including a failed one.
  for (QWidget* w : std::initializer_list<QWidget*>{paperWidthEdit_, paperHeightEdit_, unitCombo_})
    w->setEnabled(r.CustomEnabled);
  // On any status but Done the size line and the preview keep their previous contents, so SizeLine
  // still returns the last computed size.
  if (r.Status != TSizeStatus::Done) return;
  mosaicSizeLabel_->setText(Q(r.SizeLabel));
  pagePreview_->setPixmap(Pixmap(pagePreview));
}

QString TMosaicSizePage::SizeLine() const { return mosaicSizeLabel_->text(); }

}  // namespace tessaro::ui
