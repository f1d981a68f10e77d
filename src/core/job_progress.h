// What long engine work reports while it runs, and what it asks of the program
// around it. The desktop program's render monitor implements it with its labels,
// progress bar, memo and message boxes; tessaro-cli with a terminal display and
// answers taken from its options. Every call comes from the thread that runs the job.
//
// Errors. An implementation may raise from any call, to stop the job; the engine lets
// the exception through to its caller on the calling thread once its workers have
// stopped (RunRenderJob turns it into a failed step).
#pragma once

#include <algorithm>
#include <chrono>
#include <string>

namespace tessaro {

class IJobProgress {
 public:
  virtual ~IJobProgress() = default;

  virtual void SetStep(const std::string& text) { (void)text; }    // the step label
  virtual void SetDetail(const std::string& text) { (void)text; }  // the detail label
  virtual void SetPercent(int percent) { (void)percent; }           // 0..100
  virtual void Log(const std::string& line) { (void)line; }         // one line of the job's log
  // Lets pending window messages run, so the windows stay alive in long loops.
  virtual void ProcessMessages() {}
  // The least time between two reports of a long loop over cells or grid cells (its
  // percent, detail and message pump): a loop reports an item when this much time has
  // passed since its last report, and always its first and last items. Reporting every
  // one of 100,000 cells made a window's job several times slower than the same job
  // in the terminal; 50 ms keeps the windows as lively as a person can tell. 0 reports
  // every item.
  virtual int ReportIntervalMs() const { return 50; }

  // Yes/No question; only Yes (true) counts as consent.
  virtual bool Ask(const std::string& text, const std::string& caption) {
    (void)text;
    (void)caption;
    return false;
  }
  virtual void Message(const std::string& text, const std::string& caption) {
    (void)text;
    (void)caption;
  }

  // Requests to the windows around the job.
  virtual void RefreshView() {}
  virtual void SetScrollRanges(int width, int height) {
    (void)width;
    (void)height;
  }
  virtual void RefillCellPenList() {}
  virtual void ShowOverview() {}
  virtual void OpenFolder(const std::string& folder) { (void)folder; }

  // The render monitor around a job: shown with "Done" hidden and the log cleared
  // when the job starts; "Done" shown when it has finished.
  virtual void BeginJob() {}
  virtual void ShowDone() {}
  // The job stopped at a failing step: the display says which and why (error, words
  // for the user) instead of looking finished, then offers "Done" as ShowDone does.
  virtual void ShowFailure(const std::string& step, const std::string& error) {
    (void)step;
    (void)error;
    ShowDone();
  }
  // A pause that lets the user see the state before the next question (the job's
  // "wait 1000 ms"). The desktop waits while processing messages; batch work and
  // tests do not wait at all, which is why the default does nothing.
  virtual void Pause(int milliseconds) { (void)milliseconds; }
};

// Paces a loop's reports to its progress object's ReportIntervalMs: Due is true for
// the first item and then once the interval has passed since the last true. The
// caller reports its last item whatever Due says.
class TReportPacer {
 public:
  explicit TReportPacer(const IJobProgress* progress)
      : interval_(progress ? std::max(progress->ReportIntervalMs(), 0) : 0) {}
  bool Due() {
    if (interval_.count() == 0) return true;
    const auto now = std::chrono::steady_clock::now();
    if (!started_ || now - last_ >= interval_) {
      started_ = true;
      last_ = now;
      return true;
    }
    return false;
  }

 private:
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_{};
  bool started_ = false;
};

// Reports nothing and answers every question No: for tests and batch work.
class TSilentProgress final : public IJobProgress {};

}  // namespace tessaro
