// The render monitor around a job that runs on the runner's worker thread: the window
// thread answers (a screen reader can read the step and the bar) while the job works,
// the page comes out as the engine draws it without windows, and a load of a finished
// project that has nothing to say does not leave the monitor over the mosaic.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QThread>

#include "render/project_api.h"
#include "render/support_job_fixture.h"
#include "ui/workspace/render_monitor.h"
#include "desktop_fixture.h"

namespace tessaro {
namespace {

using render_testing::ReadBytes;
using ui_testing::Find;

TEST(MonitorDuringJob, TheWindowThreadAnswersWhileTheJobWorks) {
  render_testing::TJobFixture fixture;
  fixture.NewProjectState();
  ui::TScriptedDialogs dialogs;
  // The program's own timing: the tick, and the pauses that let a person read.
  ui::TDesktop desktop(dialogs, fixture.AppDir, ui::TJobStart::NextTick);
  desktop.State().Rng.Seed(1);
  dialogs.Files["opdlg"] = {QString::fromStdString((fixture.Folder / "project.TS8").string())};
  desktop.MainWindow().LoadProjectCommand();
  ui::TJobRunner& jobs = desktop.Jobs();
  ASSERT_EQ(jobs.JobRequested(), ui::TJobKind::Resume);

  ui::TRenderMonitor& monitor = desktop.Monitor();
  QAccessibleInterface* step = QAccessible::queryAccessibleInterface(Find<QLabel>(monitor, "lbjob"));
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(Find<QProgressBar>(monitor, "pbar"));
  ASSERT_NE(step, nullptr);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->valueInterface(), nullptr);
  auto* log = Find<QPlainTextEdit>(monitor, "rendermemo");

  // Reads from this loop, between two turns of the event loop, as a screen reader's
  // requests are answered: while the job runs and has begun to report.
  int readsWhileRunning = 0;
  QStringList stepsRead;
  QElapsedTimer clock;
  clock.start();
  while ((jobs.JobRequested() != ui::TJobKind::None || jobs.JobRunning()) && clock.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (jobs.JobRunning() && !log->toPlainText().isEmpty()) {
      ++readsWhileRunning;
      const QString name = step->text(QAccessible::Name);
      if (stepsRead.isEmpty() || stepsRead.last() != name) stepsRead << name;
      EXPECT_GE(bar->valueInterface()->currentValue().toInt(), 0);
    }
    QThread::msleep(2);
  }
  ASSERT_FALSE(jobs.JobRunning());
  ASSERT_TRUE(jobs.LastResult().Finished) << jobs.LastResult().Error;
  // The pause after "All Job Done" alone is a second of reads.
  EXPECT_GT(readsWhileRunning, 20);
  EXPECT_TRUE(stepsRead.contains("Draw Mosaic")) << stepsRead.join(",").toStdString();
  EXPECT_EQ(log->toPlainText().split('\n').last(), "All Job Done");

  // The page is the one the engine draws without windows from the same start.
  const std::string page = ReadBytes(fixture.File("output.bmp"));
  auto alone = fixture.NewProjectState();
  TSilentProgress silent;
  ASSERT_TRUE(ResumeProject(*alone, silent).Finished);
  EXPECT_TRUE(ReadBytes(fixture.File("output.bmp")) == page);
}

class QuietLoadTest : public ui_testing::TDesktopTest {};

// A finished project opened again with nothing to say: the monitor closes by itself.
// One that asked (a new mosaic, a missing page) or failed stays for the person.
TEST_F(QuietLoadTest, TheMonitorClosesAfterALoadThatHadNothingToSay) {
  fixture_.NewProjectState();
  ShowForm();
  ui::TRenderMonitor& monitor = desktop_->Monitor();
  LoadAndRender();  // a new project: made, and asks whether to open the folder
  ASSERT_TRUE(desktop_->Jobs().LastResult().Finished);
  EXPECT_TRUE(monitor.isVisible());

  dialogs_.Questions.clear();
  LoadAndRender();  // drawn: only loaded
  ASSERT_TRUE(desktop_->Jobs().LastResult().Finished);
  EXPECT_TRUE(dialogs_.Questions.isEmpty()) << dialogs_.Questions.join("\n").toStdString();
  EXPECT_FALSE(monitor.isVisible());
  EXPECT_FALSE(State().OutputBitmap.Empty());

  fixture_.Remove("output.bmp");  // asks "output.bmp is missing, render again?": No
  LoadAndRender();
  ASSERT_TRUE(desktop_->Jobs().LastResult().Finished);
  EXPECT_FALSE(dialogs_.Questions.isEmpty());
  EXPECT_TRUE(monitor.isVisible());
}

}  // namespace
}  // namespace tessaro
