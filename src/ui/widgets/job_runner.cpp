#include "ui/widgets/job_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "library/app_state.h"
#include "render/project_api.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

namespace {

// Raised from the message pump when the program closes during a job: the job ends at
// that point like a failing step, before it writes anything more.
class TJobAbandoned : public std::runtime_error {
 public:
  TJobAbandoned() : std::runtime_error("the program was closed during the job") {}
};

// A call the worker waits for: done once the window thread has run it.
struct TWindowCall {
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
};

}  // namespace

TJobRunner::TJobRunner(TAppState& state, TJobStart start, QObject* parent)
    : QObject(parent), state_(state), start_(start) {
  // Enabled at start; the first tick without a request switches it off.
  jobTick_ = new QTimer(this);
  jobTick_->setObjectName("Timer1");
  jobTick_->setInterval(start == TJobStart::AtOnce ? 0 : kTickMs);
  connect(jobTick_, &QTimer::timeout, this, &TJobRunner::Tick);
  jobTick_->start();
}

TJobRunner::~TJobRunner() {
  if (!worker_.joinable()) return;
  abandoning_ = true;
  worker_.join();
}

void TJobRunner::RequestJob(TJobKind kind) {
  requested_ = kind;
  jobTick_->start();
}

bool TJobRunner::JobRunning() const { return running_ || starting_ || state_.EngineBusy; }

bool TJobRunner::RefuseWhileRunning(IDialogs& dialogs, QWidget* parent) const {
  if (!JobRunning()) return false;
  const std::string what = running_ && !runningWhat_.empty() ? runningWhat_ : "A render job";
  dialogs.Message(parent, Q(what + " is running. Wait until it has ended."), "Caution");
  return true;
}

bool TJobRunner::RunWindowJob(const std::string& what, std::atomic<bool>& stop,
                              IDialogs& dialogs, QWidget* parent,
                              const std::function<void()>& work) {
  if (RefuseWhileRunning(dialogs, parent)) return false;
  runningWhat_ = what;
  windowJobStop_ = &stop;
  endedQuietly_ = false;
  SetRunning(true);
  auto end = [this] {
    windowJobStop_ = nullptr;
    runningWhat_.clear();
    SetRunning(false);
    emit jobFinished();
  };
  try {
    work();
  } catch (...) {
    end();
    throw;
  }
  end();
  return true;
}

void TJobRunner::AbandonJob() {
  abandoning_ = true;
  if (windowJobStop_) *windowJobStop_ = true;
}

void TJobRunner::Tick() {
  if (requested_ == TJobKind::None) {
    jobTick_->stop();
    return;
  }
  // One job at a time: the timer keeps ticking until the running one, or an engine
  // call of a window, has ended.
  if (JobRunning()) return;
  const TJobKind kind = requested_;
  requested_ = TJobKind::None;
  jobTick_->stop();
  // Taken from the queue but not yet running: it counts as running, so that nobody
  // sees an idle runner in between (and starts or waits for nothing).
  starting_ = true;
  QMetaObject::invokeMethod(this, [this, kind] { RunJob(kind); }, Qt::QueuedConnection);
}

void TJobRunner::SetRunning(bool running) {
  running_ = running;
  emit jobRunningChanged(running);
}

void TJobRunner::ShowRefusal(const std::string& error) {
  BeginJob();
  Log("Job refused: " + error);
  ShowFailure("Start", error);
}

void TJobRunner::RunJob(TJobKind kind) {
  starting_ = false;
  SetRunning(true);
  lastResult_ = TRenderJobResult();
  questionsAsked_ = 0;
  endedQuietly_ = false;
  worker_ = std::thread([this, kind] { WorkJob(kind); });
}

void TJobRunner::WorkJob(TJobKind kind) {
  TRenderJobResult result;
  try {
    result = kind == TJobKind::RedrawAll ? RedrawAllPages(state_, *this)
                                         : ResumeProject(state_, *this);
  } catch (const std::exception& e) {
    // Refused before the job started: nothing was written.
    result.FailedStep = "Start";
    result.Error = e.what();
    if (!abandoning_) ShowRefusal(e.what());
  }
  QMetaObject::invokeMethod(this, [this, result] { FinishJob(result); }, Qt::QueuedConnection);
}

// Queued after everything the job said, so the windows have heard all of it.
void TJobRunner::FinishJob(const TRenderJobResult& result) {
  worker_.join();
  lastResult_ = result;
  endedQuietly_ = JobEndsQuietly(result, questionsAsked_);
  SetRunning(false);
  emit jobFinished();
}

bool TJobRunner::OnWorker() const { return QThread::currentThread() != thread(); }

void TJobRunner::OnWindows(std::function<void()> call, TWait wait) {
  if (!OnWorker()) {
    call();
    return;
  }
  if (abandoning_) return;  // nobody is left to hear it
  auto pending = std::make_shared<TWindowCall>();
  QMetaObject::invokeMethod(
      this,
      [this, call = std::move(call), pending, wait] {
        inWindowCall_ = wait == TWait::Yes;
        call();
        inWindowCall_ = false;
        const std::lock_guard<std::mutex> lock(pending->Lock);
        pending->Finished = true;
        pending->Done.notify_all();
      },
      Qt::QueuedConnection);
  if (wait == TWait::No) return;
  std::unique_lock<std::mutex> lock(pending->Lock);
  // A closing program runs no more window calls: the worker stops waiting then.
  while (!pending->Done.wait_for(lock, std::chrono::milliseconds(20),
                                 [&] { return pending->Finished || abandoning_; })) {
  }
}

bool TJobRunner::DrawSinglePage(int col, int row) {
  endedQuietly_ = false;
  BeginJob();
  SetRunning(true);
  bool drawn = false;
  try {
    DrawProjectPage(state_, *this, col, row);
    drawn = true;
  } catch (const std::exception& e) {
    Log(std::string("Step failed: Draw Mosaic: ") + e.what());
    // Asked for by the user: a line in the log is easy to miss.
    Message(std::string("The page cannot be drawn: ") + e.what(), "Error");
  }
  ShowDone();
  SetRunning(false);
  emit jobFinished();
  return drawn;
}

// The step name is waited for: whoever watches the steps sees the job stand at the
// step it names.
void TJobRunner::SetStep(const std::string& text) {
  OnWindows([this, text] { emit stepChanged(Q(text)); }, TWait::Yes);
}
void TJobRunner::SetDetail(const std::string& text) {
  OnWindows([this, text] { emit detailChanged(Q(text)); }, TWait::No);
}
void TJobRunner::SetPercent(int percent) {
  OnWindows([this, percent] { emit percentChanged(percent); }, TWait::No);
}
void TJobRunner::Log(const std::string& line) {
  OnWindows([this, line] { emit logged(Q(line)); }, TWait::No);
}

// On the worker the windows run by themselves: only a closing program is looked for.
void TJobRunner::ProcessMessages() {
  if (!OnWorker()) QCoreApplication::processEvents();
  if (abandoning_) throw TJobAbandoned();
}

void TJobRunner::AnswerQuestionsWith(IDialogs* dialogs, QWidget* fallbackParent) {
  dialogs_ = dialogs;
  questionParent_ = fallbackParent;
}

void TJobRunner::RunReported(const std::function<void(IJobProgress&)>& work) { work(*this); }

// Unanswered without dialogs, or once the program closes: a question is No, as when
// nobody is there to say Yes. The job's questions open over the window the person is
// using, not behind it.
bool TJobRunner::Ask(const std::string& text, const std::string& caption) {
  auto yes = std::make_shared<bool>(false);
  OnWindows(
      [this, text, caption, yes] {
        ++questionsAsked_;
        *yes = !abandoning_ && dialogs_ &&
               dialogs_->AskYesNo(QuestionParent(questionParent_), Q(text), Q(caption));
      },
      TWait::Yes);
  // Once the program closes the call may never have run.
  if (abandoning_) return false;
  return *yes;
}
void TJobRunner::Message(const std::string& text, const std::string& caption) {
  OnWindows(
      [this, text, caption] {
        ++questionsAsked_;
        if (dialogs_) dialogs_->Message(QuestionParent(questionParent_), Q(text), Q(caption));
      },
      TWait::Yes);
}
void TJobRunner::RefreshView() {
  OnWindows([this] { emit viewRefreshRequested(); }, TWait::Yes);
}
void TJobRunner::SetScrollRanges(int width, int height) {
  OnWindows([this, width, height] { emit scrollRangesRequested(width, height); }, TWait::Yes);
}
void TJobRunner::RefillCellPenList() {
  OnWindows([this] { emit cellPenListRefill(); }, TWait::Yes);
}
void TJobRunner::ShowOverview() {
  OnWindows([this] { emit overviewRequested(); }, TWait::Yes);
}
void TJobRunner::OpenFolder(const std::string& folder) {
  OnWindows([this, folder] { if (dialogs_) OpenOnDesktop(*dialogs_, questionParent_, Q(folder)); },
            TWait::Yes);
}
void TJobRunner::BeginJob() {
  OnWindows([this] { emit jobBegun(); }, TWait::Yes);
}
void TJobRunner::ShowDone() {
  OnWindows([this] { emit jobDone(); }, TWait::Yes);
}
// A job ended by closing the program failed on purpose: nobody is left to tell.
void TJobRunner::ShowFailure(const std::string& step, const std::string& error) {
  OnWindows(
      [this, step, error] {
        if (abandoning_)
          emit jobDone();
        else
          emit jobFailed(Q(step), Q(error));
      },
      TWait::Yes);
}

// The pause lets a person read the monitor; runs nobody watches skip it. It ends early
// when the program closes.
void TJobRunner::Pause(int milliseconds) {
  if (start_ == TJobStart::AtOnce) {
    ProcessMessages();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) {
    ProcessMessages();
    QThread::msleep(5);
  }
}

}  // namespace tessaro::ui
