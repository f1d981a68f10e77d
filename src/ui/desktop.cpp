/*
 * Builds the one program state and every window, hidden, each taking the main window as Qt parent,
 * and lets callers wait for the monitor's jobs to settle. The monitor is built before the windows
 * that hold it by reference, and the chooser's openers reach the panels through this desktop's
 * members.
 */
#include "ui/desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "library/app_state.h"
#include "ui/RenderMonitor.h"
#include "ui/workspace/TSoverview.h"
#include "ui/workspace/Unit1.h"
#include "ui/workspace/Uresize.h"
#include "ui/tools/UPointEditor.h"
#include "ui/wizards/Ubeginner.h"
#include "ui/wizards/Uintermediate.h"
#include "ui/wizards/Umaster.h"
#include "ui/wizards/uselectnew.h"

namespace tessaro::ui {

TDesktop::TDesktop(IDialogs& dialogs, const std::filesystem::path& appDir)
    : state_(std::make_unique<TAppState>()) {
  form1_ = std::make_unique<TForm1>(*state_, dialogs, appDir);
  // Built before resize_, beginner_, inter_ and master_, which each take it by reference.
  monitor_ = new Tfrendermonitor(*state_, dialogs, form1_.get());
  overview_ = new Tfoverview(*state_, dialogs, form1_.get());
  resize_ = new TFresize(*state_, dialogs, *monitor_, form1_.get());
  form1_->ConnectWindows(monitor_, overview_, resize_);
  selectnew_ = new Tfselectnew(form1_.get());
  beginner_ = new Tfbeginner(*state_, dialogs, *monitor_, form1_.get());
  inter_ = new Tfinter(*state_, dialogs, *monitor_, form1_.get());
  master_ = new Tfmaster(*state_, dialogs, *monitor_, form1_.get());
  pedit_ = new Tfpedit(*state_, dialogs, form1_.get());
  inter_->ConnectCurveEditor(pedit_);
  selectnew_->SetPanelOpener(TChooserMode::Master, [this] { master_->OpenFromChooser(); });
  selectnew_->SetPanelOpener(TChooserMode::Beginner, [this] { beginner_->OpenFromChooser(); });
  selectnew_->SetPanelOpener(TChooserMode::Advanced, [this] { inter_->OpenFromChooser(); });
  form1_->ConnectModeChooser(selectnew_);
}

// Members are destroyed in reverse declaration order: form1_, with its Qt children, goes before
// state_.
TDesktop::~TDesktop() = default;

bool WaitForJobs(TDesktop& desktop, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (desktop.Monitor().JobRequested() != TJobKind::None || desktop.Monitor().JobRunning()) {
    if (clock.elapsed() > timeoutMs) return false;
    // Runs events for up to 50 ms per pass, so Timer1 can tick and the queued job call can run.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  // One more pass delivers what was posted as the job ended, before returning true.
  QCoreApplication::processEvents();
  return true;
}

}  // namespace tessaro::ui
