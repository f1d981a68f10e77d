/*
 * Dialog that runs render jobs and shows their progress. RequestJob stores a kind and starts
 * Timer1; Tick, once no job runs, clears the request and queues RunJob. RunJob calls the project
 * functions with this dialog as the target of their step, detail, percent, log, question and view
 * calls. running_ guards against overlapping jobs and is reported through jobRunningChanged.
 * ProcessMessages pumps events during a job and throws TJobAbandoned once abandoning_ is set.
 */
#include "ui/RenderMonitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <exception>
#include <stdexcept>

#include "library/app_state.h"
#include "render/project_api.h"
#include "ui/dialogs.h"

namespace tessaro::ui {

namespace {

// Raised from the message pump when the program closes during a job: the job ends at
// that point like a failing step, before it writes anything more.
class TJobAbandoned : public std::runtime_error {
 public:
  TJobAbandoned() : std::runtime_error("the program was closed during the job") {}
};

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(x, y, w, 17);
  return label;
}

}  // namespace

Tfrendermonitor::Tfrendermonitor(TAppState& state, IDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      state_(state),
      dialogs_(dialogs) {
  setObjectName("frendermonitor");
  setWindowTitle("Render Progress Monitor");
  // The size is fixed because every child below is placed at absolute coordinates.
  setFixedSize(396, 364);

  Label1 = NewLabel(this, "Label1", "Finished Mosaic Projects   1 of  1", 12, 10, 372);
  Label2 = NewLabel(this, "Label2", "Current Step: ", 12, 34, 90);
  lbjob = NewLabel(this, "lbjob", QString(), 104, 34, 280);
  lbinfo = NewLabel(this, "lbinfo", QString(), 12, 56, 372);
  QFont bold = lbjob->font();
  bold.setBold(true);
  lbjob->setFont(bold);

  pbar = new QProgressBar(this);
  pbar->setObjectName("pbar");
  pbar->setRange(0, 100);
  pbar->setValue(0);
  pbar->setGeometry(12, 80, 372, 20);
  pbar->setAccessibleName("Progress");

  rendermemo = new QPlainTextEdit(this);
  rendermemo->setObjectName("rendermemo");
  rendermemo->setReadOnly(true);
  rendermemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  rendermemo->setGeometry(12, 110, 372, 206);
  rendermemo->setAccessibleName("Job log");

  // The image list and memostat stay hidden; BeginJob refills the list from the state's
  // RenderCellImgList for each job.
  RenderCellImgList = new QListWidget(this);
  RenderCellImgList->setObjectName("RenderCellImgList");
  RenderCellImgList->hide();
  memostat = new QPlainTextEdit(this);
  memostat->setObjectName("memostat");
  memostat->hide();

  btclose = new QPushButton("Done", this);
  btclose->setObjectName("btclose");
  btclose->setGeometry(296, 326, 88, 28);
  btclose->hide();
  // Done only hides the dialog; the next job shows it again.
  connect(btclose, &QPushButton::clicked, this, &QDialog::hide);

  // Enabled at start; the first tick without a request switches it off.
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &Tfrendermonitor::Tick);
  // Started at once, so the first tick finds no request and stops the timer.
  Timer1->start();
}

void Tfrendermonitor::RequestJob(TJobKind kind) {
  requested_ = kind;
  // Restarting the timer makes Tick look at the request within one second.
  Timer1->start();
}

void Tfrendermonitor::Tick() {
  if (requested_ == TJobKind::None) {
    Timer1->stop();
    return;
  }
  // One job at a time: the timer keeps ticking until the running one has ended.
  if (running_) return;
  const TJobKind kind = requested_;
  // The request is cleared and the timer stopped before queuing, so one request starts one job.
  requested_ = TJobKind::None;
  Timer1->stop();
  // Queued, so RunJob starts from the event loop after Tick returns rather than inside the timer's
  // slot.
  QMetaObject::invokeMethod(this, [this, kind] { RunJob(kind); }, Qt::QueuedConnection);
}

void Tfrendermonitor::SetRunning(bool running) {
  running_ = running;
  emit jobRunningChanged(running);
}

void Tfrendermonitor::ShowRefusal(const std::string& error) {
  BeginJob();
  Log("Job refused: " + error);
  ShowDone();
}

void Tfrendermonitor::RunJob(TJobKind kind) {
  SetRunning(true);
  // Reset first, so a job that fails to start does not show the previous job's result.
  lastResult_ = TRenderJobResult();
  try {
    // RedrawAll redraws every page; every other kind resumes the project.
    lastResult_ = kind == TJobKind::RedrawAll ? RedrawAllPages(state_, *this)
                                              : ResumeProject(state_, *this);
  } catch (const std::exception& e) {
    // Refused before the job started: nothing was written.
    lastResult_.FailedStep = "Start";
    lastResult_.Error = e.what();
    // TJobAbandoned from ProcessMessages is a runtime_error and lands here too. With abandoning_
    // set, no refusal is shown.
    if (!abandoning_) ShowRefusal(e.what());
  }
  SetRunning(false);
  // jobFinished is emitted whether the job succeeded or threw.
  emit jobFinished();
}

bool Tfrendermonitor::DrawSinglePage(int col, int row) {
  // A single page opens the dialog first; a failure is logged, not raised, and the return value
  // says whether the page was drawn.
  BeginJob();
  SetRunning(true);
  bool drawn = false;
  try {
    DrawProjectPage(state_, *this, col, row);
    drawn = true;
  } catch (const std::exception& e) {
    Log(std::string("Step failed: Draw Mosaic: ") + e.what());
  }
  ShowDone();
  SetRunning(false);
  emit jobFinished();
  return drawn;
}

void Tfrendermonitor::SetStep(const std::string& text) {
  lbjob->setText(Q(text));
  // The signal carries the label's text after conversion with Q.
  emit stepChanged(lbjob->text());
}

void Tfrendermonitor::SetDetail(const std::string& text) { lbinfo->setText(Q(text)); }

void Tfrendermonitor::SetPercent(int percent) { pbar->setValue(percent); }

void Tfrendermonitor::Log(const std::string& line) { rendermemo->appendPlainText(Q(line)); }

void Tfrendermonitor::ProcessMessages() {
  QCoreApplication::processEvents();
  // Events are pumped before the check, so a close handled during this pump ends the job at this
  // call.
  if (abandoning_) throw TJobAbandoned();
}

bool Tfrendermonitor::Ask(const std::string& text, const std::string& caption) {
  return dialogs_.AskYesNo(this, Q(text), Q(caption));
}

void Tfrendermonitor::Message(const std::string& text, const std::string& caption) {
  dialogs_.Message(this, Q(text), Q(caption));
}

void Tfrendermonitor::RefreshView() { emit refreshViewRequested(); }

void Tfrendermonitor::SetScrollRanges(int width, int height) {
  emit scrollRangesRequested(width, height);
}

void Tfrendermonitor::ShowOverview() { emit overviewRequested(); }

void Tfrendermonitor::OpenFolder(const std::string& folder) {
  dialogs_.OpenWithDesktop(Q(folder));
}

void Tfrendermonitor::BeginJob() {
  RenderCellImgList->clear();
  // The hidden list is refilled from the state at the start of each job.
  for (const std::string& file : state_.RenderCellImgList) RenderCellImgList->addItem(Q(file));
  show();
  raise();
  btclose->hide();
  rendermemo->clear();
  pbar->setValue(0);
}

void Tfrendermonitor::ShowDone() { btclose->show(); }

void Tfrendermonitor::Pause(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  // The wait pumps events every 5 ms, so it can also end with TJobAbandoned.
  while (clock.elapsed() < milliseconds) {
    ProcessMessages();
    QThread::msleep(5);
  }
}

}  // namespace tessaro::ui
