// What the desktop program remembers between runs, in a settings folder of the test's
// own: the windows' places, "Recent Projects" and the projects' folder; and the main
// window from the keyboard (menus, F10).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include <cstdlib>
#include <set>

#include "core/project_folders.h"
#include "render/support_job_fixture.h"
#include "ui/tools/curve_point_editor.h"
#include "ui/widgets/user_settings.h"
#include "ui/workspace/main_window.h"
#include "ui/workspace/overview_window.h"
#include "ui/workspace/recent_projects_menu.h"
#include "desktop_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using ui_testing::Find;

class RememberedTest : public ui_testing::TDesktopTest {
 protected:
  // The program quits and starts again: every window new, the settings kept.
  void Restart() {
    TearDown();
    SetUp();
  }
  QScreen& Screen() { return *QGuiApplication::primaryScreen(); }
  // Centred, give or take the decorations the window manager adds after placing it.
  static void ExpectCentred(const QRect& frame, const QRect& screen) {
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 16);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 16);
  }
  QStringList RecentTitles() {
    auto* menu = Find<ui::TRecentProjectsMenu>(Form(), "mnRecentProjects");
    menu->Fill();
    QStringList titles;
    for (QAction* a : menu->actions()) titles << a->text();
    return titles;
  }
};

// First start: each window fits the screen; the main window, grown to suit it, is
// centred. Then every window moved or resized comes back there after a restart.
TEST_F(RememberedTest, WindowsComeBackWhereTheyWereLeft) {
  const QRect available = Screen().availableGeometry();
  ShowForm();
  EXPECT_TRUE(available.contains(Form().frameGeometry()));
  ExpectCentred(Form().frameGeometry(), available);
  ui::TCurvePointEditor& curves = desktop_->CurveEditor();
  curves.show();
  EXPECT_TRUE(available.contains(curves.frameGeometry()));

  const QRect mainPlace(30, 20, 700, 500), curvesPlace(150, 150, 600, 420), overviewPlace(10, 250, 315, 323);
  Form().setGeometry(mainPlace);
  curves.setGeometry(curvesPlace);
  curves.close();
  Form().OverviewCommand();
  desktop_->Overview().setGeometry(overviewPlace);
  Form().close();

  Restart();
  ShowForm();
  EXPECT_EQ(Form().geometry(), mainPlace);
  desktop_->CurveEditor().show();
  EXPECT_EQ(desktop_->CurveEditor().geometry(), curvesPlace);
  // Where it was left, though it opens beside the main window when nothing is known.
  Form().OverviewCommand();
  EXPECT_EQ(desktop_->Overview().geometry(), overviewPlace);
}

// A place that no screen shows any more (a second screen unplugged) is not restored:
// the window keeps its size and opens centred; one larger than the screen is cut to it.
TEST_F(RememberedTest, PlaceOffEveryScreenIsNotRestored) {
  const QRect available = Screen().availableGeometry();
  {
    const auto settings = ui::UserSettings();
    settings->setValue("windows/Form1/rect", QRect(available.right() + 400, 100, 640, 480));
    settings->setValue("windows/fpedit/rect", QRect(0, 0, available.width() + 300, available.height() + 200));
  }
  ShowForm();
  EXPECT_EQ(Form().size(), QSize(640, 480));
  ExpectCentred(Form().frameGeometry(), available);
  desktop_->CurveEditor().show();
  EXPECT_TRUE(available.contains(desktop_->CurveEditor().frameGeometry()));
}

// "Recent Projects": the projects opened and saved, most recent first, kept across a
// restart; one since removed leaves the list with a message and opens nothing.
TEST_F(RememberedTest, RecentProjectsOpenedSavedAndMissing) {
  EXPECT_EQ(RecentTitles(), QStringList({"No recent projects"}));
  fixture_.NewProjectState();
  const fs::path copy = fixture_.Temp / "second";
  fs::copy(fixture_.Folder, copy, fs::copy_options::recursive);
  const QString first = QString::fromStdString((fixture_.Folder / "project.TS8").string());
  const QString second = QString::fromStdString((copy / "project.TS8").string());

  LoadAndRender();
  Form().OpenProjectFromArgument(second);
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  EXPECT_EQ(ui::RecentProjects(), QStringList({second, first}));
  const QString firstName = QString::fromStdString(fixture_.Folder.filename().string());
  EXPECT_EQ(RecentTitles(), QStringList({"&1 second", "&2 " + firstName}));
  auto* menu = Find<ui::TRecentProjectsMenu>(Form(), "mnRecentProjects");
  EXPECT_EQ(Find<QAction>(*menu, "mnRecentProject2")->toolTip(), first);

  // Choosing one opens it, and saving puts it first.
  Find<QAction>(*menu, "mnRecentProject2")->trigger();
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  EXPECT_EQ(State().CurrentProject.Projectpath, fixture_.Folder.string());
  EXPECT_EQ(ui::RecentProjects(), QStringList({first, second}));
  Form().OpenProjectFromArgument(second);
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  Form().OpenProjectFromArgument(first);
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  ASSERT_EQ(ui::RecentProjects(), QStringList({first, second}));
  ASSERT_TRUE(Form().Session().Save());
  EXPECT_EQ(ui::RecentProjects(), QStringList({first, second}));

  Restart();
  EXPECT_EQ(ui::RecentProjects(), QStringList({first, second}));
  fs::remove_all(copy);
  dialogs_.Messages.clear();
  RecentTitles();
  Find<QAction>(*Find<QMenu>(Form(), "mnRecentProjects"), "mnRecentProject2")->trigger();
  EXPECT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::None);
  EXPECT_TRUE(State().CurrentProject.Projectpath.empty());
  ASSERT_EQ(dialogs_.Messages.size(), 1);
  EXPECT_TRUE(dialogs_.Messages[0].startsWith("Recent Projects|The project " + second + " is not there"))
      << dialogs_.Messages[0].toStdString();
  EXPECT_EQ(ui::RecentProjects(), QStringList({first}));
  EXPECT_EQ(RecentTitles(), QStringList({"&1 " + firstName}));
}

// Ctrl+O opens the projects' folder (where new projects are made), not the install
// folder's; afterwards the folder the last project came from.
TEST_F(RememberedTest, OpenProjectStartsInTheProjectsFolder) {
  Find<QAction>(Form(), "mnOpenProject")->trigger();
  EXPECT_EQ(dialogs_.DialogDirectories.value(0),
            "opdlg|" + QString::fromStdString(GetProjectsRootDir()) +
                "/|Tessaro8 Project file (*.ts8 *.TS8)");
}

// "Save .bmp" with nothing drawn says so at once, without asking for a file name.
TEST_F(RememberedTest, SaveBitmapWithoutAPictureAsksNothing) {
  dialogs_.Files["svbmp"] = {QString::fromStdString((fixture_.Temp / "x.bmp").string())};
  Find<QAction>(Form(), "acSaveBmp")->trigger();
  EXPECT_TRUE(dialogs_.DialogDirectories.isEmpty());
  EXPECT_EQ(dialogs_.Messages, QStringList({"Caution|There is no picture to save yet."}));
  EXPECT_FALSE(fs::exists(fixture_.Temp / "x.bmp"));
}

// Every menu is reached from the keyboard: a mnemonic of its own in each title, none
// twice in one menu, and no title read out with trailing spaces; F10 opens the first.
TEST_F(RememberedTest, MenusFromTheKeyboard) {
  auto mnemonic = [](const QString& text) {
    const qsizetype at = text.indexOf('&');
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
  };
  std::set<QChar> titles;
  for (QAction* entry : Form().menuBar()->actions()) {
    const QString title = entry->text();
    SCOPED_TRACE(title.toStdString());
    EXPECT_EQ(title, title.trimmed());
    EXPECT_FALSE(mnemonic(title).isNull());
    EXPECT_TRUE(titles.insert(mnemonic(title)).second);
    std::set<QChar> items;
    for (QAction* item : entry->menu()->actions()) {
      if (item->isSeparator()) continue;
      SCOPED_TRACE(item->text().toStdString());
      EXPECT_FALSE(mnemonic(item->text()).isNull());
      EXPECT_TRUE(items.insert(mnemonic(item->text())).second);
    }
  }

  ShowForm();
  Form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  QTest::keyClick(&Form(), Qt::Key_F10);
  auto* projects = Find<QMenu>(Form(), "mnProjects");
  EXPECT_EQ(Form().menuBar()->activeAction(), projects->menuAction());
  EXPECT_TRUE(QTest::qWaitFor([&] { return projects->isVisible(); }, 2000));
  QTest::keyClick(projects, Qt::Key_Escape);
}

}  // namespace
}  // namespace tessaro
