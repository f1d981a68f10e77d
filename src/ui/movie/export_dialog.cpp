#include "ui/movie/export_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>
#include <optional>

#include "library/app_state.h"
#include "render/mosaic_export.h"
#include "render/project_api.h"
#include "render/write_failure.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/user_settings.h"
#include "ui/widgets/form_rows.h"
#include "ui/widgets/job_runner.h"

namespace tessaro::ui {

namespace {

const QString kPictureFilter = QStringLiteral(
    "Pictures (*.jpg *.jpeg *.png *.tif *.tiff);;JPEG (*.jpg *.jpeg);;PNG (*.png);;"
    "TIFF (*.tif *.tiff)");

}  // namespace

TExportDialog::TExportDialog(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                             QWidget* parent)
    : QDialog(parent), state_(state), dialogs_(dialogs), jobs_(jobs) {
  setObjectName("fexport");
  setWindowTitle("Export Mosaic");
  setMinimumWidth(460);
  auto* column = new QVBoxLayout(this);
  settings_ = new QWidget(this);
  auto* form = new QFormLayout(settings_);
  form->setContentsMargins(0, 0, 0, 0);

  cbformat = AddRow(form, "Format:", Named(new QComboBox(settings_), "cbformat"));
  cbformat->addItems({"By the file name's extension", "JPEG picture", "PNG picture",
                      "TIFF picture", "Deep-zoom web page (a folder)"});
  auto* fileRow = new QHBoxLayout;
  efile = Named(new QLineEdit(settings_), "efile", "File:");
  btbrowse = Button(settings_, "btbrowse", "Browse...");
  fileRow->addWidget(efile, 1);
  fileRow->addWidget(btbrowse);
  AddRow(form, "File:", fileRow);
  squality = AddRow(form, "JPEG quality:", Spin(settings_, "squality", "JPEG quality:", 1, 100,
                                                TExportSettings().JpegQuality));
  cbpngtiles = Check(settings_, "cbpngtiles", "Lossless tiles (PNG)", TDeepZoomSettings().PngTiles);
  form->addRow(cbpngtiles);
  column->addWidget(settings_);

  lexportstep = NamedLabel(this, "lexportstep");
  lexportstep->setAccessibleName("Export state");
  lexportstep->setWordWrap(true);
  column->addWidget(lexportstep);
  pbexport = Named(new QProgressBar(this), "pbexport", "Export progress");
  pbexport->setRange(0, 100);
  pbexport->setValue(0);
  column->addWidget(pbexport);

  auto* buttons = new QHBoxLayout;
  btexport = Button(this, "btexport", "Export");
  btcancel = Button(this, "btcancel", "Cancel");
  buttons->addStretch(1);
  buttons->addWidget(btexport);
  buttons->addWidget(btcancel);
  column->addLayout(buttons);
  btexport->setDefault(true);

  connect(cbformat, &QComboBox::currentIndexChanged, this, &TExportDialog::ProposeFile);
  connect(cbformat, &QComboBox::currentIndexChanged, this, &TExportDialog::ShowChoice);
  connect(cbpngtiles, &QCheckBox::toggled, this, &TExportDialog::ShowChoice);
  connect(efile, &QLineEdit::textChanged, this, &TExportDialog::ShowChoice);
  connect(efile, &QLineEdit::textEdited, this, &TExportDialog::FollowFileSuffix);
  connect(btbrowse, &QPushButton::clicked, this, &TExportDialog::Browse);
  connect(btexport, &QPushButton::clicked, this, &TExportDialog::Export);
  connect(btcancel, &QPushButton::clicked, this, &TExportDialog::Cancel);
  ShowChoice();
  SetRunning(false);
}

void TExportDialog::Open() {
  lexportstep->clear();
  pbexport->setValue(0);
  ProposeFile();
  show();
  raise();
  activateWindow();
}

void TExportDialog::ShowChoice() {
  const int choice = cbformat->currentIndex();
  const bool deepZoom = choice == DeepZoom;
  cbpngtiles->setVisible(deepZoom);
  // The quality counts only where JPEG is written: a JPEG choice or name, or JPEG tiles.
  const bool jpegByName = choice == ByExtension &&
                          ExportFormatOf(S(efile->text().trimmed())) == TExportFormat::Jpeg;
  squality->setEnabled(choice == Jpeg || jpegByName || (deepZoom && !cbpngtiles->isChecked()));
  efile->setPlaceholderText(deepZoom ? "the folder of the web page" : "mosaic.jpg, .png or .tif");
}

std::optional<TExportFormat> TExportDialog::ChosenPictureFormat() const {
  switch (cbformat->currentIndex()) {
    case Jpeg: return TExportFormat::Jpeg;
    case Png: return TExportFormat::Png;
    case Tiff: return TExportFormat::Tiff;
    default: return std::nullopt;
  }
}

void TExportDialog::ProposeFile() {
  const int choice = cbformat->currentIndex();
  const std::optional<TExportFormat> chosen = ChosenPictureFormat();
  const std::optional<TExportFormat> picture =
      choice == DeepZoom ? std::nullopt : chosen ? chosen : TExportFormat::Jpeg;
  const QString proposal = Q(ExportFileProposal(state_.CurrentProject, picture).string());
  if (efile->text().isEmpty() || efile->text() == proposal_) {
    efile->setText(proposal);
  } else if (chosen) {
    // The person's own name keeps its name and takes the chosen format's extension.
    efile->setText(Q(WithExportSuffix(S(efile->text().trimmed()), *chosen).string()));
  }
  proposal_ = proposal;
}

void TExportDialog::FollowFileSuffix() {
  const std::optional<TExportFormat> chosen = ChosenPictureFormat();
  const std::optional<TExportFormat> named = ExportFormatOf(S(efile->text().trimmed()));
  if (!chosen || !named || named == chosen) return;
  cbformat->setCurrentIndex(*named == TExportFormat::Jpeg ? Jpeg
                            : *named == TExportFormat::Png ? Png
                                                           : Tiff);
}

void TExportDialog::Browse() {
  // The name proposed, untouched, is offered in the folder exports went to last.
  const QFileInfo proposed(efile->text());
  const QString start =
      efile->text().isEmpty() ? LastFolder(TFolderKind::Exports, Q(state_.CurrentProject.Projectpath))
      : efile->text() == proposal_
          ? LastFolder(TFolderKind::Exports, proposed.absolutePath()) + "/" + proposed.fileName()
          : efile->text();
  const QString chosen = cbformat->currentIndex() == DeepZoom
                             ? dialogs_.Folder(this, "dirdlg", start)
                             : dialogs_.SaveFile(this, "svexport", start, kPictureFilter);
  if (chosen.isEmpty()) return;
  RememberFolder(TFolderKind::Exports, chosen);
  efile->setText(chosen);
  FollowFileSuffix();
}

void TExportDialog::SetRunning(bool running) {
  running_ = running;
  settings_->setEnabled(!running);
  btexport->setEnabled(!running);
  // The same button stops a running export and closes the dialog otherwise.
  btcancel->setText(running ? "Cancel" : "Close");
  btcancel->setAccessibleName(btcancel->text());
}

void TExportDialog::Export() {
  std::filesystem::path target = S(efile->text().trimmed());
  // A name without a picture extension ("mosaic") takes the chosen format's.
  if (const std::optional<TExportFormat> chosen = ChosenPictureFormat(); chosen && !target.empty()) {
    target = WithExportSuffix(target, *chosen);
    efile->setText(Q(target.string()));
  }
  if (target.empty()) {
    // The state line would otherwise still tell of the last export.
    const QString refusal = "Choose the file (or, for a web page, the folder) to export to.";
    lexportstep->setText(refusal);
    pbexport->setValue(0);
    dialogs_.Message(this, refusal, "Caution");
    return;
  }
  const int choice = cbformat->currentIndex();
  stop_ = false;
  jobs_.RunWindowJob("The export", stop_, dialogs_, this, [&] {
    SetRunning(true);
    pbexport->setValue(0);
    QString ending, caption = "Caution";
    try {
      TExportResult result;
      if (choice == DeepZoom) {
        TDeepZoomSettings settings;
        settings.PngTiles = cbpngtiles->isChecked();
        settings.JpegQuality = squality->value();
        result = ExportDeepZoom(state_, target, settings, *this, &stop_);
      } else {
        TExportSettings settings;
        if (choice == Jpeg) settings.Format = TExportFormat::Jpeg;
        if (choice == Png) settings.Format = TExportFormat::Png;
        if (choice == Tiff) settings.Format = TExportFormat::Tiff;
        settings.JpegQuality = squality->value();
        result = ExportMosaicPicture(state_, target, settings, *this, &stop_);
      }
      if (result.Stopped) {
        ending = "The export was cancelled; nothing was written.";
      } else {
        ending = QString("The mosaic (%1 x %2 pixels) was exported to %3")
                     .arg(result.Width)
                     .arg(result.Height)
                     .arg(Q(result.Written.string()));
        caption = "OK";
      }
    } catch (const TWriteFailureError& e) {
      ending = Q(e.what());
      caption = "Error";
    } catch (const std::exception& e) {
      ending = Q(e.what());
    }
    SetRunning(false);
    lexportstep->setText(ending);
    if (!jobs_.Abandoning()) dialogs_.Message(this, ending, caption);
  });
}

void TExportDialog::Cancel() {
  if (running_)
    stop_ = true;
  else
    hide();
}

void TExportDialog::SetStep(const std::string& text) {
  lexportstep->setText(Q(text) + "...");
  emit exportStarted(Q(text));
}

void TExportDialog::SetPercent(int percent) { pbexport->setValue(percent); }

void TExportDialog::ProcessMessages() { QCoreApplication::processEvents(); }

void TExportDialog::closeEvent(QCloseEvent* event) {
  if (running_) stop_ = true;
  QDialog::closeEvent(event);
}

}  // namespace tessaro::ui
