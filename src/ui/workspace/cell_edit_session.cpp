/*
 * Keeps the cell edits of the open mosaic in a QUndoStack and offers Undo, Redo and two save
 * commands. Undo and Redo are enabled only while no job runs. Each finished edit arrives through
 * CellEdited and becomes a TCellEditCommand. After its undo or redo, the command's callback
 * redraws the shown page if its pixels were not restored, then emits pageChanged. The history
 * belongs to one project folder: a job that starts on another folder empties it, and a finished
 * job that left no unsaved cell changes marks it clean.
 */
#include "ui/workspace/cell_edit_session.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoStack>

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/project_files.h"
#include "core/messages.h"
#include "library/app_state.h"
#include "render/project_api.h"
#include "panels/workspace_view.h"
#include "ui/widgets/command_action.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/job_runner.h"
#include "ui/workspace/cell_edit_command.h"
#include "ui/workspace/recent_projects_menu.h"

namespace tessaro::ui {

namespace {

// Asked by MaybeSave only when the history is not at its clean index.
const QString kSaveCellChangesQuestion = QStringLiteral("Save changes to the mosaic?");

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  // The error_code overload turns a missing or unreadable path into false instead of an exception;
  // an empty path is refused before the file system is asked.
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

TCellEditSession::TCellEditSession(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                                   QWidget* dialogParent)
    : QObject(dialogParent), state_(state), dialogs_(dialogs), jobs_(jobs),
      dialogParent_(dialogParent) {
  // A child of the session, so QObject deletes it with the session; the destructor cuts its
  // signals first.
  history_ = new QUndoStack(this);
  // indexChanged follows every push, undo, redo and clear, so the action texts and enabled states
  // keep up with the stack.
  connect(history_, &QUndoStack::indexChanged, this, &TCellEditSession::UpdateActions);
  connect(history_, &QUndoStack::cleanChanged, this, &TCellEditSession::cleanChanged);

  undoAction_ = NewCommandAction(this, "acUndo", "&Undo", "edit-undo", QStyle::SP_ArrowBack);
  redoAction_ = NewCommandAction(this, "acRedo", "&Redo", "edit-redo", QStyle::SP_ArrowForward);
  undoAction_->setShortcut(QKeySequence::Undo);
  redoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                             QKeySequence(Qt::CTRL | Qt::Key_Y)});
  connect(undoAction_, &QAction::triggered, this, &TCellEditSession::Undo);
  connect(redoAction_, &QAction::triggered, this, &TCellEditSession::Redo);
  askAndSaveAction_ =
      NewCommandAction(this, "acSave", "Save", "document-save", QStyle::SP_DialogSaveButton);
  connect(askAndSaveAction_, &QAction::triggered, this, &TCellEditSession::AskAndSave);
  saveProjectAction_ = NewCommandAction(this, "mnSaveProject", "&Save Project");
  saveProjectAction_->setShortcut(QKeySequence::Save);
  connect(saveProjectAction_, &QAction::triggered, this, [this] { Save(); });

  connect(&jobs_, &TJobRunner::jobRunningChanged, this, [this](bool running) {
    // Runs before UpdateActions, so the actions already reflect a history emptied for a new
    // project.
    if (running) ForgetIfOtherProject();
    UpdateActions();
  });
  // A job that drew the pages from the cells has saved the edits with them.
  connect(&jobs_, &TJobRunner::jobFinished, this, [this] {
    // When the job left cells unsaved, the history keeps its modified state.
    if (!state_.UnsavedCellChanges) history_->setClean();
  });
  UpdateActions();
}

// The history, a child, empties itself when QObject deletes it and signals then: this
// session is no TCellEditSession any more by that time, so it must not hear it.
TCellEditSession::~TCellEditSession() { history_->disconnect(this); }

void TCellEditSession::UpdateActions() {
  // The cells belong to a running job: no undo.
  const bool idle = !jobs_.JobRunning();
  undoAction_->setEnabled(idle && history_->canUndo());
  redoAction_->setEnabled(idle && history_->canRedo());
  // The text names the step, for example "&Undo " followed by the edit's name, which the command
  // took as its undo text.
  undoAction_->setText(history_->canUndo() ? "&Undo " + history_->undoText() : "&Undo");
  redoAction_->setText(history_->canRedo() ? "&Redo " + history_->redoText() : "&Redo");
}

void TCellEditSession::CellEdited(TCellEdit edit) {
  if (edit.Empty()) return;
  // push runs redo at once; the command's done_ starts true, so that first redo returns without
  // applying the edit twice.
  history_->push(new TCellEditCommand(state_, std::move(edit),
                                      [this](bool restored) { PageRestored(restored); }));
}

void TCellEditSession::Undo() {
  // RefuseWhileRunning returns true after its own message when a job runs; only otherwise does the
  // stack move.
  if (!jobs_.RefuseWhileRunning(dialogs_, dialogParent_)) history_->undo();
}

void TCellEditSession::Redo() {
  if (!jobs_.RefuseWhileRunning(dialogs_, dialogParent_)) history_->redo();
}

void TCellEditSession::PageRestored(bool pixelsRestored) {
  // A failed redraw is reported, but pageChanged is still emitted so the view shows what is there.
  if (!pixelsRestored) {
    try {
      RedrawShownPage(state_);
    } catch (const std::exception& e) {
      dialogs_.Message(dialogParent_, "The page cannot be drawn again: " + Q(e.what()), "Error");
    }
  }
  emit pageChanged();
}

void TCellEditSession::Forget() {
  // Recorded before clearing, so ForgetIfOtherProject compares later jobs with this folder.
  historyProject_ = state_.CurrentProject.Projectpath;
  history_->clear();
  emit forgotten();
}

void TCellEditSession::ForgetIfOtherProject() {
  // On the same folder the history stays, so a job run again on the open project keeps its undo
  // steps.
  if (state_.CurrentProject.Projectpath != historyProject_) Forget();
}

bool TCellEditSession::MaybeSave() {
  if (history_->isClean()) return true;
  switch (dialogs_.AskSaveDiscardCancel(dialogParent_, kSaveCellChangesQuestion,
                                        Q(LangText(90000)))) {
    // A failed Save returns false, so the caller stops just as on Cancel.
    case TSaveAnswer::Save: return Save();
    case TSaveAnswer::Discard: return true;
    case TSaveAnswer::Cancel: break;
  }
  return false;
}

void TCellEditSession::AskAndSave() {
  if (!IsDirectory(state_.CurrentProject.Projectpath)) return;
  if (!dialogs_.AskYesNo(dialogParent_, Q(LangText(766334)), Q(LangText(90000)))) return;
  Save();
}

bool TCellEditSession::Save() {
  if (jobs_.RefuseWhileRunning(dialogs_, dialogParent_)) return false;
  try {
    // Unsaved cell changes go through a reported job that writes them with their pages; otherwise
    // only the project file is written.
    if (state_.UnsavedCellChanges)
      jobs_.RunReported([this](IJobProgress& progress) { SaveCellChanges(state_, progress); });
    else
      SaveProject(state_.CurrentProject);
  } catch (const std::exception& e) {
    dialogs_.Message(dialogParent_, "The project cannot be saved: " + Q(e.what()), "Error");
    return false;
  }
  // Reached only when nothing threw, so a failed save leaves the history modified and the window
  // marked.
  history_->setClean();
  RememberCurrentProject(state_);
  emit saved("Project saved: " + Q(state_.CurrentProject.Projectname) + " in " +
             Q(state_.CurrentProject.Projectpath));
  return true;
}

}  // namespace tessaro::ui
