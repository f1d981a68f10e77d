// The render jobs of the desktop program: one queue of one request, one job at a time,
// and the one answer to "is a job running?" that every window asks before it changes
// the project, its cells or OutputBitmap.
//
// A request (RequestJob) starts on the next tick of Timer1. The job runs on a worker
// thread of the runner, so the windows stay responsive and readable by a screen reader
// while it works. The runner is the one relay between a job and the windows: what the
// job reports becomes a signal on the window thread, in the order it was said (step,
// detail, percent and log lines without waiting; the step name, the view refresh and
// every other request to the windows while the worker waits for them), and its
// questions and messages are asked through the dialogs given. So the windows read OutputBitmap and the cells only while the
// worker stands still (WorkerHoldsState says when they must not). A program that
// closes during a job ends it at its next report.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "core/job_progress.h"
#include "render/render_job.h"

class QTimer;
class QWidget;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;

// What a requested job does: resume the current project from its StageFlags (after
// Load, Open Project, a new project) or draw all its pages again (scale zooming).
enum class TJobKind { None, Resume, RedrawAll };

// When a request starts: on the program's one-second tick, or on the next turn of the
// event loop. AtOnce is for runs nobody watches (the tests, the window grabs): the
// job's pauses that let a person read the monitor are skipped there as well.
enum class TJobStart { NextTick, AtOnce };

class TJobRunner final : public QObject, private IJobProgress {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 1000;

  explicit TJobRunner(TAppState& state, TJobStart start = TJobStart::NextTick,
                      QObject* parent = nullptr);
  // A job still running is abandoned and waited for.
  ~TJobRunner() override;

  // Where a job's questions and messages are asked, over the window in front or else
  // over fallbackParent, and its folders opened. Until set, a question is No and a
  // message goes unsaid, as when nobody is there.
  void AnswerQuestionsWith(IDialogs* dialogs, QWidget* fallbackParent);

  // Runs work now, on the window thread, reporting through this runner's signals as a
  // job does (saving the cell edits). work's errors go to the caller.
  void RunReported(const std::function<void(IJobProgress&)>& work);

  // A request made while a job runs waits for it; a second request replaces the first.
  void RequestJob(TJobKind kind);
  TJobKind JobRequested() const { return requested_; }
  // A job of this runner, or an engine call that holds the engine.
  bool JobRunning() const;
  // A render job (not a window job such as the movie): the one a closing program asks
  // about, since stopping it leaves a project to resume.
  bool RenderJobRunning() const { return (running_ || starting_) && !windowJobStop_; }
  // When a job runs: says so in a message over parent and is true.
  bool RefuseWhileRunning(IDialogs& dialogs, QWidget* parent) const;
  // How the last job ended (a refusal before the start has FailedStep "Start").
  const TRenderJobResult& LastResult() const { return lastResult_; }
  // The last job, a render job, only loaded a drawn project and had nothing to say
  // (JobEndsQuietly): its monitor may close by itself.
  bool LastJobEndedQuietly() const { return endedQuietly_; }
  // The worker is at work on the program state: the windows must not read
  // OutputBitmap or the cells now. False while it waits for a window.
  bool WorkerHoldsState() const { return worker_.joinable() && !inWindowCall_; }

  // A job that reports to a window of its own (the movie, an export), run now as the
  // running job: refused with the message over parent while another runs (false).
  // While it runs JobRunning() is true, so requests wait and project-changing commands
  // are refused naming what, and a closing program sets stop. work handles its own
  // errors; one it lets through still frees the runner.
  bool RunWindowJob(const std::string& what, std::atomic<bool>& stop, IDialogs& dialogs,
                    QWidget* parent, const std::function<void()>& work);

  // "draw a single page from all pages": draws page (col, row) now. False when it was
  // refused or failed (the reason is in the log).
  bool DrawSinglePage(int col, int row);

  // The program is closing during a job: the job ends at its next message pump with
  // the files of its last finished step on disk, so the project resumes from there.
  void AbandonJob();
  // The program is closing: a window job ending now says nothing more.
  bool Abandoning() const { return abandoning_; }

 signals:
  void jobRunningChanged(bool running);
  void jobFinished();

  // What a job shows of its progress.
  void jobBegun();
  void stepChanged(const QString& step);
  void detailChanged(const QString& detail);
  void percentChanged(int percent);
  void logged(const QString& line);
  void jobDone();
  // The job stopped at step (not when the program closed it: that is jobDone).
  void jobFailed(const QString& step, const QString& error);

  // What a job asks of the windows.
  void viewRefreshRequested();
  // The page was replaced: scroll bars from 0 to width and height, at 0.
  void scrollRangesRequested(int width, int height);
  // A job starts: the cell pen's list is to be filled from the project's pictures.
  void cellPenListRefill();
  void overviewRequested();

 private:
  void Tick();
  void RunJob(TJobKind kind);
  // On the worker: the job, then its end handed to the window thread.
  void WorkJob(TJobKind kind);
  void FinishJob(const TRenderJobResult& result);
  void SetRunning(bool running);
  void ShowRefusal(const std::string& error);
  bool OnWorker() const;
  // Runs call on the window thread: at once there, queued from the worker, which then
  // waits for it unless told not to (or until the program closes).
  enum class TWait { No, Yes };
  void OnWindows(std::function<void()> call, TWait wait);

  // IJobProgress: relayed to the windows.
  void SetStep(const std::string& text) override;
  void SetDetail(const std::string& text) override;
  void SetPercent(int percent) override;
  void Log(const std::string& line) override;
  void ProcessMessages() override;
  bool Ask(const std::string& text, const std::string& caption) override;
  void Message(const std::string& text, const std::string& caption) override;
  void RefreshView() override;
  void SetScrollRanges(int width, int height) override;
  void RefillCellPenList() override;
  void ShowOverview() override;
  void OpenFolder(const std::string& folder) override;
  void BeginJob() override;
  void ShowDone() override;
  void ShowFailure(const std::string& step, const std::string& error) override;
  void Pause(int milliseconds) override;

  TAppState& state_;
  const TJobStart start_;
  IDialogs* dialogs_ = nullptr;
  QWidget* questionParent_ = nullptr;
  TJobKind requested_ = TJobKind::None;
  bool running_ = false;
  bool starting_ = false;  // taken from the queue, its queued start not yet run
  std::atomic<bool> abandoning_{false};
  std::string runningWhat_;                   // empty: a render job
  std::atomic<bool>* windowJobStop_ = nullptr;  // the running window job's stop
  TRenderJobResult lastResult_;
  std::thread worker_;
  bool inWindowCall_ = false;
  int questionsAsked_ = 0;  // questions and messages of the running render job
  bool endedQuietly_ = false;  // a waiting worker's call runs on the window thread
  QTimer* jobTick_;  // Timer1
};

}  // namespace tessaro::ui
