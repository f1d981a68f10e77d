// The mode chooser: one picture button per working mode, a description box that the
// hovered mode's lines replace, and "Help". A click opens that mode's panel through
// the opener the program registered for it; a mode without one (its panel not built
// yet) keeps its button disabled. From the keyboard: Tab or the mouse chooses a mode
// (its description shows), Return starts it; Beginner is chosen at first.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QStatusBar;
class QToolButton;

namespace tessaro::ui {

enum class TChooserMode : int { Beginner = 0, Advanced, Master, TileMosaic };

class TModeChooser final : public QDialog {
  Q_OBJECT

 public:
  explicit TModeChooser(QWidget* parent = nullptr);

  // The panel a mode button opens: OpenModePanel's steps run in the panel's opener.
  void SetPanelOpener(TChooserMode mode, std::function<void()> opener);
  // OpenModePanel: the panel prepared and shown, the chooser closed.
  void OpenModePanel(TChooserMode mode);
  // The lines the description box shows while the mouse is over a mode's button.
  static QString ModeDescription(TChooserMode mode);

 signals:
  void helpRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The mode a Return starts: the one last hovered or given the keyboard focus.
  TChooserMode chosen_ = TChooserMode::Beginner;
  std::array<QToolButton*, 4> buttons_{};
  std::array<std::function<void()>, 4> openers_;
  QPlainTextEdit* description_;
  QStatusBar* statusBar_;
};

}  // namespace tessaro::ui
