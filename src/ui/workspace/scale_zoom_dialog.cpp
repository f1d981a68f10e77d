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

  auto* original = new QGroupBox("Original Project Size", this);
  auto* originalRow = new QHBoxLayout(original);
  originalRow->addWidget(new QLabel("Pixel Dimensions: ", original));
  lbsize1 = ValueLabel(original, "lbsize1");
  originalRow->addWidget(lbsize1, 1);
  column->addWidget(original);

  auto* resolution = new QGroupBox("Change the resolution will zoom the mosaic to a new size.", this);
  auto* resForm = new QFormLayout(resolution);
  eres = Edit(resolution, "eres", "100", "Pixels per Inch  (PPI)");
  auto* resRow = new QHBoxLayout();
  resRow->addWidget(eres);
  QPushButton* calc1 = Button(resolution, "btcalc1", "Calculate");
  resRow->addWidget(calc1);
  resRow->addStretch(1);
  resForm->addRow("Pixels per Inch  (PPI)", resRow);
  lneww = ValueLabel(resolution, "lneww");
  lnewh = ValueLabel(resolution, "lnewh");
  resForm->addRow("New Pixel Dimensions: ", lneww);
  resForm->addRow("New File Size:", lnewh);
  column->addWidget(resolution);

  auto* pages = new QGroupBox(
      "Set a page size smaller than mosaic size would split the mosaic into multiple parts.", this);
  auto* pageForm = new QFormLayout(pages);
  epgw = Edit(pages, "epgw", "1024", "Width in pixels");
  epgh = Edit(pages, "epgh", "1024", "Height in pixels");
  pageForm->addRow("Width in pixels", epgw);
  auto* heightRow = new QHBoxLayout();
  heightRow->addWidget(epgh);
  QPushButton* calc2 = Button(pages, "btcalc2", "Calculate");
  heightRow->addWidget(calc2);
  heightRow->addStretch(1);
  pageForm->addRow("Height in pixels", heightRow);
  pageCount_ = ValueLabel(pages, "Label12", "1x1 ");
  pageForm->addRow("Page Count:", pageCount_);
  column->addWidget(pages);

  auto* operation = new QGroupBox("Operation", this);
  auto* opColumn = new QVBoxLayout(operation);
  btapply = Button(operation, "btapply", "Apply New Mosaic Size and New Page Size");
  btredraw = Button(operation, "btredraw", "ReDraw All Pages");
  btdrawpage = Button(operation, "btdrawpage", "draw a single page from all pages");
  opColumn->addWidget(btapply);
  opColumn->addWidget(btredraw);
  auto* pageRow = new QHBoxLayout();
  pageRow->addWidget(btdrawpage);
  pageRow->addWidget(new QLabel("Page ID Horz", operation));
  epgx = Edit(operation, "epgx", "0", "Page ID Horz");
  epgx->setMaximumWidth(50);
  pageRow->addWidget(epgx);
  pageRow->addWidget(new QLabel("Page ID Vert", operation));
  epgy = Edit(operation, "epgy", "0", "Page ID Vert");
  epgy->setMaximumWidth(50);
  pageRow->addWidget(epgy);
  opColumn->addLayout(pageRow);
  QPushButton* cancel = Button(operation, "btcancel", "Cancel");
  opColumn->addWidget(cancel, 0, Qt::AlignRight);
  column->addWidget(operation);

  connect(calc1, &QPushButton::clicked, this, [this] { Recalculate(); });
  connect(calc2, &QPushButton::clicked, this, [this] { Recalculate(); });
  connect(eres, &QLineEdit::returnPressed, this, [this] { Recalculate(); });
  // A page size the user typed is theirs: it no longer follows the resolution.
  for (QLineEdit* box : {epgw, epgh})
    connect(box, &QLineEdit::textEdited, this, [this] { pageOffered_ = false; });
  connect(btapply, &QPushButton::clicked, this, &TScaleZoomDialog::Apply);
  connect(btredraw, &QPushButton::clicked, this, &TScaleZoomDialog::RedrawAllPages);
  connect(btdrawpage, &QPushButton::clicked, this, &TScaleZoomDialog::DrawSinglePage);
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);

  setFixedSize(sizeHint());
}

void TScaleZoomDialog::OpenFor(int resolution) {
  eres->setText(QString::number(resolution));
  OfferPageSize(resolution);
  show();
  raise();
  Recalculate();
}

std::optional<int> TScaleZoomDialog::WholeNumber(const QLineEdit* edit) {
  bool ok = false;
  const int value = edit->text().trimmed().toInt(&ok);
  if (ok) return value;
  dialogs_.Message(this, QString("'%1' is not a valid integer value").arg(edit->text()), "Error");
  return std::nullopt;
}

std::optional<TScaleZoomRequest> TScaleZoomDialog::Request() {
  const std::optional<int> res = WholeNumber(eres);
  if (!res) return std::nullopt;
  const std::optional<int> w = WholeNumber(epgw);
  if (!w) return std::nullopt;
  const std::optional<int> h = WholeNumber(epgh);
  if (!h) return std::nullopt;
  return TScaleZoomRequest{*res, *w, *h};
}

void TScaleZoomDialog::OfferPageSize(int resolution) {
  const TScaleZoomRequest offer = ZoomRequestFor(state_.CurrentProject, resolution);
  offeredWidth_ = QString::number(offer.PageWidth);
  offeredHeight_ = QString::number(offer.PageHeight);
  epgw->setText(offeredWidth_);
  epgh->setText(offeredHeight_);
  pageOffered_ = true;
}

std::optional<TScaleZoom> TScaleZoomDialog::Recalculate() {
  if (pageOffered_ && epgw->text() == offeredWidth_ && epgh->text() == offeredHeight_) {
    bool ok = false;
    const int res = eres->text().trimmed().toInt(&ok);
    if (ok) OfferPageSize(res);
  }
  const std::optional<TScaleZoomRequest> request = Request();
  if (!request) return std::nullopt;
  const TtsProject07& p = state_.CurrentProject;
  lbsize1->setText(QString("Width:%1Height:%2").arg(p.MosaicWidth).arg(p.MosaicHeight));
  try {
    const TScaleZoom zoom = RecalculateScaleZoom(p, *request);
    if (zoom.Capped) {
      dialogs_.Message(this, "The highest resolution is 300 dpi", "Caution");
      eres->setText(QString::number(kMaxZoomResolution));
    }
    lneww->setText(QString("%1 x %2").arg(zoom.NewWidth).arg(zoom.NewHeight));
    lnewh->setText(Q(ZoomFileSizeText(zoom)));
    pageCount_->setText(Q(PageCountText(zoom.Pages)));
    return zoom;
  } catch (const std::exception& e) {
    dialogs_.Message(this, Q(e.what()), "Caution");
    return std::nullopt;
  }
}

bool TScaleZoomDialog::RefuseDuringJob() { return jobs_.RefuseWhileRunning(dialogs_, this); }

void TScaleZoomDialog::Apply() {
  if (RefuseDuringJob()) return;
  if (!Recalculate()) return;
  const std::optional<TScaleZoomRequest> request = Request();
  if (!request) return;
  try {
    const TScaleZoom zoom = ApplyScaleZoom(state_.CurrentProject, *request);
    dialogs_.Message(this, Q(ZoomAppliedText(zoom)), "Zoom");
    const TtsProject07& p = state_.CurrentProject;
    if (!p.Projectpath.empty()) {
      const auto stale = PageFilesOutsideLayout(p.Projectpath, zoom.Pages);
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
  const std::optional<int> col = WholeNumber(epgx);
  if (!col) return;
  const std::optional<int> row = WholeNumber(epgy);
  if (!row) return;
  jobs_.DrawSinglePage(*col, *row);
}

void TScaleZoomDialog::UpdateActions(bool idle) {
  btapply->setEnabled(idle);
  btredraw->setEnabled(idle);
  btdrawpage->setEnabled(idle);
}

}  // namespace tessaro::ui
