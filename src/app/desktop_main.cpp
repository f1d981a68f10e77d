// tessaro: the desktop program. Creates the application object and every window,
// shows the main window, and opens a project file given as the one argument, as a
// desktop opens a file with its program.
#include <QApplication>

#include <cstdio>

#include "core/private_runtime_dir.h"
#include "library/app_state.h"
#include "ui/desktop/desktop.h"
#include "ui/widgets/about.h"
#include "ui/widgets/dialogs.h"
#include "ui/workspace/main_window.h"

int main(int argc, char** argv) {
  // As tessaro-cli: a runtime folder of its own when the session has none.
  const tessaro::TPrivateRuntimeDir runtimeDir("tessaro");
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
  tessaro::ui::TDesktop desktop(dialogs, tessaro::InstallDataDir(tessaro::ExecutableDir()));
  desktop.MainWindow().show();
  if (args.size() == 2) desktop.MainWindow().OpenProjectFromArgument(args[1]);
  return QApplication::exec();
}
