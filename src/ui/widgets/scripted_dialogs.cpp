/*
 * Implements the scripted dialogs: each call first appends what was asked to a public record list,
 * then takes its answer from the front of the matching queue or table. A test fills the queues
 * before it drives a command and reads the lists afterwards. Queues are used up in order, and all
 * file dialogs that share a name share one queue.
 */
#include "ui/widgets/scripted_dialogs.h"

#include <QWidget>

namespace tessaro::ui {

QString TScriptedDialogs::Next(const QString& name) {
  // operator[] makes an empty queue for a name never scripted, which then answers as a cancelled
  // dialog.
  std::deque<QString>& queue = Files[name];
  if (queue.empty()) return QString();
  QString next = queue.front();
  queue.pop_front();
  return next;
}

QString TScriptedDialogs::OpenFile(QWidget*, const QString& name, const QString& directory,
                                   const QString& filter) {
  DialogDirectories << name + "|" + directory + "|" + filter;
  return Next(name);
}

QStringList TScriptedDialogs::OpenFiles(QWidget*, const QString& name, const QString& directory,
                                        const QString& filter) {
  DialogDirectories << name + "|" + directory + "|" + filter;
  QStringList chosen;
  // Stops at the first empty string, so an empty entry queued between files ends this answer and
  // leaves the rest for the next call.
  for (QString next = Next(name); !next.isEmpty(); next = Next(name)) chosen << next;
  return chosen;
}

QString TScriptedDialogs::SaveFile(QWidget*, const QString& name, const QString& directory,
                                   const QString& filter) {
  DialogDirectories << name + "|" + directory + "|" + filter;
  return Next(name);
}

QString TScriptedDialogs::Folder(QWidget*, const QString& name, const QString& directory) {
  // Folder dialogs have no filter, so the record ends in an empty third field, e.g. "name|dir|".
  DialogDirectories << name + "|" + directory + "|";
  return Next(name);
}

// The name is ignored: one queue serves every colour dialog, and an empty queue gives nullopt,
// like a cancel.
std::optional<QColor> TScriptedDialogs::Colour(QWidget*, const QString&, const QColor&) {
  if (Colours.empty()) return std::nullopt;
  QColor colour = Colours.front();
  Colours.pop_front();
  return colour;
}

namespace {

QString WindowName(const QWidget* parent) { return parent ? parent->window()->objectName() : QString(); }

}  // namespace

bool TScriptedDialogs::AskYesNo(QWidget* parent, const QString& text, const QString& caption) {
  Questions << caption + "|" + text;
  AskedOver << WindowName(parent);
  // Looked up by text only; the caption plays no part in the answer.
  const auto it = Answers.find(text);
  return it != Answers.end() && it->second;
}

TSaveAnswer TScriptedDialogs::AskSaveDiscardCancel(QWidget*, const QString& text,
                                                   const QString& caption) {
  Questions << caption + "|" + text;
  if (SaveAnswers.empty()) return TSaveAnswer::Cancel;
  const TSaveAnswer answer = SaveAnswers.front();
  SaveAnswers.pop_front();
  return answer;
}

TAnswer TScriptedDialogs::AskYesNoCancel(QWidget*, const QString& text, const QString& caption) {
  Questions << caption + "|" + text;
  if (Choices.empty()) return TAnswer::No;
  const TAnswer next = Choices.front();
  Choices.pop_front();
  return next;
}

void TScriptedDialogs::Message(QWidget* parent, const QString& text, const QString& caption) {
  Messages << caption + "|" + text;
  AskedOver << WindowName(parent);
}

bool TScriptedDialogs::OpenWithDesktop(const QString& path) {
  Opened << path;
  return DesktopOpens;
}

}  // namespace tessaro::ui
