// "Export...": the rendered mosaic as one picture file (JPEG, PNG or TIFF, by the file
// name's extension or a chosen format, whose extension the name then takes) or as a
// deep-zoom web page in a folder, with progress and Cancel. The engine's
// ExportMosaicPicture and ExportDeepZoom do the work and every refusal; the dialog runs
// them through the job runner.
#pragma once

#include <QDialog>

#include <atomic>
#include <optional>

#include "core/job_progress.h"
#include "render/mosaic_export.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TJobRunner;

class TExportDialog final : public QDialog, private IJobProgress {
  Q_OBJECT

 public:
  // The choices of the format box, in its order.
  enum TChoice { ByExtension, Jpeg, Png, Tiff, DeepZoom };

  TExportDialog(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QWidget* parent = nullptr);

  // "Export...": shows the dialog, ready for the current project.
  void Open();
  // "Browse...": the save dialog for a picture, the folder dialog for a web page.
  void Browse();
  // "Export": runs the export; the result or the refusal in a message.
  void Export();
  // "Cancel" (while running) stops the export, nothing is left under its name;
  // "Close" otherwise.
  void Cancel();

  bool Running() const { return running_; }

 signals:
  // The export has started: its step is shown.
  void exportStarted(const QString& step);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowChoice();
  // Puts the project's proposal for the chosen format into the file box, unless it
  // holds a name the person typed or chose.
  void ProposeFile();
  // A typed or chosen name whose extension names another picture format than the
  // chosen one chooses that format: name and content never disagree.
  void FollowFileSuffix();
  // The picture format of the format choice; none for "by extension" and deep zoom.
  std::optional<TExportFormat> ChosenPictureFormat() const;
  void SetRunning(bool running);

  // IJobProgress
  void SetStep(const std::string& text) override;
  void SetPercent(int percent) override;
  void ProcessMessages() override;

  TAppState& state_;
  IDialogs& dialogs_;
  TJobRunner& jobs_;
  std::atomic<bool> stop_{false};
  bool running_ = false;
  QString proposal_;  // what ProposeFile last put into the file box

  QComboBox* formatCombo_;
  QLineEdit* fileEdit_;  // the picture file, or the web page's folder
  QPushButton* browseButton_;
  QSpinBox* jpegQualitySpin_;
  QCheckBox* pngTilesCheck_;  // deep zoom only
  QLabel* exportStateLabel_;  // the running step, then the result
  QProgressBar* exportBar_;
  QPushButton* exportButton_;
  QPushButton* cancelButton_;  // "Cancel" while running, "Close" otherwise
  QWidget* settings_;          // everything a running export must not change
};

}  // namespace tessaro::ui
