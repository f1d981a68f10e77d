/*
 * Implements the dialog interface with Qt's standard file, colour and message dialogs, and adds
 * free helpers that call only IDialogs. Every dialog is parented to the window that InFront
 * returns, and InFront first raises and activates the window that asks. File dialogs are built by
 * FileDialog and run modally, and they are deleted as soon as they return. SaveFileAs,
 * QuestionParent and OpenOnDesktop go through the interface, so they behave the same with any
 * implementation of it.
 */
#include "ui/widgets/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>

namespace tessaro::ui {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

namespace {

// The window that asks, brought to the front, so the dialog it owns opens over it and
// over everything else of the program.
QWidget* InFront(QWidget* parent) {
  // A null parent falls back to the active window; with neither, the result is null and the dialog
  // opens without a parent.
  QWidget* window = parent ? parent->window() : QApplication::activeWindow();
  if (window && window->isVisible()) {
    window->raise();
    window->activateWindow();
  }
  return window;
}

// Extension matching is case-insensitive, as users of the original platform expect.
QFileDialog* FileDialog(QWidget* parent, const QString& name, const QString& directory,
                        const QString& filter) {
  // The dialog is created on the heap, and whoever runs it deletes it after exec.
  auto* dialog = new QFileDialog(InFront(parent), QString(), directory, filter);
  dialog->setObjectName(name);
  return dialog;
}

QString Run(QFileDialog* dialog) {
  QString chosen;
  // A cancelled dialog, or an accepted one with no selection, yields an empty string, which
  // callers read as a cancel.
  if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
    chosen = dialog->selectedFiles().first();
  delete dialog;
  return chosen;
}

}  // namespace

QString TQtDialogs::OpenFile(QWidget* parent, const QString& name, const QString& directory,
                             const QString& filter) {
  QFileDialog* dialog = FileDialog(parent, name, directory, filter);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  return Run(dialog);
}

QStringList TQtDialogs::OpenFiles(QWidget* parent, const QString& name, const QString& directory,
                                  const QString& filter) {
  QFileDialog* dialog = FileDialog(parent, name, directory, filter);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  QStringList chosen;
  // Not routed through Run, which keeps only the first file; a cancel leaves the list empty.
  if (dialog->exec() == QDialog::Accepted) chosen = dialog->selectedFiles();
  delete dialog;
  return chosen;
}

QString TQtDialogs::SaveFile(QWidget* parent, const QString& name, const QString& directory,
                             const QString& filter) {
  QFileDialog* dialog = FileDialog(parent, name, directory, filter);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  return Run(dialog);  // the name as typed: SaveFileAs adds the suffix
}

QString TQtDialogs::Folder(QWidget* parent, const QString& name, const QString& directory) {
  QFileDialog* dialog = FileDialog(parent, name, directory, QString());
  dialog->setFileMode(QFileDialog::Directory);
  // Directory mode together with ShowDirsOnly hides files, so only a folder can be picked.
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  return Run(dialog);
}

std::optional<QColor> TQtDialogs::Colour(QWidget* parent, const QString& name,
                                         const QColor& initial) {
  // A stack dialog destroyed on return; Cancel or closing gives nullopt, not the initial colour.
  QColorDialog dialog(initial, InFront(parent));
  dialog.setObjectName(name);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedColor();
}

bool TQtDialogs::AskYesNo(QWidget* parent, const QString& text, const QString& caption) {
  // No is the default button, so Enter alone answers No.
  return QMessageBox::question(InFront(parent), caption, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

TSaveAnswer TQtDialogs::AskSaveDiscardCancel(QWidget* parent, const QString& text,
                                             const QString& caption) {
  // Save is the default button; the default branch turns every other result, such as Escape or
  // closing the box, into Cancel.
  switch (QMessageBox::question(InFront(parent), caption, text,
                                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                QMessageBox::Save)) {
    case QMessageBox::Save: return TSaveAnswer::Save;
    case QMessageBox::Discard: return TSaveAnswer::Discard;
    default: return TSaveAnswer::Cancel;
  }
}

TAnswer TQtDialogs::AskYesNoCancel(QWidget* parent, const QString& text,
                                   const QString& caption) {
  // Cancel is the default button, so Enter alone answers Cancel.
  switch (QMessageBox::question(InFront(parent), caption, text,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return TAnswer::Yes;
    case QMessageBox::No:
      return TAnswer::No;
    default:
      return TAnswer::Cancel;
  }
}

void TQtDialogs::Message(QWidget* parent, const QString& text, const QString& caption) {
  // A refusal or a failure must not look like a notice: its caption picks the icon.
  parent = InFront(parent);
  // Only the exact captions "Error" and "Caution" change the icon, and the comparison is
  // case-sensitive, so "error" shows an information box.
  if (caption == QLatin1String("Error"))
    QMessageBox::critical(parent, caption, text);
  else if (caption == QLatin1String("Caution"))
    QMessageBox::warning(parent, caption, text);
  else
    QMessageBox::information(parent, caption, text);
}

TQtDialogs::TQtDialogs(std::function<bool(const QUrl&)> opener) : opener_(std::move(opener)) {
  // An empty opener is replaced here, so opener_ is always callable in OpenWithDesktop.
  if (!opener_) opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool TQtDialogs::OpenWithDesktop(const QString& path) {
  return opener_(QUrl::fromLocalFile(path));
}

QString WithDefaultSuffix(const QString& file, const QString& filter) {
  // An empty name is a cancelled dialog and stays empty, with no suffix added.
  if (file.isEmpty()) return file;
  // Only the first ;;-separated entry counts: "Lists (*.lst *.txt);;All files (*)" gives "Lists
  // (*.lst *.txt)".
  const QString first = filter.section(";;", 0, 0);
  static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
  QStringList suffixes;
  // Each *.ext pattern adds its ext in order, so the example gives lst, then txt.
  for (auto it = pattern.globalMatch(first); it.hasNext();) suffixes << it.next().captured(1);
  if (suffixes.isEmpty()) return file;
  for (const QString& suffix : suffixes)
    if (file.endsWith("." + suffix, Qt::CaseInsensitive)) return file;
  return file + "." + suffixes.first();
}

QString SaveFileAs(IDialogs& dialogs, QWidget* parent, const QString& name,
                   const QString& directory, const QString& filter) {
  // The same filter goes to both calls, so the added suffix is one the dialog offered.
  return WithDefaultSuffix(dialogs.SaveFile(parent, name, directory, filter), filter);
}

QWidget* QuestionParent(QWidget* fallback) {
  // Unlike InFront, nothing is raised, and the result is null when no window is active and
  // fallback is null.
  QWidget* active = QApplication::activeWindow();
  return active ? active : fallback;
}

void OpenOnDesktop(IDialogs& dialogs, QWidget* parent, const QString& path) {
  // The "Error" caption makes Message show a critical box.
  if (!dialogs.OpenWithDesktop(path))
    dialogs.Message(parent, "No program of this desktop could open " + path + ".", "Error");
}

}  // namespace tessaro::ui
