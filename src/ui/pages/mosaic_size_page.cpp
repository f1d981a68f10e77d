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
constexpr int kPagePreviewWidth = 240, kPagePreviewHeight = 180;
}  // namespace

TMosaicSizePage::TMosaicSizePage(TSizePanel panel, QWidget* parent)
    : QWidget(parent), panel_(panel) {
  setObjectName("tsmosaicsize");
  auto* grid = new QGridLayout(this);
  auto* form = new QFormLayout;
  cbpsi = Named(new QComboBox(this), "cbpsi", "Paper Size");
  for (const TPaperRow& row : PaperRows(panel_)) cbpsi->addItem(row.Text);
  cbpsi->setCurrentIndex(DefaultPaperRow(panel_));
  form->addRow("Paper Size", cbpsi);
  auto* custom = new QHBoxLayout;
  const TCustomSizeDefault customDefault = DefaultCustomSize(panel_);
  epwi = Named(new QLineEdit(customDefault.Width, this), "epwi", "Custom width");
  ephi = Named(new QLineEdit(customDefault.Height, this), "ephi", "Custom height");
  cbinchmm = Named(new QComboBox(this), "cbinchmm", "Unit");
  for (const char* unit : kUnitRows) cbinchmm->addItem(unit);
  cbinchmm->setCurrentIndex(customDefault.Unit);
  custom->addWidget(epwi);
  custom->addWidget(new QLabel("x", this));
  custom->addWidget(ephi);
  custom->addWidget(cbinchmm);
  form->addRow(CustomLimitCaption(panel_), custom);
  cbppi = Named(new QComboBox(this), "cbppi", "Resolution");
  for (const TResolutionRow& row : ResolutionRows(panel_)) cbppi->addItem(row.Text);
  cbppi->setCurrentIndex(DefaultResolutionRow(panel_));
  form->addRow("Resolution", cbppi);
  auto* orientation = new QHBoxLayout;
  rblandscape = Named(new QRadioButton(kOrientationRows[0], this), "rblandscape", kOrientationRows[0]);
  rbportrait = Named(new QRadioButton(kOrientationRows[1], this), "rbportrait", kOrientationRows[1]);
  rblandscape->setChecked(true);
  orientation->addWidget(rblandscape);
  orientation->addWidget(rbportrait);
  form->addRow("Orientation", orientation);
  cbmainuse = Named(new QComboBox(this), "cbmainuse", "Main image use");
  for (const char* use : kMainImageUseRows) cbmainuse->addItem(use);
  form->addRow("Main Image", cbmainuse);
  lbmosaicsize = NamedLabel(this, "lbmosaicsize");
  form->addRow("Mosaic Size", lbmosaicsize);
  grid->addLayout(form, 0, 0);
  imgpage = PreviewLabel(this, "imgpage", kPagePreviewWidth, kPagePreviewHeight);
  grid->addWidget(imgpage, 0, 1, Qt::AlignTop);
  grid->setRowStretch(1, 1);

  for (QComboBox* list : {cbpsi, cbppi, cbinchmm, cbmainuse})
    connect(list, &QComboBox::currentIndexChanged, this, &TMosaicSizePage::valuesChanged);
  for (QLineEdit* edit : {epwi, ephi})
    connect(edit, &QLineEdit::editingFinished, this, &TMosaicSizePage::valuesChanged);
  connect(rblandscape, &QRadioButton::toggled, this, &TMosaicSizePage::valuesChanged);
}

TMosaicSizeInput TMosaicSizePage::Values() const {
  TMosaicSizeInput in;
  in.Panel = panel_;
  in.PaperIndex = cbpsi->currentIndex();
  in.PaperText = S(cbpsi->currentText());
  in.ResolutionIndex = cbppi->currentIndex();
  in.ResolutionText = S(cbppi->currentText());
  in.CustomWidthText = S(epwi->text());
  in.CustomHeightText = S(ephi->text());
  in.Unit = TSizeUnit(cbinchmm->currentIndex() == 1 ? suCm : suInch);
  in.Portrait = rbportrait->isChecked();
  in.MainImageUse = TMainImageUse(std::max(0, cbmainuse->currentIndex()));
  in.PreviewWidth = imgpage->width();
  in.PreviewHeight = imgpage->height();
  return in;
}

void TMosaicSizePage::ShowResult(const TMosaicSizeResult& r, const TBitmap32& pagePreview) {
  // Written back without a signal: the limits the calculator applied are not a change
  // of the user's.
  for (auto [edit, text] : {std::pair{epwi, &r.CustomWidthText}, std::pair{ephi, &r.CustomHeightText}}) {
    const QSignalBlocker block(edit);
    edit->setText(Q(*text));
  }
  for (QWidget* w : std::initializer_list<QWidget*>{epwi, ephi, cbinchmm})
    w->setEnabled(r.CustomEnabled);
  if (r.Status != TSizeStatus::Done) return;
  lbmosaicsize->setText(Q(r.SizeLabel));
  imgpage->setPixmap(Pixmap(pagePreview));
}

QString TMosaicSizePage::SizeLine() const { return lbmosaicsize->text(); }

}  // namespace tessaro::ui
