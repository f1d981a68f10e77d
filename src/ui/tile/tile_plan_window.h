// The tile plan window: the tile book as text or sample sheets, and the construction
// plan, written for the current project into a folder the user picks. The documents
// and the usage recount are the project API's; the window passes the folder and the
// file-name mode and shows the plan's progress.
#pragma once

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace tessaro {
struct TAppState;
enum class TTilePlanDocument;
}  // namespace tessaro

namespace tessaro::ui {

class IDialogs;
class TJobRunner;

class TTilePlanWindow final : public QDialog {
  Q_OBJECT

 public:
  TTilePlanWindow(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                  QWidget* parent = nullptr);

  // The main window's "Tile Plan": the output folder is the project folder.
  void OpenForCurrentProject();
  // "Change": the folder dialog, starting in the box's folder when it exists.
  void ChangeFolder();
  // "Text version", "Graphic version", "Graphic Plan". False when the document could
  // not be written (the reason was shown).
  bool WriteDocument(TTilePlanDocument document);
  // rb1, rb2, rb3: 0 no file name, 1 the file name, 2 the name with its folder.
  int FileNameMode() const;

 private:
  TAppState& state_;
  IDialogs& dialogs_;
  TJobRunner& jobs_;
  QLineEdit* outputPathEdit_;
  QRadioButton *noFileNameRadio_, *fileNameOnlyRadio_, *fileNameAndPathRadio_;
  QProgressBar* planProgressBar_;
};

}  // namespace tessaro::ui
