// The render monitor: shows a job's step, detail, progress and log, as the job runner
// (ui/widgets/job_runner.h) relays them. The runner queues and runs the jobs and asks
// their questions; the monitor only shows, and starts nothing itself.
#pragma once

#include <QDialog>


class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TJobRunner;

class TRenderMonitor final : public QDialog {
  Q_OBJECT

 public:
  TRenderMonitor(TAppState& state, IDialogs& dialogs, QWidget* parent = nullptr);

  // Shows the jobs of runner from now on.
  void Follow(const TJobRunner& runner);

  void SetStep(const QString& text);
  void SetDetail(const QString& text);
  void SetPercent(int percent);
  void Log(const QString& line);
  // Shown, cleared of the previous job, "Done" hidden.
  void BeginJob();
  void ShowDone();
  // Says the job failed, where and why, on the monitor and in an error box; the bar
  // shows where the step stopped, never a full bar.
  void ShowFailure(const QString& step, const QString& error);

 signals:
  void stepChanged(const QString& step);

 private:
  TAppState& state_;
  IDialogs& dialogs_;

  QLabel* projectCount_;  // "Finished Mosaic Projects   1 of  1"
  QLabel* stepCaption_;   // "Current Step: "
  QLabel* stepLabel_;     // lbjob
  QLabel* detailLabel_;   // lbinfo
  QProgressBar* progressBar_;
  QPlainTextEdit* logMemo_;
  QListWidget* cellPictureList_;  // RenderCellImgList
  QPlainTextEdit* statisticsMemo_;  // memostat
  QPushButton* doneButton_;         // btclose
};

}  // namespace tessaro::ui
