// Dialogs answered from a script rather than by a person: the tests drive every
// command through it, and the build's window pictures are made with it.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <optional>

#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

// Answers each dialog from a queue kept under the dialog's name (an empty queue is
// Cancel), each yes/no question from a table by its text (unlisted: No) and each save
// question from a queue (empty: Cancel); records every
// message, question and desktop hand-off.
class TScriptedDialogs final : public IDialogs {
 public:
  QString OpenFile(QWidget*, const QString& name, const QString& directory,
                   const QString& filter) override;
  // Every file queued under the name, chosen at once.
  QStringList OpenFiles(QWidget*, const QString& name, const QString& directory,
                        const QString& filter) override;
  QString SaveFile(QWidget*, const QString& name, const QString& directory,
                   const QString& filter) override;
  QString Folder(QWidget*, const QString& name, const QString& directory) override;
  std::optional<QColor> Colour(QWidget*, const QString& name, const QColor& initial) override;
  bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) override;
  // The next of SaveAnswers (none left: Cancel).
  TSaveAnswer AskSaveDiscardCancel(QWidget*, const QString& text,
                                   const QString& caption) override;
  // Answered from Choices in order; when it is empty, No.
  TAnswer AskYesNoCancel(QWidget*, const QString& text, const QString& caption) override;
  void Message(QWidget* parent, const QString& text, const QString& caption) override;
  // Recorded in Opened; fails when DesktopOpens is false.
  bool OpenWithDesktop(const QString& path) override;

  std::map<QString, std::deque<QString>> Files;  // dialog name -> chosen files
  std::deque<QColor> Colours;
  std::map<QString, bool> Answers;  // question text -> answer
  std::deque<TSaveAnswer> SaveAnswers;
  std::deque<TAnswer> Choices;      // the three-way questions' answers, in order
  QStringList Messages;             // "caption|text"
  QStringList Questions;            // "caption|text"
  // The objectName of the window each yes/no question and message was asked over, in
  // the order asked ("" for none).
  QStringList AskedOver;
  QStringList Opened;               // paths handed to the desktop
  bool DesktopOpens = true;
  QStringList DialogDirectories;    // "name|directory|filter" of every file dialog

 private:
  QString Next(const QString& name);
};

}  // namespace tessaro::ui
