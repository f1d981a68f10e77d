// The standard dialogs, message boxes and desktop hand-offs of the windows, behind one
// small interface: the program shows Qt dialogs (TQtDialogs), tests answer with
// scripted replies, so every command runs offscreen without a person.
//
// Every dialog call names the dialog (its objectName in the window: "opdlg", "svbmp",
// "cldlg", ...), which is how a scripted reply finds its question. An empty string or
// an empty optional means the user cancelled.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tessaro::ui {

// The answer to a question about unsaved work.
enum class TSaveAnswer { Save, Discard, Cancel };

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
  // A message with OK.
  virtual void Message(QWidget* parent, const QString& text, const QString& caption) = 0;
  // Opens a folder or document with the program the desktop associates with it.
  virtual void OpenWithDesktop(const QString& path) = 0;
};

class TQtDialogs final : public IDialogs {
 public:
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
  void Message(QWidget* parent, const QString& text, const QString& caption) override;
  void OpenWithDesktop(const QString& path) override;
};

// std::string (UTF-8, the engine's) to QString and back.
QString Q(const std::string& text);
std::string S(const QString& text);

}  // namespace tessaro::ui
