// What the window tests share: scripted answers to every dialog, a desktop built over
// an install folder of the test's own, and waiting for the render monitor's jobs.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "image/bitmap32.h"
#include "ui/desktop.h"
#include "ui/dialogs.h"

namespace tessaro::ui_testing {

// Answers each dialog from a queue kept under the dialog's name (an empty queue is
// Cancel) and each question from a table by its text (unlisted: No); records every
// message, question and desktop hand-off.
class TScriptedDialogs final : public ui::IDialogs {
 public:
  QString OpenFile(QWidget*, const QString& name, const QString& directory,
                   const QString& filter) override;
  QString SaveFile(QWidget*, const QString& name, const QString& directory,
                   const QString& filter) override;
  QString Folder(QWidget*, const QString& name, const QString& directory) override;
  std::optional<QColor> Colour(QWidget*, const QString& name, const QColor& initial) override;
  bool AskYesNo(QWidget*, const QString& text, const QString& caption) override;
  void Message(QWidget*, const QString& text, const QString& caption) override;
  void OpenWithDesktop(const QString& path) override;

  std::map<QString, std::deque<QString>> Files;  // dialog name -> chosen files
  std::deque<QColor> Colours;
  std::map<QString, bool> Answers;  // question text -> answer
  QStringList Messages;             // "caption|text"
  QStringList Questions;            // "caption|text"
  QStringList Opened;               // paths handed to the desktop
  QStringList DialogDirectories;    // "name|directory|filter" of every file dialog

 private:
  QString Next(const QString& name);
};

// Runs the event loop until the monitor has no job requested or running, at most
// timeoutMs; false on timeout.
bool WaitForJobs(ui::TDesktop& desktop, int timeoutMs = 60000);

// The view's pixels as shown (a grab of dd1).
QImage GrabView(ui::TDesktop& desktop);

// bitmap's pixel (x, y) as an opaque QColor, for comparing with grabs.
QRgb Rgb(const TBitmap32& bitmap, int x, int y);

}  // namespace tessaro::ui_testing
