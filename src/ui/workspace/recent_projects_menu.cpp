/*
 * Keeps the recent projects list under one key of the user settings and shows it as a menu. The
 * helpers convert between QStringList and std::string vectors, so WithRecentProject and
 * WithoutRecentProject work on plain strings and the result is stored back. The menu rebuilds
 * itself each time it opens. Choosing an entry either emits projectChosen or, for a file that is
 * gone, drops it from the list with a message.
 */
#include "ui/workspace/recent_projects_menu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/project_files.h"
#include "library/app_state.h"
#include "panels/recent_projects.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/user_settings.h"

namespace tessaro::ui {

namespace {

const QString kRecentKey = QStringLiteral("projects/recent");

std::vector<std::string> Strings(const QStringList& list) {
  std::vector<std::string> out;
  for (const QString& s : list) out.push_back(S(s));
  return out;
}

void Store(const std::vector<std::string>& list) {
  QStringList out;
  for (const std::string& s : list) out << Q(s);
  UserSettings()->setValue(kRecentKey, out);
}

}  // namespace

// With no value stored the list is empty.
QStringList RecentProjects() { return UserSettings()->value(kRecentKey).toStringList(); }

void RememberRecentProject(const QString& file) {
  Store(WithRecentProject(Strings(RecentProjects()), S(file)));
}

void RememberCurrentProject(const TAppState& state) {
  const std::filesystem::path file =
      std::filesystem::path(state.CurrentProject.Projectpath) / kProjectSettingsFileName;
  std::error_code ec;
  // Only a project with a path whose settings file is a regular file is remembered; the error_code
  // form makes a filesystem error count as absent rather than throw.
  if (!state.CurrentProject.Projectpath.empty() && std::filesystem::is_regular_file(file, ec))
    RememberRecentProject(QFileInfo(Q(file.string())).absoluteFilePath());
}

TRecentProjectsMenu::TRecentProjectsMenu(IDialogs& dialogs, QWidget* parent)
    : QMenu("&Recent Projects", parent), dialogs_(dialogs) {
  setObjectName("mnRecentProjects");
  setToolTipsVisible(true);
  // Filled each time it opens, so files remembered since show up; filled once now so it has
  // entries before that.
  connect(this, &QMenu::aboutToShow, this, &TRecentProjectsMenu::Fill);
  Fill();
}

void TRecentProjectsMenu::Fill() {
  clear();
  const QStringList files = RecentProjects();
  int number = 0;
  for (const QString& file : files) {
    ++number;
    // The project folder's name says which project; the whole path is the tool tip.
    const QString folder = QFileInfo(file).dir().dirName();
    // Entries 1 to 9 get &1 to &9; the tenth gets "1&0 " with 0 as its key, and any after it get
    // "1&0 " as well.
    const QString mnemonic = number < 10 ? QString("&%1 ").arg(number) : QString("1&0 ");
    // A folder named "A&B" would otherwise lose its '&' as a mnemonic.
    QAction* item = addAction(mnemonic + QString(folder).replace('&', "&&"));
    item->setObjectName(QString("mnRecentProject%1").arg(number));
    item->setToolTip(QDir::toNativeSeparators(file));
    item->setStatusTip(QDir::toNativeSeparators(file));
    connect(item, &QAction::triggered, this, [this, file] { Choose(file); });
  }
  if (files.isEmpty()) addAction("No recent projects")->setEnabled(false);
}

void TRecentProjectsMenu::Choose(const QString& file) {
  if (!QFileInfo(file).isFile()) {
    Store(WithoutRecentProject(Strings(RecentProjects()), S(file)));
    Fill();
    // The list is stored and rebuilt before the message, so the menu is already right while it
    // shows.
    dialogs_.Message(parentWidget(),
                     "The project " + QDir::toNativeSeparators(file) +
                         " is not there any more (moved or deleted). It has been taken out of "
                         "Recent Projects.",
                     "Recent Projects");
    return;
  }
  emit projectChosen(file);
}

}  // namespace tessaro::ui
