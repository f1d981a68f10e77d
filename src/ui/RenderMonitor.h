// The render monitor: shows a job's step, detail, progress and log, answers its
// questions with message boxes, and starts requested jobs from its one-second timer.
//
// A job is requested (RequestJob) by setting JobRequested and enabling Timer1; the
// next tick hands the job to the user-interface thread as one queued call, which runs
// the whole job there. The job keeps the windows alive through ProcessMessages; while
// it runs, JobRunning() is true and jobRunningChanged tells the windows, which
// disable every command that would change the project, its cells or OutputBitmap.
#pragma once

#include <QDialog>

#include <string>

#include "core/job_progress.h"
#include "render/ootsrender.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;

// What a requested job does: resume the current project from its StageFlags (after
// Load, Open Project, a new project) or draw all its pages again (scale zooming).
enum class TJobKind { None, Resume, RedrawAll };

class Tfrendermonitor final : public QDialog, public IJobProgress {
  Q_OBJECT

 public:
  Tfrendermonitor(TAppState& state, IDialogs& dialogs, QWidget* parent = nullptr);

  // Sets JobRequested and enables Timer1. A request made while a job runs waits for it.
  void RequestJob(TJobKind kind);
  TJobKind JobRequested() const { return requested_; }
  bool JobRunning() const { return running_; }
  // How the last job ended (a refusal before the start has FailedStep "Start").
  const TRenderJobResult& LastResult() const { return lastResult_; }

  // "draw a single page from all pages": shows the monitor and draws page (col, row)
  // now. Returns false when it was refused or failed (the reason is in the log).
  bool DrawSinglePage(int col, int row);

  // The program is closing during a job: the job ends at its next message pump with
  // the files of its last finished step on disk, so the project resumes from there.
  void AbandonJob() { abandoning_ = true; }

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
  void Pause(int milliseconds) override;

 signals:
  void jobRunningChanged(bool running);
  void jobFinished();
  void stepChanged(const QString& step);
  void refreshViewRequested();
  void scrollRangesRequested(int width, int height);
  void overviewRequested();

 private:
  void Tick();
  void RunJob(TJobKind kind);
  void SetRunning(bool running);
  void ShowRefusal(const std::string& error);

  TAppState& state_;
  IDialogs& dialogs_;
  TJobKind requested_ = TJobKind::None;
  bool running_ = false;
  bool abandoning_ = false;
  TRenderJobResult lastResult_;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* lbjob;
  QLabel* lbinfo;
  QProgressBar* pbar;
  QPlainTextEdit* rendermemo;
  QListWidget* RenderCellImgList;
  QPlainTextEdit* memostat;
  QPushButton* btclose;
  QTimer* Timer1;
};

}  // namespace tessaro::ui
