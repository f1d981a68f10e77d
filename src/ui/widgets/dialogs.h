// The standard dialogs, message boxes and desktop hand-offs of the windows, behind one
// small interface: the program shows Qt dialogs (TQtDialogs), tests answer with
// scripted replies, so every command runs offscreen without a person.
//
// Every dialog opens in front of the window that asks: parent's window is raised and
// activated first, and the dialog is its transient, so no other window of the program
// can hide it. A null parent stands for the active window.
//
// Every dialog call names the dialog (its objectName in the window: "opdlg", "svbmp",
// "cldlg", ...), which is how a scripted reply finds its question. An empty string or
// an empty optional means the user cancelled.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QUrl;
class QWidget;

namespace tessaro::ui {

// The answer to a question about unsaved work.
enum class TSaveAnswer { Save, Discard, Cancel };
// The answer to a three-way question.
enum class TAnswer { Yes, No, Cancel };

class IDialogs {
 public:
  virtual ~IDialogs() = default;

  virtual QString OpenFile(QWidget* parent, const QString& name, const QString& directory,
                           const QString& filter) = 0;
  // A multi-select open dialog; empty when cancelled.
  virtual QStringList OpenFiles(QWidget* parent, const QString& name, const QString& directory,
                                const QString& filter) = 0;
  virtual QString SaveFile(QWidget* parent, const QString& name, const QString& directory,
                           const QString& filter) = 0;
  virtual QString Folder(QWidget* parent, const QString& name, const QString& directory) = 0;
  virtual std::optional<QColor> Colour(QWidget* parent, const QString& name,
                                       const QColor& initial) = 0;
  // Yes/No; only Yes is true.
  virtual bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) = 0;
  // Save / Discard / Cancel; closing the box is Cancel.
  virtual TSaveAnswer AskSaveDiscardCancel(QWidget* parent, const QString& text,
                                           const QString& caption) = 0;
  // Yes/No/Cancel; closing the box is Cancel.
  virtual TAnswer AskYesNoCancel(QWidget* parent, const QString& text, const QString& caption) = 0;
  // A message with OK.
  virtual void Message(QWidget* parent, const QString& text, const QString& caption) = 0;
  // Opens a folder or document with the program the desktop associates with it; false
  // when the desktop has none or it could not be started.
  virtual bool OpenWithDesktop(const QString& path) = 0;
};

// A name typed into a save dialog with the filter's suffix added unless it ends in one
// of the suffixes the filter's first entry lists: "mypic" with "Bitmaps (*.bmp)" is
// "mypic.bmp", "list.txt" with "File lists (*.lst *.txt)" stays; a filter without a
// suffix ("All files (*)") adds none.
QString WithDefaultSuffix(const QString& file, const QString& filter);

// SaveFile with WithDefaultSuffix applied; empty when cancelled.
QString SaveFileAs(IDialogs& dialogs, QWidget* parent, const QString& name,
                   const QString& directory, const QString& filter);

// The window a question of a running job is asked over: the program's active window
// (the one the person looks at), else fallback.
QWidget* QuestionParent(QWidget* fallback);

// OpenWithDesktop, telling the user with the path when it fails (a desktop without a
// file manager or PDF reader only writes to stderr).
void OpenOnDesktop(IDialogs& dialogs, QWidget* parent, const QString& path);

class TQtDialogs final : public IDialogs {
 public:
  // opener: how a path is handed to the desktop (QDesktopServices::openUrl unless given).
  explicit TQtDialogs(std::function<bool(const QUrl&)> opener = {});

  QString OpenFile(QWidget* parent, const QString& name, const QString& directory,
                   const QString& filter) override;
  QStringList OpenFiles(QWidget* parent, const QString& name, const QString& directory,
                        const QString& filter) override;
  QString SaveFile(QWidget* parent, const QString& name, const QString& directory,
                   const QString& filter) override;
  QString Folder(QWidget* parent, const QString& name, const QString& directory) override;
  std::optional<QColor> Colour(QWidget* parent, const QString& name,
                               const QColor& initial) override;
  bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) override;
  TSaveAnswer AskSaveDiscardCancel(QWidget* parent, const QString& text,
                                   const QString& caption) override;
  TAnswer AskYesNoCancel(QWidget* parent, const QString& text, const QString& caption) override;
  void Message(QWidget* parent, const QString& text, const QString& caption) override;
  bool OpenWithDesktop(const QString& path) override;

 private:
  std::function<bool(const QUrl&)> opener_;
};

// std::string (UTF-8, the engine's) to QString and back.
QString Q(const std::string& text);
std::string S(const QString& text);

}  // namespace tessaro::ui
