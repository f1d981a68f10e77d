/*
 * Lays out the export form, keeps the file name and the format choice in agreement, and runs the
 * engine's export as a job, acting itself as that job's progress sink. A format change proposes a
 * file and updates which settings count; a typed name's extension can change the format. Export
 * checks the target, then hands the job runner a lambda that calls ExportDeepZoom or
 * ExportMosaicPicture with this dialog and stop_, and shows the ending. Cancel and closing the
 * window set stop_ while running_, and ProcessMessages lets those clicks arrive mid-export.
 */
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
#include "ui/widgets/form_rows.h"
#include "ui/widgets/job_runner.h"
#include "ui/widgets/user_settings.h"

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

  // The items' order must match TChoice, since currentIndex() is compared with it throughout.
  formatCombo_ = AddRow(form, "Format:", Named(new QComboBox(settings_), "cbformat"));
  formatCombo_->addItems({"By the file name's extension", "JPEG picture", "PNG picture",
                      "TIFF picture", "Deep-zoom web page (a folder)"});
  auto* fileRow = new QHBoxLayout;
  fileEdit_ = Named(new QLineEdit(settings_), "efile", "File:");
  browseButton_ = Button(settings_, "btbrowse", "Browse...");
  fileRow->addWidget(fileEdit_, 1);
  fileRow->addWidget(browseButton_);
  AddRow(form, "File:", fileRow);
  // Its range is 1 to 100, and it starts at the engine's default picture quality.
  jpegQualitySpin_ =
      AddRow(form, "JPEG quality:",
             Spin(settings_, "squality", "JPEG quality:", 1, 100, TExportSettings().JpegQuality));
  pngTilesCheck_ =
      Check(settings_, "cbpngtiles", "Lossless tiles (PNG)", TDeepZoomSettings().PngTiles);
  form->addRow(pngTilesCheck_);
  column->addWidget(settings_);

  exportStateLabel_ = NamedLabel(this, "lexportstep");
  exportStateLabel_->setAccessibleName("Export state");
  exportStateLabel_->setWordWrap(true);
  column->addWidget(exportStateLabel_);
  exportBar_ = Named(new QProgressBar(this), "pbexport", "Export progress");
  exportBar_->setRange(0, 100);
  exportBar_->setValue(0);
  column->addWidget(exportBar_);

  auto* buttons = new QHBoxLayout;
  exportButton_ = Button(this, "btexport", "Export");
  cancelButton_ = Button(this, "btcancel", "Cancel");
  buttons->addStretch(1);
  buttons->addWidget(exportButton_);
  buttons->addWidget(cancelButton_);
  column->addLayout(buttons);
  exportButton_->setDefault(true);

  // Qt calls both slots in connection order, so ProposeFile runs first and ShowChoice sees the
  // proposed name.
  connect(formatCombo_, &QComboBox::currentIndexChanged, this, &TExportDialog::ProposeFile);
  connect(formatCombo_, &QComboBox::currentIndexChanged, this, &TExportDialog::ShowChoice);
  connect(pngTilesCheck_, &QCheckBox::toggled, this, &TExportDialog::ShowChoice);
  // textChanged also fires on setText, so a proposed name updates the quality box too.
  connect(fileEdit_, &QLineEdit::textChanged, this, &TExportDialog::ShowChoice);
  // textEdited fires only on typing, so ProposeFile's own setText never changes the format.
  connect(fileEdit_, &QLineEdit::textEdited, this, &TExportDialog::FollowFileSuffix);
  connect(browseButton_, &QPushButton::clicked, this, &TExportDialog::Browse);
  connect(exportButton_, &QPushButton::clicked, this, &TExportDialog::Export);
  connect(cancelButton_, &QPushButton::clicked, this, &TExportDialog::Cancel);
  ShowChoice();
  SetRunning(false);
}

// The project may have changed since the last opening, so the last ending is cleared and the
// proposal is made anew.
void TExportDialog::Open() {
  exportStateLabel_->clear();
  exportBar_->setValue(0);
  ProposeFile();
  show();
  raise();
  activateWindow();
}

void TExportDialog::ShowChoice() {
  const int choice = formatCombo_->currentIndex();
  const bool deepZoom = choice == DeepZoom;
  pngTilesCheck_->setVisible(deepZoom);
  // The quality counts only where JPEG is written: a JPEG choice or name, or JPEG tiles.
  const bool jpegByName = choice == ByExtension &&
                          ExportFormatOf(S(fileEdit_->text().trimmed())) == TExportFormat::Jpeg;
  // Under "by extension", a name that ExportFormatOf reads as JPEG enables the box; deep zoom with
  // PNG tiles disables it.
  jpegQualitySpin_->setEnabled(choice == Jpeg || jpegByName ||
                               (deepZoom && !pngTilesCheck_->isChecked()));
  fileEdit_->setPlaceholderText(deepZoom ? "the folder of the web page"
                                         : "mosaic.jpg, .png or .tif");
}

std::optional<TExportFormat> TExportDialog::ChosenPictureFormat() const {
  switch (formatCombo_->currentIndex()) {
    case Jpeg: return TExportFormat::Jpeg;
    case Png: return TExportFormat::Png;
    case Tiff: return TExportFormat::Tiff;
    default: return std::nullopt;
  }
}

void TExportDialog::ProposeFile() {
  const int choice = formatCombo_->currentIndex();
  const std::optional<TExportFormat> chosen = ChosenPictureFormat();
  // Without a chosen picture format the proposal is a JPEG; a web page proposes a folder.
  const std::optional<TExportFormat> proposedFormat =
      choice == DeepZoom ? std::nullopt : chosen ? chosen : TExportFormat::Jpeg;
  const QString proposal = Q(ExportFileProposal(state_.CurrentProject, proposedFormat).string());
  // The box is replaced only while it is empty or still holds the last proposal: choosing PNG over
  // JPEG swaps an untouched proposal for the PNG one. A typed name goes through WithExportSuffix
  // instead, and under by-extension or deep zoom it stays as typed.
  if (fileEdit_->text().isEmpty() || fileEdit_->text() == proposal_) {
    fileEdit_->setText(proposal);
  } else if (chosen) {
    // The person's own name keeps its name and takes the chosen format's extension.
    fileEdit_->setText(Q(WithExportSuffix(S(fileEdit_->text().trimmed()), *chosen).string()));
  }
  // Updated even when the typed name stays, so the next comparison is with the newest proposal.
  proposal_ = proposal;
}

void TExportDialog::FollowFileSuffix() {
  const std::optional<TExportFormat> chosen = ChosenPictureFormat();
  const std::optional<TExportFormat> named = ExportFormatOf(S(fileEdit_->text().trimmed()));
  // Nothing changes under by-extension or deep zoom, for an extension naming no picture format, or
  // when name and choice agree.
  if (!chosen || !named || named == chosen) return;
  // With PNG chosen, a name that ExportFormatOf reads as TIFF moves the box to TIFF, which runs
  // ProposeFile and ShowChoice again through currentIndexChanged.
  formatCombo_->setCurrentIndex(*named == TExportFormat::Jpeg ? Jpeg
                                : *named == TExportFormat::Png ? Png
                                                               : Tiff);
}

void TExportDialog::Browse() {
  // The name proposed, untouched, is offered in the folder exports went to last.
  const QFileInfo proposed(fileEdit_->text());
  // Empty box: LastFolder for exports, given the project path; untouched proposal: that folder
  // plus the proposed file name; a typed name: the name itself.
  const QString start =
      fileEdit_->text().isEmpty()
          ? LastFolder(TFolderKind::Exports, Q(state_.CurrentProject.Projectpath))
      : fileEdit_->text() == proposal_
          ? LastFolder(TFolderKind::Exports, proposed.absolutePath()) + "/" + proposed.fileName()
          : fileEdit_->text();
  const QString chosen = formatCombo_->currentIndex() == DeepZoom
                             ? dialogs_.Folder(this, "dirdlg", start)
                             : dialogs_.SaveFile(this, "svexport", start, kPictureFilter);
  // An empty answer leaves the box and the remembered folder unchanged.
  if (chosen.isEmpty()) return;
  RememberFolder(TFolderKind::Exports, chosen);
  fileEdit_->setText(chosen);
  // setText does not emit textEdited, so the suffix is followed here explicitly.
  FollowFileSuffix();
}

void TExportDialog::SetRunning(bool running) {
  running_ = running;
  settings_->setEnabled(!running);
  exportButton_->setEnabled(!running);
  // The same button stops a running export and closes the dialog otherwise.
  cancelButton_->setText(running ? "Cancel" : "Close");
  cancelButton_->setAccessibleName(cancelButton_->text());
}

void TExportDialog::Export() {
  std::filesystem::path target = S(fileEdit_->text().trimmed());
  // A name without a picture extension ("mosaic") takes the chosen format's.
  if (const std::optional<TExportFormat> chosen = ChosenPictureFormat();
      chosen && !target.empty()) {
    target = WithExportSuffix(target, *chosen);
    fileEdit_->setText(Q(target.string()));
  }
  // A name of only spaces trims to empty and is refused here.
  if (target.empty()) {
    // The state line would otherwise still tell of the last export.
    const QString refusal = "Choose the file (or, for a web page, the folder) to export to.";
    exportStateLabel_->setText(refusal);
    exportBar_->setValue(0);
    dialogs_.Message(this, refusal, "Caution");
    return;
  }
  const int choice = formatCombo_->currentIndex();
  // Cleared so that a Cancel from an earlier export cannot stop this one.
  stop_ = false;
  jobs_.RunWindowJob("The export", stop_, dialogs_, this, [&] {
    SetRunning(true);
    exportBar_->setValue(0);
    // Caution stays for a general failure; success gives OK and a write failure gives Error.
    QString ending, caption = "Caution";
    try {
      TExportResult result;
      if (choice == DeepZoom) {
        TDeepZoomSettings settings;
        settings.PngTiles = pngTilesCheck_->isChecked();
        settings.JpegQuality = jpegQualitySpin_->value();
        // The engine reports through this dialog's SetStep, SetPercent and ProcessMessages, and
        // gets stop_ to see a Cancel.
        result = ExportDeepZoom(state_, target, settings, *this, &stop_);
      } else {
        TExportSettings settings;
        if (choice == Jpeg) settings.Format = TExportFormat::Jpeg;
        if (choice == Png) settings.Format = TExportFormat::Png;
        if (choice == Tiff) settings.Format = TExportFormat::Tiff;
        settings.JpegQuality = jpegQualitySpin_->value();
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
    // Runs after either ending, so Export is enabled again and the button reads Close before the
    // message appears.
    SetRunning(false);
    exportStateLabel_->setText(ending);
    // While the program abandons its job, the ending stays in the label only.
    if (!jobs_.Abandoning()) dialogs_.Message(this, ending, caption);
  });
}

void TExportDialog::Cancel() {
  // While running, Cancel only asks the engine to stop; the job's own ending restores the buttons.
  if (running_)
    stop_ = true;
  else
    hide();
}

void TExportDialog::SetStep(const std::string& text) {
  // The label gets the step with an ellipsis, and exportStarted carries the bare step.
  exportStateLabel_->setText(Q(text) + "...");
  emit exportStarted(Q(text));
}

void TExportDialog::SetPercent(int percent) { exportBar_->setValue(percent); }

// Each call lets queued clicks, such as Cancel, run and set stop_ mid-export.
void TExportDialog::ProcessMessages() { QCoreApplication::processEvents(); }

void TExportDialog::closeEvent(QCloseEvent* event) {
  // Closing the window while running asks the export to stop, as Cancel does; the dialog still
  // closes.
  if (running_) stop_ = true;
  QDialog::closeEvent(event);
}

}  // namespace tessaro::ui
