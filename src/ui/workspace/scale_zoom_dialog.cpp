/*
 * Changes the current project's mosaic resolution and page size, and starts redraw jobs. The
 * resolution and page-size edits feed Request. Recalculate fills the size, file-size and
 * page-count labels from RecalculateScaleZoom. Apply commits through ApplyScaleZoom, then offers
 * to remove page files outside the new layout. The page size follows the resolution, through
 * OfferPageSize, until the user types in it (pageOffered_). While the runner reports a running job
 * the three operation buttons are disabled, and each operation also asks RefuseDuringJob.
 */
#include "ui/workspace/scale_zoom_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "library/app_state.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/job_runner.h"

namespace tessaro::ui {

namespace {

// Edits get their label as accessible name, since the form label is a separate widget.
QLineEdit* Edit(QWidget* parent, const char* name, const QString& text, const QString& label) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setAccessibleName(label);
  edit->setMaximumWidth(90);
  return edit;
}

QLabel* ValueLabel(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

TScaleZoomDialog::TScaleZoomDialog(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                                   QWidget* parent)
    : QDialog(parent), state_(state), dialogs_(dialogs), jobs_(jobs) {
  // The pages are the running job's: no zooming, no drawing.
  connect(&jobs_, &TJobRunner::jobRunningChanged, this, [this] { UpdateActions(!jobs_.JobRunning()); });
  setObjectName("Fresize");
  setWindowTitle("Scale Zooming");

  auto* column = new QVBoxLayout(this);

  auto* originalGroup = new QGroupBox("Original Project Size", this);
  auto* originalRow = new QHBoxLayout(originalGroup);
  originalRow->addWidget(new QLabel("Pixel Dimensions: ", originalGroup));
  projectSizeLabel_ = ValueLabel(originalGroup, "lbsize1");
  originalRow->addWidget(projectSizeLabel_, 1);
  column->addWidget(originalGroup);

  auto* resolutionGroup =
      new QGroupBox("Change the resolution will zoom the mosaic to a new size.", this);
  auto* resolutionForm = new QFormLayout(resolutionGroup);
  resolutionEdit_ = Edit(resolutionGroup, "eres", "100", "Pixels per Inch  (PPI)");
  auto* resolutionRow = new QHBoxLayout();
  resolutionRow->addWidget(resolutionEdit_);
  QPushButton* resolutionCalculateButton = Button(resolutionGroup, "btcalc1", "Calculate");
  resolutionRow->addWidget(resolutionCalculateButton);
  resolutionRow->addStretch(1);
  resolutionForm->addRow("Pixels per Inch  (PPI)", resolutionRow);
  newSizeLabel_ = ValueLabel(resolutionGroup, "lneww");
  newFileSizeLabel_ = ValueLabel(resolutionGroup, "lnewh");
  resolutionForm->addRow("New Pixel Dimensions: ", newSizeLabel_);
  resolutionForm->addRow("New File Size:", newFileSizeLabel_);
  column->addWidget(resolutionGroup);

  auto* pageGroup = new QGroupBox(
      "Set a page size smaller than mosaic size would split the mosaic into multiple parts.", this);
  auto* pageForm = new QFormLayout(pageGroup);
  pageWidthEdit_ = Edit(pageGroup, "epgw", "1024", "Width in pixels");
  pageHeightEdit_ = Edit(pageGroup, "epgh", "1024", "Height in pixels");
  pageForm->addRow("Width in pixels", pageWidthEdit_);
  auto* heightRow = new QHBoxLayout();
  heightRow->addWidget(pageHeightEdit_);
  QPushButton* pageSizeCalculateButton = Button(pageGroup, "btcalc2", "Calculate");
  heightRow->addWidget(pageSizeCalculateButton);
  heightRow->addStretch(1);
  pageForm->addRow("Height in pixels", heightRow);
  // Shown until the first Recalculate replaces it.
  pageCountLabel_ = ValueLabel(pageGroup, "Label12", "1x1 ");
  pageForm->addRow("Page Count:", pageCountLabel_);
  column->addWidget(pageGroup);

  auto* operationGroup = new QGroupBox("Operation", this);
  auto* operationColumn = new QVBoxLayout(operationGroup);
  applyButton_ = Button(operationGroup, "btapply", "Apply New Mosaic Size and New Page Size");
  redrawAllButton_ = Button(operationGroup, "btredraw", "ReDraw All Pages");
  drawPageButton_ = Button(operationGroup, "btdrawpage", "draw a single page from all pages");
  operationColumn->addWidget(applyButton_);
  operationColumn->addWidget(redrawAllButton_);
  auto* pageRow = new QHBoxLayout();
  pageRow->addWidget(drawPageButton_);
  pageRow->addWidget(new QLabel("Page ID Horz", operationGroup));
  pageColumnEdit_ = Edit(operationGroup, "epgx", "0", "Page ID Horz");
  pageColumnEdit_->setMaximumWidth(50);
  pageRow->addWidget(pageColumnEdit_);
  pageRow->addWidget(new QLabel("Page ID Vert", operationGroup));
  pageRowEdit_ = Edit(operationGroup, "epgy", "0", "Page ID Vert");
  pageRowEdit_->setMaximumWidth(50);
  pageRow->addWidget(pageRowEdit_);
  operationColumn->addLayout(pageRow);
  QPushButton* cancelButton = Button(operationGroup, "btcancel", "Cancel");
  operationColumn->addWidget(cancelButton, 0, Qt::AlignRight);
  column->addWidget(operationGroup);

  // Both Calculate buttons do the same thing: everything is recalculated from all three edits.
  connect(resolutionCalculateButton, &QPushButton::clicked, this, [this] { Recalculate(); });
  connect(pageSizeCalculateButton, &QPushButton::clicked, this, [this] { Recalculate(); });
  connect(resolutionEdit_, &QLineEdit::returnPressed, this, [this] { Recalculate(); });
  // A page size the user typed is theirs: it no longer follows the resolution.
  for (QLineEdit* box : {pageWidthEdit_, pageHeightEdit_})
    connect(box, &QLineEdit::textEdited, this, [this] { pageOffered_ = false; });
  connect(applyButton_, &QPushButton::clicked, this, &TScaleZoomDialog::Apply);
  connect(redrawAllButton_, &QPushButton::clicked, this, &TScaleZoomDialog::RedrawAllPages);
  connect(drawPageButton_, &QPushButton::clicked, this, &TScaleZoomDialog::DrawSinglePage);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::hide);

  // Fixed at the size the finished layout asks for.
  setFixedSize(sizeHint());
}

// The resolution is set and the page size offered before Recalculate reads them.
void TScaleZoomDialog::OpenFor(int resolution) {
  resolutionEdit_->setText(QString::number(resolution));
  OfferPageSize(resolution);
  show();
  raise();
  Recalculate();
}

// Whitespace around the number is ignored: " 120 " gives 120, while "12.5" or an empty box gives
// the message (with the text as typed) and no value.
std::optional<int> TScaleZoomDialog::WholeNumber(const QLineEdit* edit) {
  bool ok = false;
  const int value = edit->text().trimmed().toInt(&ok);
  if (ok) return value;
  dialogs_.Message(this, QString("'%1' is not a valid integer value").arg(edit->text()), "Error");
  return std::nullopt;
}

// Stops at the first bad edit, so at most one message is shown.
std::optional<TScaleZoomRequest> TScaleZoomDialog::Request() {
  const std::optional<int> resolution = WholeNumber(resolutionEdit_);
  if (!resolution) return std::nullopt;
  const std::optional<int> pageWidth = WholeNumber(pageWidthEdit_);
  if (!pageWidth) return std::nullopt;
  const std::optional<int> pageHeight = WholeNumber(pageHeightEdit_);
  if (!pageHeight) return std::nullopt;
  return TScaleZoomRequest{*resolution, *pageWidth, *pageHeight};
}

void TScaleZoomDialog::OfferPageSize(int resolution) {
  // The offered texts are kept, so Recalculate can tell whether the boxes still hold them.
  const TScaleZoomRequest offer = ZoomRequestFor(state_.CurrentProject, resolution);
  offeredWidth_ = QString::number(offer.PageWidth);
  offeredHeight_ = QString::number(offer.PageHeight);
  pageWidthEdit_->setText(offeredWidth_);
  pageHeightEdit_->setText(offeredHeight_);
  pageOffered_ = true;
}

std::optional<TScaleZoom> TScaleZoomDialog::Recalculate() {
  // The offer is renewed only when the boxes still hold exactly what was offered: if 1024 was
  // offered and the resolution is changed, a new size is offered; if the user typed 800,
  // textEdited has ended the offer and 800 stays. A resolution that is not a number leaves the
  // offer, and Request reports it.
  if (pageOffered_ && pageWidthEdit_->text() == offeredWidth_ &&
      pageHeightEdit_->text() == offeredHeight_) {
    bool ok = false;
    const int resolution = resolutionEdit_->text().trimmed().toInt(&ok);
    if (ok) OfferPageSize(resolution);
  }
  const std::optional<TScaleZoomRequest> request = Request();
  if (!request) return std::nullopt;
  const TtsProject07& project = state_.CurrentProject;
  // Read from the project, so after Apply it shows the new size.
  projectSizeLabel_->setText(
      QString("Width:%1Height:%2").arg(project.MosaicWidth).arg(project.MosaicHeight));
  try {
    const TScaleZoom zoom = RecalculateScaleZoom(project, *request);
    if (zoom.Capped) {
      dialogs_.Message(this, "The highest resolution is 300 dpi", "Caution");
      // The capped resolution goes back into the edit, so Request afterwards reads that value.
      resolutionEdit_->setText(QString::number(kMaxZoomResolution));
    }
    newSizeLabel_->setText(QString("%1 x %2").arg(zoom.NewWidth).arg(zoom.NewHeight));
    newFileSizeLabel_->setText(Q(ZoomFileSizeText(zoom)));
    pageCountLabel_->setText(Q(PageCountText(zoom.Pages)));
    return zoom;
  } catch (const std::exception& e) {
    dialogs_.Message(this, Q(e.what()), "Caution");
    return std::nullopt;
  }
}

bool TScaleZoomDialog::RefuseDuringJob() { return jobs_.RefuseWhileRunning(dialogs_, this); }

void TScaleZoomDialog::Apply() {
  if (RefuseDuringJob()) return;
  // Recalculate first stops on bad input or a failed calculation and writes any capped resolution
  // back; Request then reads the edits again, so the capped value is the one applied.
  if (!Recalculate()) return;
  const std::optional<TScaleZoomRequest> request = Request();
  if (!request) return;
  try {
    const TScaleZoom zoom = ApplyScaleZoom(state_.CurrentProject, *request);
    dialogs_.Message(this, Q(ZoomAppliedText(zoom)), "Zoom");
    const TtsProject07& project = state_.CurrentProject;
    // Page files can only be looked for in a project that has a folder; they are removed only
    // after a yes.
    if (!project.Projectpath.empty()) {
      const auto stale = PageFilesOutsideLayout(project.Projectpath, zoom.Pages);
      if (!stale.empty() && dialogs_.AskYesNo(this, Q(StalePageFilesQuestion(stale)), "Confirm"))
        RemovePageFiles(stale);
    }
  } catch (const std::exception& e) {
    dialogs_.Message(this, Q(e.what()), "Caution");
  }
  // The project now has the new size: "Original Project Size" and the sizes follow.
  Recalculate();
}

void TScaleZoomDialog::RedrawAllPages() {
  if (RefuseDuringJob()) return;
  jobs_.RequestJob(TJobKind::RedrawAll);
}

void TScaleZoomDialog::DrawSinglePage() {
  if (RefuseDuringJob()) return;
  // The column is checked before the row; a bad column stops before the row is read.
  const std::optional<int> column = WholeNumber(pageColumnEdit_);
  if (!column) return;
  const std::optional<int> row = WholeNumber(pageRowEdit_);
  if (!row) return;
  jobs_.DrawSinglePage(*column, *row);
}

void TScaleZoomDialog::UpdateActions(bool idle) {
  applyButton_->setEnabled(idle);
  redrawAllButton_->setEnabled(idle);
  drawPageButton_->setEnabled(idle);
}

}  // namespace tessaro::ui
