// The cell edits of a finished mosaic as one session: the undo history every finished
// edit joins, saving the edits with the project, and forgetting them when the cells
// they describe are replaced. It has no window: it asks through the dialogs interface
// (over dialogParent) and tells the windows by signals. It brings its own commands:
// "&Undo" and "&Redo" for the Edit menu, "Save" for the toolbar, "&Save Project" for
// the menu.
#pragma once

#include <QObject>

#include <string>

#include "engine/cell_edit_record.h"

class QAction;
class QUndoStack;
class QWidget;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TJobRunner;

class TCellEditSession final : public QObject {
  Q_OBJECT

 public:
  TCellEditSession(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QWidget* dialogParent);
  ~TCellEditSession() override;

  QAction* UndoAction() const { return undoAction_; }  // acUndo
  QAction* RedoAction() const { return redoAction_; }  // acRedo
  QAction* AskAndSaveAction() const { return askAndSaveAction_; }  // acSave
  QAction* SaveProjectAction() const { return saveProjectAction_; }  // mnSaveProject
  QUndoStack& History() { return *history_; }

  // edit is done already (cells and page); it becomes one undo step. An empty edit
  // is dropped.
  void CellEdited(TCellEdit edit);
  // Refused (with a message) while a job holds the cells.
  void Undo();
  void Redo();
  // Writes the project, and the changed cells with the pages they touch; false (after
  // saying why) when something could not be written.
  bool Save();
  // "Save": asks first; nothing without a project folder.
  void AskAndSave();
  // "Save changes to the mosaic?" when cells were changed since the last save: true
  // when the caller may go on (saved or discarded), false on Cancel or a failed save.
  bool MaybeSave();
  // The cells were replaced (a project opened): the history describes cells that are
  // gone.
  void Forget();
  // A job starts: on another project than the last one (a new project), the same.
  void ForgetIfOtherProject();

 signals:
  // After an undo or redo, once the shown page has its pixels: the view to show it.
  void pageChanged();
  // The edits were all saved (clean) or some are not.
  void cleanChanged(bool clean);
  // The history was emptied: what the cell tools keep of the old cells goes too.
  void forgotten();
  // Saved: what a status bar says about it.
  void saved(const QString& message);

 private:
  void UpdateActions();
  void PageRestored(bool pixelsRestored);

  TAppState& state_;
  IDialogs& dialogs_;
  TJobRunner& jobs_;
  QWidget* dialogParent_;
  QUndoStack* history_;
  std::string historyProject_;  // the project folder the history belongs to
  QAction* undoAction_;
  QAction* redoAction_;
  QAction* askAndSaveAction_;
  QAction* saveProjectAction_;
};

}  // namespace tessaro::ui
