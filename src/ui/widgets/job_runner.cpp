#include "ui/widgets/job_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <exception>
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

}  // namespace

TJobRunner::TJobRunner(TAppState& state, TJobStart start, QObject* parent)
    : QObject(parent), state_(state), start_(start) {
  // Enabled at start; the first tick without a request switches it off.
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(start == TJobStart::AtOnce ? 0 : kTickMs);
  connect(Timer1, &QTimer::timeout, this, &TJobRunner::Tick);
  Timer1->start();
}

void TJobRunner::RequestJob(TJobKind kind) {
  requested_ = kind;
  Timer1->start();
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
    Timer1->stop();
    return;
  }
  // One job at a time: the timer keeps ticking until the running one, or an engine
  // call of a window, has ended.
  if (JobRunning()) return;
  const TJobKind kind = requested_;
  requested_ = TJobKind::None;
  Timer1->stop();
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
  try {
    lastResult_ = kind == TJobKind::RedrawAll ? RedrawAllPages(state_, *this)
                                              : ResumeProject(state_, *this);
  } catch (const std::exception& e) {
    // Refused before the job started: nothing was written.
    lastResult_.FailedStep = "Start";
    lastResult_.Error = e.what();
    if (!abandoning_) ShowRefusal(e.what());
  }
  SetRunning(false);
  emit jobFinished();
}

bool TJobRunner::DrawSinglePage(int col, int row) {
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

void TJobRunner::SetStep(const std::string& text) {
  if (progress_) progress_->SetStep(text);
}
void TJobRunner::SetDetail(const std::string& text) {
  if (progress_) progress_->SetDetail(text);
}
void TJobRunner::SetPercent(int percent) {
  if (progress_) progress_->SetPercent(percent);
}
void TJobRunner::Log(const std::string& line) {
  if (progress_) progress_->Log(line);
}

void TJobRunner::ProcessMessages() {
  if (progress_)
    progress_->ProcessMessages();
  else
    QCoreApplication::processEvents();
  if (abandoning_) throw TJobAbandoned();
}

// Unanswered without a display: a question is No, as when nobody is there to say Yes.
bool TJobRunner::Ask(const std::string& text, const std::string& caption) {
  return progress_ && progress_->Ask(text, caption);
}
void TJobRunner::Message(const std::string& text, const std::string& caption) {
  if (progress_) progress_->Message(text, caption);
}
void TJobRunner::RefreshView() {
  if (progress_) progress_->RefreshView();
}
void TJobRunner::SetScrollRanges(int width, int height) {
  if (progress_) progress_->SetScrollRanges(width, height);
}
void TJobRunner::RefillCellPenList() {
  emit cellPenListRefill();
  if (progress_) progress_->RefillCellPenList();
}
void TJobRunner::ShowOverview() {
  if (progress_) progress_->ShowOverview();
}
void TJobRunner::OpenFolder(const std::string& folder) {
  if (progress_) progress_->OpenFolder(folder);
}
void TJobRunner::BeginJob() {
  if (progress_) progress_->BeginJob();
}
void TJobRunner::ShowDone() {
  if (progress_) progress_->ShowDone();
}
// A job ended by closing the program failed on purpose: nobody is left to tell.
void TJobRunner::ShowFailure(const std::string& step, const std::string& error) {
  if (!progress_) return;
  if (abandoning_)
    progress_->ShowDone();
  else
    progress_->ShowFailure(step, error);
}

// The wait pumps messages through this runner, so an abandoned job ends in it too.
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
