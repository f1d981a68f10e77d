// The priority and division map editors: one window class for both kinds. The painting,
// its tools, undo and redo, the files and "Apply" are the engine's TMapEditor; the
// window forwards buttons and the mouse (in painting pixels) and shows the composite,
// redrawn every 200 ms while the live display runs. The window and its editor live
// for the whole run, so a painting is kept between openings.
#pragma once

#include <QDialog>

#include "engine/map_editing.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;

class TMapEditorWindow final : public QDialog {
  Q_OBJECT

 public:
  TMapEditorWindow(TMapKind kind, TAppState& state, IDialogs& dialogs, QWidget* parent = nullptr);

  // The Advanced panel's command: a blank painting over that panel's main image unless
  // one was made since its last main image; shown, not modal. Without a main image it
  // says so and stays closed.
  void OpenEditor(const TBitmap32& mainImage);
  // The Advanced panel loaded a new main image.
  void MainImageChanged() { editor_.MainImageChanged(); }
  bool MapInUse() const { return editor_.MapInUse(); }
  const TMapEditor& Editor() const { return editor_; }

  void ClearCommand();
  void SaveCommand();
  void LoadCommand();
  void UndoCommand();
  void RedoCommand();
  void ApplyCommand();
  // Redraws the picture from the editor's composite.
  void ShowPainting();

 signals:
  // "Apply" made the painting the engine's map.
  void mapApplied();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowState();

  TAppState& state_;
  const TBitmap32* mainImage_ = nullptr;  // the panel's picture the painting lies over
  IDialogs& dialogs_;
  TMapEditor editor_;
  QPushButton *undoButton_, *redoButton_;
  QCheckBox* showMainImageCheck_;
  // The pressed level, brush size and tool; each button's id is its value.
  QButtonGroup *levelGroup_, *sizeGroup_, *toolGroup_;
  QLabel* paintingView_;  // the composite, one pixel a painting pixel
  QTimer* displayTimer_;
};

}  // namespace tessaro::ui
