// The job runner alone, without a window: its tick, the one busy rule every window
// asks, and a job that runs with no progress display attached.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "library/app_state.h"
#include "ui/widgets/job_runner.h"
#include "ui/widgets/scripted_dialogs.h"

namespace tessaro {
namespace {

using ui::TJobKind;
using ui::TJobRunner;
using ui::TJobStart;

TEST(JobRunnerTest, TheProgramsTickIsOneSecondAndStopsWithoutARequest) {
  QElapsedTimer clock;
  clock.start();
  TAppState state;
  TJobRunner jobs(state);
  auto* timer1 = jobs.findChild<QTimer*>("Timer1");
  ASSERT_NE(timer1, nullptr);
  EXPECT_EQ(timer1->interval(), 1000);
  EXPECT_TRUE(timer1->isActive());
  // The first tick without a request switches it off: not before its second (a coarse
  // timer may fire 5 % early), and on a busy machine maybe well after it.
  while (timer1->isActive() && clock.elapsed() < 10000) QTest::qWait(10);
  EXPECT_FALSE(timer1->isActive());
  EXPECT_GE(clock.elapsed(), 950);
}

TEST(JobRunnerTest, EveryWindowGetsTheSameAnswerWhileTheEngineIsBusy) {
  TAppState state;
  TJobRunner jobs(state, TJobStart::AtOnce);
  ui::TScriptedDialogs dialogs;
  EXPECT_FALSE(jobs.JobRunning());
  EXPECT_FALSE(jobs.RefuseWhileRunning(dialogs, nullptr));
  EXPECT_TRUE(dialogs.Messages.isEmpty());

  state.EngineBusy = true;  // an engine call outside the runner holds the engine
  EXPECT_TRUE(jobs.JobRunning());
  EXPECT_TRUE(jobs.RefuseWhileRunning(dialogs, nullptr));
  EXPECT_EQ(dialogs.Messages,
            QStringList({"Caution|A render job is running. Wait until it has ended."}));
}

// A window's own job (the movie, an export) is the running job while it works: a
// second one and the render jobs wait or are refused naming it, a closing program
// stops it, and one that fails still frees the runner.
TEST(JobRunnerTest, AWindowJobIsTheRunningJobUntilItEnds) {
  TAppState state;
  TJobRunner jobs(state, TJobStart::AtOnce);
  ui::TScriptedDialogs dialogs;
  std::vector<bool> changes;
  QObject::connect(&jobs, &TJobRunner::jobRunningChanged, [&](bool running) { changes.push_back(running); });
  std::atomic<bool> stop{false}, otherStop{false};
  bool ran = false, otherRan = false;
  EXPECT_TRUE(jobs.RunWindowJob("The movie", stop, dialogs, nullptr, [&] {
    ran = true;
    EXPECT_TRUE(jobs.JobRunning());
    EXPECT_FALSE(jobs.RunWindowJob("The export", otherStop, dialogs, nullptr, [&] { otherRan = true; }));
    jobs.AbandonJob();  // the program closes
    EXPECT_TRUE(stop);
  }));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(otherRan);
  EXPECT_EQ(dialogs.Messages, QStringList({"Caution|The movie is running. Wait until it has ended."}));
  EXPECT_EQ(changes, std::vector<bool>({true, false}));
  EXPECT_FALSE(jobs.JobRunning());

  // Refused while a render job holds the engine; freed by a job that throws.
  state.EngineBusy = true;
  EXPECT_FALSE(jobs.RunWindowJob("The export", otherStop, dialogs, nullptr, [&] { otherRan = true; }));
  EXPECT_FALSE(otherRan);
  EXPECT_EQ(dialogs.Messages.back(), "Caution|A render job is running. Wait until it has ended.");
  state.EngineBusy = false;
  EXPECT_THROW(jobs.RunWindowJob("The export", otherStop, dialogs, nullptr,
                                 [] { throw std::runtime_error("failed"); }),
               std::runtime_error);
  EXPECT_FALSE(jobs.JobRunning());
}

// Without a project there is nothing to resume: the job is refused before it starts,
// reported as such, and the runner is free again; with no display nothing is shown.
TEST(JobRunnerTest, ARefusedJobWithoutADisplayEndsAsRefused) {
  TAppState state;
  TJobRunner jobs(state, TJobStart::AtOnce);
  int finished = 0;
  QObject::connect(&jobs, &TJobRunner::jobFinished, [&] { ++finished; });
  jobs.RequestJob(TJobKind::Resume);
  EXPECT_EQ(jobs.JobRequested(), TJobKind::Resume);
  for (int i = 0; i < 50 && finished == 0; ++i) QTest::qWait(10);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(jobs.JobRequested(), TJobKind::None);
  EXPECT_FALSE(jobs.JobRunning());
  EXPECT_FALSE(jobs.LastResult().Finished);
  EXPECT_EQ(jobs.LastResult().FailedStep, "Start");
  EXPECT_FALSE(jobs.LastResult().Error.empty());
}

}  // namespace
}  // namespace tessaro
