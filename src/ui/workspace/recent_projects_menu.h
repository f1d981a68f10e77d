// "Recent Projects" in "Mosaic Projects": the projects last opened, created or saved,
// most recent first (RecentProjects' list, kept in the user settings), read afresh each
// time the menu opens. A project chosen that is gone leaves the list, with a message.
#pragma once

#include <QMenu>
#include <QString>
#include <QStringList>

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;

// The list as kept, most recent first.
QStringList RecentProjects();
// file (a project's "project.TS8") goes to the top of the list.
void RememberRecentProject(const QString& file);
// The current project goes to the top of the list, when its project file exists.
void RememberCurrentProject(const TAppState& state);

class TRecentProjectsMenu final : public QMenu {
  Q_OBJECT

 public:
  TRecentProjectsMenu(IDialogs& dialogs, QWidget* parent);

  // The entries as they are now (what the menu shows when it opens).
  void Fill();

 signals:
  // A project of the list that still exists was chosen.
  void projectChosen(const QString& file);

 private:
  void Choose(const QString& file);

  IDialogs& dialogs_;
};

}  // namespace tessaro::ui
