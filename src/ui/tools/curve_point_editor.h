// The curve point editor: the five points of the enhancement or alpha curve dragged on
// the editing chart or on the curve's preview beside it. The point logic and both charts
// are the engine's (render/curve_editor.h); the window passes the mouse and shows them.
#pragma once

#include <QDialog>

#include "panels/curve_editor.h"

class QLabel;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;

class TCurvePointEditor final : public QDialog {
  Q_OBJECT

 public:
  TCurvePointEditor(TAppState& state, IDialogs& dialogs, QWidget* parent = nullptr);

  // Edits the program's current curve of kind; not modal.
  void OpenCurveEditor(TCurveKind kind);
  void DefaultCommand();
  void SaveCommand();
  void LoadCommand();
  void ApplyCommand();
  const TCurveEditor& Editor() const { return editor_; }

 signals:
  // "Apply": the current curve of kind goes into the panel that opened the editor.
  void curveApplied(TCurveKind kind, const TCurvePoints& points);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Redraw();
  // The program's curve of the kind being edited, which every change goes into.
  TCurvePoints& Current();

  TAppState& state_;
  IDialogs& dialogs_;
  TCurveEditor editor_;
  QLabel* title_;         // which curve is edited
  QLabel* editChart_;     // the points, dragged
  QLabel* curvePreview_;  // the curve they make, also dragged
};

}  // namespace tessaro::ui
