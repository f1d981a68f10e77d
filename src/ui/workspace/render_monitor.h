// The render monitor: shows a job's step, detail, progress and log, and answers its
// questions with message boxes. The job runner (ui/widgets/job_runner.h) queues and
// runs the jobs and reports here; the monitor starts nothing itself.
#pragma once

#include <QDialog>

#include <string>

#include "core/job_progress.h"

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

class TRenderMonitor final : public QDialog, public IJobProgress {
  Q_OBJECT

 public:
  TRenderMonitor(TAppState& state, IDialogs& dialogs, QWidget* parent = nullptr);

  // IJobProgress
  void SetStep(const std::string& text) override;
  void SetDetail(const std::string& text) override;
  void SetPercent(int percent) override;
  void Log(const std::string& line) override;
  void ProcessMessages() override;
  bool Ask(const std::string& text, const std::string& caption) override;
  void Message(const std::string& text, const std::string& caption) override;
  void RefreshView() override;
  void SetScrollRanges(int width, int height) override;
  void ShowOverview() override;
  void OpenFolder(const std::string& folder) override;
  void BeginJob() override;
  void ShowDone() override;
  // Says the job failed, where and why, on the monitor and in an error box; the bar
  // shows where the step stopped, never a full bar.
  void ShowFailure(const std::string& step, const std::string& error) override;

 signals:
  void stepChanged(const QString& step);
  void refreshViewRequested();
  void scrollRangesRequested(int width, int height);
  void overviewRequested();

 private:
  TAppState& state_;
  IDialogs& dialogs_;

  QLabel* projectCount_;  // "Finished Mosaic Projects   1 of  1"
  QLabel* stepCaption_;   // "Current Step: "
  QLabel* lbjob;
  QLabel* lbinfo;
  QProgressBar* pbar;
  QPlainTextEdit* rendermemo;
  QListWidget* RenderCellImgList;
  QPlainTextEdit* memostat;
  QPushButton* btclose;
};

}  // namespace tessaro::ui
