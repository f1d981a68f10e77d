// Helper of desktop_vs_cli.sh (not a benchmark): renders a project the way the desktop
// program does, with its windows on the offscreen platform: the main window shown, the
// render monitor and the job runner reporting into them, the view refreshed. Questions
// are answered No, so it runs unattended. Prints the job's seconds on stderr.
// --reset sets the project back to a new one (stage 0), so the next job makes the
// mosaic from its picture list again.
//
//   build/bench/desktop_job PROJECT.TS8
//   build/bench/desktop_job --reset PROJECT.TS8
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/project_files.h"
#include "library/app_state.h"
#include "render/project_api.h"
#include "ui/desktop/desktop.h"
#include "ui/widgets/job_runner.h"
#include "ui/widgets/scripted_dialogs.h"
#include "ui/workspace/main_window.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "--reset") {
    tessaro::TAppState state;
    tessaro::OpenProjectFile(state, argv[2], tessaro::TVersionCheck::Skipped);
    state.CurrentProject.StageFlags = 0;
    tessaro::SaveProject(state.CurrentProject);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: desktop_job [--reset] PROJECT.TS8\n");
    return 2;
  }
  tessaro::ui::TScriptedDialogs dialogs;
  tessaro::ui::TDesktop desktop(dialogs, TESSARO_INSTALL_DIR);
  desktop.MainWindow().show();
  QElapsedTimer clock;
  clock.start();
  desktop.MainWindow().OpenProjectFromArgument(QString::fromLocal8Bit(argv[1]));
  if (!tessaro::ui::WaitForJobs(desktop, 3600 * 1000)) return 1;
  const tessaro::TRenderJobResult& result = desktop.Jobs().LastResult();
  std::fprintf(stderr, "desktop job: %.2f s, %s\n", clock.elapsed() / 1000.0,
               result.Finished ? "finished" : result.Error.c_str());
  return result.Finished ? 0 : 1;
}
