// The cell-edit session alone, without a window: one undo step per edit, the page put
// back by undo and redo, saving through the job runner, the question before cells are
// lost, and forgetting the history when the cells it describes are replaced.
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QUndoStack>

#include <atomic>
#include <filesystem>
#include <memory>

#include "engine/cell_hit_test.h"
#include "engine/cell_replacement.h"
#include "library/app_state.h"
#include "render/render_job.h"
#include "render/support_job_fixture.h"
#include "ui/widgets/job_runner.h"
#include "ui/widgets/scripted_dialogs.h"
#include "ui/workspace/cell_edit_session.h"

namespace tessaro {
namespace {

using ui::TCellEditSession;
using ui::TJobRunner;
using ui::TJobStart;
using ui::TSaveAnswer;
using ui::TScriptedDialogs;

const QString kRefused = "Caution|A render job is running. Wait until it has ended.";

bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// A drawn project in memory, its session and runner.
class CellEditSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = fixture_.NewProjectState();
    render_testing::TJobRecorder quiet;
    ASSERT_TRUE(RunRenderJob(*state_, quiet).Finished);
    jobs_ = std::make_unique<TJobRunner>(*state_, TJobStart::AtOnce);
    session_ = std::make_unique<TCellEditSession>(*state_, dialogs_, *jobs_, nullptr);
    session_->Forget();  // the history belongs to this project
  }
  // Changes the first cell as "Change" does and hands the edit to the session.
  void EditFirstCell() {
    TCellEdit edit = FastChangeCell(*state_, MosaicPointOfView(*state_, {3, 3}));
    ASSERT_FALSE(edit.Empty());
    session_->CellEdited(std::move(edit));
  }
  std::filesystem::path LayerFile() const { return fixture_.File("project.LYS"); }

  render_testing::TJobFixture fixture_;
  std::unique_ptr<TAppState> state_;
  TScriptedDialogs dialogs_;
  std::unique_ptr<TJobRunner> jobs_;
  std::unique_ptr<TCellEditSession> session_;
};

TEST_F(CellEditSessionTest, AnEditIsOneStepThatUndoAndRedoPutBack) {
  QSignalSpy pages(session_.get(), &TCellEditSession::pageChanged);
  QSignalSpy clean(session_.get(), &TCellEditSession::cleanChanged);
  const TBitmap32 before(state_->OutputBitmap);
  session_->CellEdited(TCellEdit{});  // nothing changed: no step
  EXPECT_EQ(session_->History().count(), 0);
  EXPECT_FALSE(session_->UndoAction()->isEnabled());

  EditFirstCell();
  const TBitmap32 after(state_->OutputBitmap);
  EXPECT_EQ(session_->History().count(), 1);
  EXPECT_EQ(pages.count(), 0);  // the edit drew the page itself
  ASSERT_EQ(clean.count(), 1);
  EXPECT_FALSE(clean.takeFirst().at(0).toBool());
  EXPECT_TRUE(session_->UndoAction()->isEnabled());
  EXPECT_EQ(session_->UndoAction()->text(), "&Undo Fast Change");
  EXPECT_EQ(session_->RedoAction()->text(), "&Redo");

  session_->UndoAction()->trigger();
  EXPECT_TRUE(SamePixels(state_->OutputBitmap, before));
  EXPECT_EQ(pages.count(), 1);
  EXPECT_EQ(session_->RedoAction()->text(), "&Redo Fast Change");
  EXPECT_TRUE(session_->RedoAction()->isEnabled());
  EXPECT_FALSE(session_->UndoAction()->isEnabled());

  session_->RedoAction()->trigger();
  EXPECT_TRUE(SamePixels(state_->OutputBitmap, after));
  EXPECT_EQ(pages.count(), 2);
}

// While a job holds the cells nothing of the session touches them: undo, redo and
// save are refused with the runner's one message.
TEST_F(CellEditSessionTest, WhileAJobHoldsTheCellsUndoAndSaveAreRefused) {
  EditFirstCell();
  const auto layerTime = std::filesystem::last_write_time(LayerFile());
  state_->EngineBusy = true;
  session_->Undo();
  EXPECT_EQ(session_->History().index(), 1);
  EXPECT_FALSE(session_->Save());
  EXPECT_EQ(dialogs_.Messages, QStringList({kRefused, kRefused}));
  EXPECT_FALSE(session_->History().isClean());
  EXPECT_TRUE(state_->UnsavedCellChanges);
  EXPECT_EQ(std::filesystem::last_write_time(LayerFile()), layerTime);
  state_->EngineBusy = false;
}

// Saving reports as a job does, through the runner (nobody else is there to show it),
// and leaves the history clean with the cells on disk.
TEST_F(CellEditSessionTest, SavingReportsThroughTheRunner) {
  EditFirstCell();
  QSignalSpy logged(jobs_.get(), &TJobRunner::logged);
  QSignalSpy refresh(jobs_.get(), &TJobRunner::viewRefreshRequested);
  QSignalSpy saved(session_.get(), &TCellEditSession::saved);
  std::filesystem::remove(LayerFile());
  ASSERT_TRUE(session_->Save());
  EXPECT_TRUE(std::filesystem::exists(LayerFile()));
  EXPECT_FALSE(state_->UnsavedCellChanges);
  EXPECT_TRUE(session_->History().isClean());
  QStringList lines;
  for (const QList<QVariant>& call : logged) lines << call.at(0).toString();
  EXPECT_TRUE(lines.filter("Saved ").filter("project.LYS").size() == 1) << lines.join("\n").toStdString();
  EXPECT_GE(refresh.count(), 1);
  ASSERT_EQ(saved.count(), 1);
  EXPECT_TRUE(saved.at(0).at(0).toString().startsWith("Project saved: "));
  EXPECT_TRUE(dialogs_.Messages.isEmpty()) << dialogs_.Messages.join("\n").toStdString();
}

// "Save changes to the mosaic?" before the cells are lost: only with unsaved edits;
// Cancel stops the caller, Discard lets it go on unsaved, Save writes them first.
TEST_F(CellEditSessionTest, TheQuestionBeforeEditsAreLost) {
  EXPECT_TRUE(session_->MaybeSave());
  EXPECT_TRUE(dialogs_.Questions.isEmpty());
  struct Case {
    TSaveAnswer Answer;
    bool GoOn, Saved;
  };
  for (const Case c : {Case{TSaveAnswer::Cancel, false, false}, Case{TSaveAnswer::Discard, true, false},
                       Case{TSaveAnswer::Save, true, true}}) {
    SCOPED_TRACE(int(c.Answer));
    EditFirstCell();
    dialogs_.SaveAnswers = {c.Answer};
    const int asked = dialogs_.Questions.size();
    EXPECT_EQ(session_->MaybeSave(), c.GoOn);
    EXPECT_EQ(dialogs_.Questions.size(), asked + 1);
    EXPECT_TRUE(dialogs_.Questions.last().endsWith("|Save changes to the mosaic?"));
    EXPECT_EQ(session_->History().isClean(), c.Saved);
    EXPECT_EQ(state_->UnsavedCellChanges, !c.Saved);
  }
}

// Opening a project forgets the history; a job starting on another project than the
// one the history belongs to (a new project) forgets it too, one on the same keeps it.
TEST_F(CellEditSessionTest, TheHistoryGoesWithTheCellsItDescribes) {
  QSignalSpy forgotten(session_.get(), &TCellEditSession::forgotten);
  std::atomic<bool> stop{false};
  EditFirstCell();
  EXPECT_TRUE(jobs_->RunWindowJob("The movie", stop, dialogs_, nullptr, [] {}));
  EXPECT_EQ(session_->History().count(), 1);
  EXPECT_EQ(forgotten.count(), 0);

  state_->CurrentProject.Projectpath += "-other";
  EXPECT_TRUE(jobs_->RunWindowJob("The movie", stop, dialogs_, nullptr, [] {}));
  EXPECT_EQ(session_->History().count(), 0);
  EXPECT_EQ(forgotten.count(), 1);

  EditFirstCell();
  session_->Forget();
  EXPECT_EQ(session_->History().count(), 0);
  EXPECT_EQ(forgotten.count(), 2);
}

}  // namespace
}  // namespace tessaro
