// The main window's own commands: projects, the picture, the folders and help, and
// the windows of other folders it asks the desktop for.
#include <QDir>
#include <QFileInfo>

#include <exception>
#include <filesystem>
#include <system_error>

#include "core/project_files.h"
#include "core/project_folders.h"
#include "core/messages.h"
#include "library/app_state.h"
#include "render/project_api.h"
#include "ui/widgets/about.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/job_runner.h"
#include "ui/widgets/user_settings.h"
#include "ui/workspace/cell_edit_session.h"
#include "ui/workspace/main_window.h"
#include "ui/workspace/mosaic_viewport.h"

namespace tessaro::ui {

namespace fs = std::filesystem;

namespace {

// Both cases of the extension are listed so files named either way show in the dialog.
const QString kProjectFilter = QStringLiteral("Tessaro8 Project file (*.ts8 *.TS8)");
const QString kBitmapFilter = QStringLiteral("Bitmaps (*.bmp *.BMP)");

QString Lang(int id) { return Q(LangText(id)); }

// The error_code overload turns an unreadable path into false instead of an exception; an empty
// path is false without asking the file system.
bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

void TMainWindow::ShowModeChooser() {
  // Short-circuit order: no save prompt appears while a job runs or when nothing is connected to
  // receive the request.
  if (RefuseDuringJob() || !Connected(&TMainWindow::newProjectRequested) || !session_->MaybeSave())
    return;
  emit newProjectRequested();
}

void TMainWindow::LoadProjectCommand() {
  if (RefuseDuringJob() || !session_->MaybeSave()) return;
  const QString file = OpenProjectDialog();
  if (!file.isEmpty()) {
    // Load checks the file's version before opening it, then opens with the check on; Open and the
    // recent list skip it.
    if (!IsAcceptedProjectVersion(ReadProjectVersion(S(file))))
      dialogs_.Message(this, Lang(8827), Lang(766554));
    else
      ResumeOpenedProject(file, true);
  }
  // Runs even when the dialog was cancelled or the version refused.
  RefreshView();
}

void TMainWindow::OpenProjectCommand() {
  if (RefuseDuringJob() || !session_->MaybeSave()) return;
  const QString file = OpenProjectDialog();
  if (!file.isEmpty()) OpenProjectFromArgument(file);
  RefreshView();
}

QString TMainWindow::OpenProjectDialog() {
  // Starts in the remembered projects folder, else the projects root; picking /p/Alpha/alpha.ts8
  // stores /p for next time.
  const QString file = dialogs_.OpenFile(
      this, "opdlg", LastFolder(TFolderKind::Projects, Q(GetProjectsRootDir()) + "/"), kProjectFilter);
  // A project is a folder: the next dialog starts where that folder was chosen.
  if (!file.isEmpty()) RememberFolder(TFolderKind::Projects, QDir::cleanPath(QFileInfo(file).absolutePath() + "/.."));
  return file;
}

void TMainWindow::OpenRecentProject(const QString& file) {
  if (RefuseDuringJob() || !session_->MaybeSave()) return;
  OpenProjectFromArgument(file);
  RefreshView();
}

// Asks nothing about saving; callers that may replace unsaved work ask first.
void TMainWindow::OpenProjectFromArgument(const QString& file) {
  if (RefuseDuringJob()) return;
  ResumeOpenedProject(file, false);
}

void TMainWindow::ResumeOpenedProject(const QString& file, bool checkVersion) {
  try {
    // Only when OpenProjectFile returns does the edit session forget its cell and a Resume job
    // start; an exception leaves both untouched and shows its text.
    if (checkVersion)
      OpenProjectFile(state_, S(file));
    else
      OpenProjectFile(state_, S(file), TVersionCheck::Skipped);
    session_->Forget();
    jobs_.RequestJob(TJobKind::Resume);
  } catch (const std::exception& e) {
    dialogs_.Message(this, Q(e.what()), Lang(766554));
  }
}

void TMainWindow::SaveBitmapCommand() {
  // With no picture yet, the dialog is not opened.
  if (state_.OutputBitmap.Empty()) {
    dialogs_.Message(this, "There is no picture to save yet.", "Caution");
    return;
  }
  const std::string& folder = state_.CurrentProject.Projectpath;
  // Starts in the remembered folder, else the project's folder if it exists, else an empty string.
  const QString file = SaveFileAs(
      dialogs_, this, "svbmp",
      LastFolder(TFolderKind::SavedPictures, IsDirectory(folder) ? Q(folder) : QString()),
      kBitmapFilter);
  if (file.isEmpty()) return;
  RememberFolder(TFolderKind::SavedPictures, file);
  try {
    // Written at the project's output DPI; a failure is reported, not passed on.
    state_.OutputBitmap.SaveToFileWithDPI(S(file), state_.CurrentProject.OutputDPI);
  } catch (const std::exception& e) {
    dialogs_.Message(this, file + " cannot be written: " + Q(e.what()), "Error");
  }
}

// Beside the main window, level with the view; where the screen has no room beside
// it, over as little of it as can be, which keeps it off the dialogs centred on it.
void TMainWindow::OverviewCommand() {
  const QRect frame = frameGeometry();
  const QPoint viewTop = viewport_->ViewArea().mapToGlobal(QPoint(0, 0));
  // The rectangle spans the frame's width, from the view's top edge on the screen down to the
  // frame's bottom; placing the overview is left to the receiver.
  emit overviewRequested(QRect(QPoint(frame.left(), viewTop.y()), frame.bottomRight()));
}

void TMainWindow::ShowFilesCommand() {
  const std::string& folder = state_.CurrentProject.Projectpath;
  // Does nothing when the project has no existing folder.
  if (IsDirectory(folder)) OpenOnDesktop(dialogs_, this, Q(folder));
}

void TMainWindow::ToolBoxCommand() {
  const fs::path toolkit = state_.AppDir / "toolkit";
  if (IsDirectory(toolkit.string())) OpenOnDesktop(dialogs_, this, Q(toolkit.string()));
}

void TMainWindow::HelpCommand() {
  const fs::path manual = state_.AppDir / "ts8help.pdf";
  std::error_code ec;
  // A missing or unreadable manual gives a message naming the file instead.
  if (fs::is_regular_file(manual, ec))
    OpenOnDesktop(dialogs_, this, Q(manual.string()));
  else
    dialogs_.Message(this, "ts8help.pdf " + Lang(654422), Lang(9864234));
}

void TMainWindow::ToolHelpCommand() {
  const fs::path help = state_.AppDir / "toolhelp.txt";
  std::error_code ec;
  if (fs::is_regular_file(help, ec))
    OpenOnDesktop(dialogs_, this, Q(help.string()));
  else
    dialogs_.Message(this, "Toolhelp.txt " + Lang(654422), Lang(9864234));
}

void TMainWindow::AboutCommand() { dialogs_.Message(this, AboutText(), "About Tessaro"); }

// The receiver gets the project's output DPI to scale against.
void TMainWindow::ZoomCommand() { emit scaleZoomRequested(state_.CurrentProject.OutputDPI); }

void TMainWindow::TilePlanCommand() { emit tilePlanRequested(); }

void TMainWindow::MovieCommand() {
  // Emitted only when no job runs and something is connected to receive it.
  if (RefuseDuringJob() || !Connected(&TMainWindow::movieRequested)) return;
  emit movieRequested();
}

void TMainWindow::ExportCommand() {
  if (RefuseDuringJob() || !Connected(&TMainWindow::exportRequested)) return;
  emit exportRequested();
}

}  // namespace tessaro::ui
