// tessaro: the desktop program. Creates the application object and every window,
// shows the main window, and opens a project file given as the one argument, as a
// desktop opens a file with its program.
#include <QApplication>

#include <cstdio>

#include "library/app_state.h"
#include "ui/about.h"
#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "ui/workspace/Unit1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tessaro");
  QApplication::setWindowIcon(tessaro::ui::TessaroIcon());
  QGuiApplication::setDesktopFileName("tessaro");

  // Qt has taken its own options (-platform, ...) out; what is left is ours.
  const QStringList args = QApplication::arguments();
  if (args.size() > 2 || (args.size() == 2 && args[1].startsWith('-'))) {
    std::fprintf(stderr, "usage: tessaro [PROJECT.TS8]\n");
    return 2;
  }

  tessaro::ui::TQtDialogs dialogs;
  tessaro::ui::TDesktop desktop(dialogs, tessaro::ExecutableDir());
  desktop.Form1().show();
  if (args.size() == 2) desktop.Form1().OpenProjectFromArgument(args[1]);
  return QApplication::exec();
}
