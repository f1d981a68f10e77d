#include "ui_fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "ui/RenderMonitor.h"
#include "ui/workspace/Unit1.h"

namespace tessaro::ui_testing {

QString TScriptedDialogs::Next(const QString& name) {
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

QString TScriptedDialogs::SaveFile(QWidget*, const QString& name, const QString& directory,
                                   const QString& filter) {
  DialogDirectories << name + "|" + directory + "|" + filter;
  return Next(name);
}

QString TScriptedDialogs::Folder(QWidget*, const QString& name, const QString& directory) {
  DialogDirectories << name + "|" + directory + "|";
  return Next(name);
}

std::optional<QColor> TScriptedDialogs::Colour(QWidget*, const QString&, const QColor&) {
  if (Colours.empty()) return std::nullopt;
  QColor c = Colours.front();
  Colours.pop_front();
  return c;
}

bool TScriptedDialogs::AskYesNo(QWidget*, const QString& text, const QString& caption) {
  Questions << caption + "|" + text;
  const auto it = Answers.find(text);
  return it != Answers.end() && it->second;
}

void TScriptedDialogs::Message(QWidget*, const QString& text, const QString& caption) {
  Messages << caption + "|" + text;
}

void TScriptedDialogs::OpenWithDesktop(const QString& path) { Opened << path; }

bool WaitForJobs(ui::TDesktop& desktop, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (desktop.Monitor().JobRequested() != ui::TJobKind::None || desktop.Monitor().JobRunning()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  QCoreApplication::processEvents();
  return true;
}

QImage GrabView(ui::TDesktop& desktop) {
  QWidget* view = desktop.Form1().findChild<QWidget*>("dd1");
  return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb Rgb(const TBitmap32& bitmap, int x, int y) { return bitmap.Pixel(x, y) | 0xFF000000u; }

}  // namespace tessaro::ui_testing
