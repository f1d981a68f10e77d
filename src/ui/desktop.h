// The desktop program's windows and its one program state. Creating it creates every
// window, hidden, in the program's order, the main window first: its create handler
// sets up the program state before any other window is built. The windows of later
// tools join the list as they are built.
#pragma once

#include <filesystem>
#include <memory>

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TForm1;
class Tfrendermonitor;
class Tfoverview;
class TFresize;
class Tfselectnew;
class Tfbeginner;
class Tfinter;
class Tfmaster;
class Tfpedit;

class TDesktop {
 public:
  TDesktop(IDialogs& dialogs, const std::filesystem::path& appDir);
  ~TDesktop();
  TDesktop(const TDesktop&) = delete;
  TDesktop& operator=(const TDesktop&) = delete;

  TAppState& State() { return *state_; }
  TForm1& Form1() { return *form1_; }
  Tfrendermonitor& Monitor() { return *monitor_; }
  Tfoverview& Overview() { return *overview_; }
  TFresize& Resize() { return *resize_; }
  Tfselectnew& SelectNew() { return *selectnew_; }
  Tfbeginner& Beginner() { return *beginner_; }
  Tfinter& Advanced() { return *inter_; }
  Tfmaster& Master() { return *master_; }
  Tfpedit& PointEditor() { return *pedit_; }

 private:
  std::unique_ptr<TAppState> state_;  // outlives every window
  std::unique_ptr<TForm1> form1_;     // owns the other windows (Qt parent)
  Tfrendermonitor* monitor_ = nullptr;
  Tfoverview* overview_ = nullptr;
  TFresize* resize_ = nullptr;
  Tfselectnew* selectnew_ = nullptr;
  Tfbeginner* beginner_ = nullptr;
  Tfinter* inter_ = nullptr;
  Tfmaster* master_ = nullptr;
  Tfpedit* pedit_ = nullptr;
};

// Lets the event loop run until the monitor has no job requested or running, at most
// timeoutMs; false on timeout. For programs that drive the windows themselves (the
// tests, the build's window pictures).
bool WaitForJobs(TDesktop& desktop, int timeoutMs = 60000);

}  // namespace tessaro::ui
