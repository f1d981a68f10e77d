// The desktop program's windows, offscreen: start-up, the view (clamping, drag-scroll,
// wheel, frames), the commands and their messages, the overview and scale zooming,
// and the job rules (commands refused while a job runs, closing during a job).
#include <gtest/gtest.h>

#include <set>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <fstream>
#include <initializer_list>
#include <regex>

#include "library/app_state.h"
#include "core/project_files.h"
#include "core/project_folders.h"
#include "render/project_api.h"
#include "render/support_job_fixture.h"
#include "ui/tools/cell_pen_window.h"
#include "ui/tools/cell_picker_window.h"
#include "ui/workspace/render_monitor.h"
#include "ui/workspace/overview_window.h"
#include "ui/workspace/main_window.h"
#include "ui/workspace/scale_zoom_dialog.h"
#include "desktop_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::ReadBytes;
using render_testing::TJobFixture;
using render_testing::TJobGeometry;
using render_testing::WriteBytes;
using ui_testing::Find;
using ui::TScriptedDialogs;

class DesktopTest : public ui_testing::TDesktopTest {
 protected:
  using TDesktopTest::TDesktopTest;
  void FillOutput(int w, int h, TColor32 colour) {
    State().OutputBitmap.SetSize(w, h);
    State().OutputBitmap.Clear(colour);
    Form().Viewport().SetScrollRanges(w, h);
    Form().RefreshView();
  }
  QStringList Log() {
    return Find<QPlainTextEdit>(desktop_->Monitor(), "rendermemo")->toPlainText().split('\n');
  }
};

// No window of the program is kept above all others (a question would open behind
// it); each belongs to the main window, which the window manager keeps it above.
TEST_F(DesktopTest, NoWindowIsKeptAboveOthers) {
  int windows = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
    SCOPED_TRACE(w->objectName().toStdString());
    ++windows;
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    if (w != &Form()) {
      EXPECT_EQ(w->parentWidget(), &Form());
    }
  }
  EXPECT_GE(windows, 16);
  for (QWidget* tool : std::initializer_list<QWidget*>{&desktop_->Monitor(), &desktop_->Overview(),
                                                      &desktop_->CellPicker(), &desktop_->CellPen()})
    EXPECT_TRUE(tool->isWindow()) << tool->objectName().toStdString();
}

TEST_F(DesktopTest, StartUpCreatesEveryWindowHiddenWithItsControls) {
  EXPECT_FALSE(Form().isVisible());
  EXPECT_FALSE(desktop_->Monitor().isVisible());
  EXPECT_FALSE(desktop_->Overview().isVisible());
  EXPECT_FALSE(desktop_->ScaleZoom().isVisible());
  EXPECT_EQ(Form().windowTitle(), "Tessaro[*]");
  EXPECT_EQ(State().AppDir, fixture_.AppDir);
  EXPECT_EQ(State().ToolMode, ui::kCellInfo);
  EXPECT_TRUE(State().PatternDefinitions.has_value());
  EXPECT_EQ(desktop_->Monitor().windowTitle(), "Render Progress Monitor");
  EXPECT_EQ(desktop_->Monitor().size(), QSize(396, 364));
  EXPECT_EQ(desktop_->Overview().windowTitle(), "OverView");
  EXPECT_EQ(desktop_->Overview().size(), QSize(315, 323));
  EXPECT_EQ(desktop_->ScaleZoom().windowTitle(), "Scale Zooming");

  // Toolbar: captions in order, every command enabled while no job runs.
  const std::vector<std::pair<const char*, const char*>> buttons = {
      {"btnew", "New"},         {"btload", "Load"},          {"btsave", "Save"},
      {"btsavebmp", "Save .bmp"}, {"btoverview", "Overview"}, {"btshowfiles", "Show Files"},
      {"btseltile", "Cell Info"}, {"btfastcg", "Change"},     {"btcgtile", "Pick Cell"},
      {"btcellpen", "Cell pen"}, {"bttoolbox", "ToolBox"},    {"bthelp", "Help Info"},
      {"btzoom", "Zoom"},        {"btmovie", "Movie"},        {"bttileplan", "Tile Plan"}};
  for (const auto& [name, caption] : buttons) {
    auto* b = Find<QToolButton>(Form(), name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), caption);
    EXPECT_EQ(b->accessibleName(), caption);
    EXPECT_EQ(b->size(), QSize(57, 57)) << name;
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(b->icon().isNull()) << name;
    EXPECT_TRUE(b->isEnabled()) << name;
  }
  EXPECT_TRUE(Find<QToolButton>(Form(), "btseltile")->isChecked());
  EXPECT_EQ(Find<QWidget>(Form(), "Panel1")->height(), 73);

  // The three menus with every item.
  auto items = [&](const char* menu) {
    QStringList texts;
    for (QAction* a : Find<QMenu>(Form(), menu)->actions())
      if (!a->isSeparator()) texts << a->text();
    return texts;
  };
  EXPECT_EQ(Find<QMenu>(Form(), "mnProjects")->title(), "&Mosaic Projects");
  EXPECT_EQ(items("mnProjects"),
            QStringList({"&New Project", "&Open Project", "&Recent Projects", "&Save Project",
                         "Save &Picture As", "&Export...", "E&xit"}));
  EXPECT_EQ(items("mnEdit"), QStringList({"&Undo", "&Redo"}));
  EXPECT_EQ(Act("acUndo")->shortcut(), QKeySequence(QKeySequence::Undo));
  EXPECT_EQ(Act("acRedo")->shortcut(), QKeySequence("Ctrl+Shift+Z"));
  EXPECT_EQ(Find<QMenu>(Form(), "mnTools")->title(), "&Tools");
  EXPECT_EQ(items("mnTools"),
            QStringList({"&Overview", "&Cell Picker", "Change Cell - &Fast Mode",
                         "Change Cell - &Normal Mode", "&Image Preprocess Tools"}));
  EXPECT_EQ(items("mnHelpMenu"),
            QStringList({"Tessaro &Help", "Image Preprocess &Tools Help", "&About"}));
  EXPECT_EQ(Act("mnOpenProject")->shortcut(), QKeySequence(QKeySequence::Open));
  EXPECT_EQ(Act("mnExit")->shortcut(), QKeySequence("Ctrl+Q"));

  // Status bar panels and the timers.
  const int widths[] = {200, 200, 150, 150, 50};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Find<QLabel>(Form(), QString("STbarPanel%1").arg(i).toUtf8().constData())->width(),
              widths[i]);
  // The last one, the file name, takes the rest of the bar.
  EXPECT_GE(Find<QLabel>(Form(), "STbarPanel4")->width(), widths[4]);
  auto* blink = Find<QTimer>(Form(), "interfacetimer");
  EXPECT_EQ(blink->interval(), 200);
  EXPECT_TRUE(blink->isActive());

  // Monitor controls.
  for (const char* name : {"Label1", "Label2", "lbjob", "lbinfo"}) Find<QLabel>(desktop_->Monitor(), name);
  EXPECT_EQ(Find<QLabel>(desktop_->Monitor(), "Label1")->text(), "Finished Mosaic Projects   1 of  1");
  EXPECT_FALSE(Find<QWidget>(desktop_->Monitor(), "RenderCellImgList")->isVisibleTo(&desktop_->Monitor()));
  EXPECT_FALSE(Find<QWidget>(desktop_->Monitor(), "memostat")->isVisibleTo(&desktop_->Monitor()));
  EXPECT_EQ(Find<QPushButton>(desktop_->Monitor(), "btclose")->text(), "Done");

  // Shown: the buttons in their order, left to right.
  ShowForm();
  int previousX = -1;
  for (const auto& [name, caption] : buttons) {
    const int x = Find<QToolButton>(Form(), name)->x();
    EXPECT_GT(x, previousX) << name;
    previousX = x;
  }
}

TEST_F(DesktopTest, ShowCreatesTheProjectsRootOnce) {
  const fs::path root = GetProjectsRootDir();
  fs::remove_all(root);
  ShowForm();
  EXPECT_TRUE(fs::is_directory(root));
  WriteBytes(root / "keep.txt", "x");
  Form().hide();
  Form().show();
  EXPECT_TRUE(fs::exists(root / "keep.txt"));
}

TEST_F(DesktopTest, NarrowBitmapStaysAtOriginZeroWithWhiteBeyond) {
  ShowForm();
  const QSize view = Form().Viewport().ViewPixels();
  ASSERT_GT(view.width(), 200);
  FillOutput(120, 2000, Color32(200, 0, 0));
  Find<QScrollBar>(Form(), "MMHScroll")->setValue(80);
  EXPECT_EQ(State().ViewOriginX, 0);
  Find<QScrollBar>(Form(), "MMVScroll")->setValue(300);
  EXPECT_EQ(State().ViewOriginY, 300);
  const QImage shown = ui_testing::GrabView(*desktop_);
  EXPECT_EQ(shown.pixel(5, 5), qRgb(200, 0, 0));
  EXPECT_EQ(shown.pixel(119, 5), qRgb(200, 0, 0));
  EXPECT_EQ(shown.pixel(120, 5), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(view.width() - 1, 5), qRgb(255, 255, 255));
  EXPECT_EQ(State().VisibleRect, (TRect{0, 300, 120, 300 + view.height()}));
}

TEST_F(DesktopTest, RightDragJumpsAtReleaseAndClamps) {
  ShowForm();
  const QSize view = Form().Viewport().ViewPixels();
  TBitmap32& out = State().OutputBitmap;
  out.SetSize(3000, 2000);
  for (int y = 0; y < 2000; ++y)
    for (int x = 0; x < 3000; ++x) out.SetPixel(x, y, Color32(x % 256, y % 256, (x / 256) * 20));
  Form().Viewport().SetScrollRanges(3000, 2000);
  Find<QScrollBar>(Form(), "MMHScroll")->setValue(100);
  Find<QScrollBar>(Form(), "MMVScroll")->setValue(100);
  ASSERT_EQ(State().ViewOriginX, 100);
  QWidget* dd1 = Find<QWidget>(Form(), "dd1");

  // A drag by (+30, +20): the view does not follow while the button is held.
  QTest::mousePress(dd1, Qt::RightButton, {}, QPoint(100, 100));
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 120), dd1->mapToGlobal(QPointF(130, 120)),
                   Qt::NoButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(dd1, &move);
  EXPECT_EQ(State().ViewOriginX, 100);
  QTest::mouseRelease(dd1, Qt::RightButton, {}, QPoint(130, 120));
  EXPECT_EQ(State().ViewOriginX, 70);
  EXPECT_EQ(State().ViewOriginY, 80);
  EXPECT_EQ(Find<QScrollBar>(Form(), "MMHScroll")->value(), 70);
  EXPECT_EQ(Find<QScrollBar>(Form(), "MMVScroll")->value(), 80);
  EXPECT_EQ(ui_testing::GrabView(*desktop_).pixel(0, 0), ui_testing::Rgb(out, 70, 80));

  // Past the top-left corner, then past the bottom-right.
  QTest::mousePress(dd1, Qt::RightButton, {}, QPoint(10, 10));
  QTest::mouseRelease(dd1, Qt::RightButton, {}, QPoint(400, 300));
  EXPECT_EQ(State().ViewOriginX, 0);
  EXPECT_EQ(State().ViewOriginY, 0);
  for (int i = 0; i < 12; ++i) {
    QTest::mousePress(dd1, Qt::RightButton, {}, QPoint(view.width() - 2, view.height() - 2));
    QTest::mouseRelease(dd1, Qt::RightButton, {}, QPoint(1, 1));
  }
  EXPECT_EQ(State().ViewOriginX, 3000 - view.width());
  EXPECT_EQ(State().ViewOriginY, 2000 - view.height());
  const QImage shown = ui_testing::GrabView(*desktop_);
  EXPECT_EQ(shown.pixel(view.width() - 1, view.height() - 1), ui_testing::Rgb(out, 2999, 1999));
}

TEST_F(DesktopTest, WheelScrollsVerticallyAndWithShiftAcross) {
  ShowForm();
  FillOutput(3000, 3000, Color32(1, 2, 3));
  QWidget* dd1 = Find<QWidget>(Form(), "dd1");
  auto wheel = [&](Qt::KeyboardModifiers modifiers, int dy) {
    QWheelEvent e(QPointF(50, 50), dd1->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, dy),
                  Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dd1, &e);
  };
  wheel(Qt::NoModifier, -120);  // down one notch
  EXPECT_EQ(State().ViewOriginX, 0);
  EXPECT_GT(State().ViewOriginY, 0);
  const int y = State().ViewOriginY;
  wheel(Qt::ShiftModifier, -240);
  EXPECT_EQ(State().ViewOriginY, y);
  EXPECT_EQ(State().ViewOriginX, 2 * y);
  wheel(Qt::NoModifier, 10 * 120);  // far up: stops at 0
  EXPECT_EQ(State().ViewOriginY, 0);
  EXPECT_EQ(Find<QScrollBar>(Form(), "MMHScroll")->value(), 2 * y);
}

// The frames on the view: lime over yellow; no hover frame when another window is active.
TEST_F(DesktopTest, HoverAndSelectedFrames) {
  ShowForm();
  FillOutput(600, 400, Color32(0, 0, 80));
  TTSLayer& layer = State().CurrentProject.Layers[1];
  layer.Active = 1;
  layer.Cells.resize(2);
  layer.Cells[0].Bounds = TRect{10, 10, 60, 60};
  layer.Cells[1].Bounds = TRect{100, 10, 150, 60};
  for (TMosaicCell& c : layer.Cells) {
    c.Assigned = 1;
    c.Hovered = 1;
  }
  layer.Cells[0].Selected = 1;

  auto count = [](const QImage& image, int x0, int x1, int y, QRgb colour) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += image.pixel(x, y) == colour;
    return n;
  };
  const QRgb yellow = qRgb(255, 255, 0), lime = qRgb(0, 255, 0);
  Form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  QImage shown = ui_testing::GrabView(*desktop_);
  EXPECT_GT(count(shown, 10, 60, 10, lime), 0);
  EXPECT_EQ(count(shown, 10, 60, 10, yellow), 0);  // covered by lime
  EXPECT_GT(count(shown, 100, 150, 10, yellow), 0);
  EXPECT_GT(count(shown, 100, 150, 59, yellow), 0);  // bottom edge on the last row inside

  desktop_->Monitor().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_->Monitor()));
  desktop_->Monitor().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&desktop_->Monitor()));
  ASSERT_EQ(QApplication::activeWindow(), &desktop_->Monitor());
  shown = ui_testing::GrabView(*desktop_);
  EXPECT_EQ(count(shown, 100, 150, 10, yellow), 0);
  EXPECT_GT(count(shown, 10, 60, 10, lime), 0);
}

// Writes "ver" of "project.ini".
void SetVersion(const fs::path& folder, int version) {
  std::string ini = ReadBytes(folder / "project.ini");
  ini = std::regex_replace(ini, std::regex("ver=[0-9-]+"), "ver=" + std::to_string(version));
  WriteBytes(folder / "project.ini", ini);
}

// A project without "project.ini": its main image is "mainimage" without an extension.
void DropProjectIni(const TJobFixture& f) {
  fs::remove(f.Folder / "project.ini");
  fs::rename(f.MainImageFile, f.Folder / "mainimage");
}

TEST_F(DesktopTest, LoadChecksTheVersionOpenProjectDoesNot) {
  fixture_.NewProjectState();
  const QString file = QString::fromStdString((fixture_.Folder / "project.TS8").string());
  SetVersion(fixture_.Folder, 101);

  dialogs_.Files["opdlg"] = {file};
  Form().LoadProjectCommand();
  EXPECT_EQ(dialogs_.Messages, QStringList({"Error|This is not a Tessaro project"}));
  EXPECT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::None);
  EXPECT_TRUE(State().CurrentProject.Projectpath.empty());
  EXPECT_EQ(dialogs_.DialogDirectories.value(0),
            "opdlg|" + QString::fromStdString(GetProjectsRootDir()) + "/|Tessaro8 Project file (*.ts8 *.TS8)");

  dialogs_.Messages.clear();
  dialogs_.Files["opdlg"] = {file};
  Form().OpenProjectCommand();
  EXPECT_TRUE(dialogs_.Messages.isEmpty()) << dialogs_.Messages.join("\n").toStdString();
  EXPECT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::Resume);
  EXPECT_EQ(State().CurrentProject.Projectpath, fixture_.Folder.string());
  // The folder the last project came from, not the install folder's "projects".
  EXPECT_EQ(dialogs_.DialogDirectories.value(1),
            "opdlg|" + QString::fromStdString(fixture_.Folder.parent_path().string()) +
                "|Tessaro8 Project file (*.ts8 *.TS8)");
}

TEST_F(DesktopTest, LoadAndOpenProjectAcceptAProjectWithoutIni) {
  fixture_.NewProjectState();
  DropProjectIni(fixture_);
  const QString file = QString::fromStdString((fixture_.Folder / "project.TS8").string());
  for (auto command : {&ui::TMainWindow::LoadProjectCommand, &ui::TMainWindow::OpenProjectCommand}) {
    State().CurrentProject.Projectpath.clear();
    dialogs_.Files["opdlg"] = {file};
    (Form().*command)();
    EXPECT_TRUE(dialogs_.Messages.isEmpty()) << dialogs_.Messages.join("\n").toStdString();
    EXPECT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::Resume);
    EXPECT_EQ(State().CurrentProject.Projectpath, fixture_.Folder.string());
    EXPECT_EQ(State().CurrentProject.MainimageFilename, (fixture_.Folder / "mainimage").string());
  }
}

TEST_F(DesktopTest, LoadRunsTheJobInTheMonitorAndShowsThePage) {
  fixture_.NewProjectState();
  ShowForm();
  LoadAndRender();
  const ui::TJobRunner& jobs = desktop_->Jobs();
  EXPECT_TRUE(jobs.LastResult().Finished) << jobs.LastResult().Error;
  const QStringList log = Log();
  ASSERT_GE(log.size(), 6);
  EXPECT_EQ(log.mid(0, 6), QStringList({"Processing Project: Test-2024-3-7-14-5-9",
                                        "Init render.............Done",
                                        "Init MainImage.............Done",
                                        "Step1 -- Init Canvas.............Done",
                                        "Step2 -- Background............Done",
                                        "Step3 -- Rendering Mosaic "}));
  EXPECT_EQ(log.last(), "All Job Done");
  EXPECT_TRUE(Find<QPushButton>(desktop_->Monitor(), "btclose")->isVisible());
  EXPECT_EQ(Find<QProgressBar>(desktop_->Monitor(), "pbar")->maximum(), 100);
  EXPECT_EQ(dialogs_.Questions, QStringList({"Done|Mosaic Created, Open the output directory?"}));
  EXPECT_TRUE(desktop_->Overview().isVisible());  // shown at the end of the job
  EXPECT_EQ(Find<QScrollBar>(Form(), "MMHScroll")->maximum(), 64);
  EXPECT_EQ(Find<QListWidget>(desktop_->Monitor(), "RenderCellImgList")->count(),
            int(fixture_.Pictures.size()));

  // The view shows the page 1:1 with white beyond; the overview frames what is visible.
  const TBitmap32 page = render_testing::ReadPicture(fixture_.File("output.bmp"));
  ASSERT_EQ(page.Width(), 64);
  const QImage shown = ui_testing::GrabView(*desktop_);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(shown.pixel(x, y), ui_testing::Rgb(page, x, y)) << x << "," << y;
  EXPECT_EQ(shown.pixel(64, 0), qRgb(255, 255, 255));
  EXPECT_EQ(State().VisibleRect, (TRect{0, 0, 64, 48}));
  EXPECT_EQ(Form().windowTitle(), "Tessaro - Test-2024-3-7-14-5-9 - output.bmp[*]");
  const TBitmap32& overview = desktop_->Overview().Picture();
  ASSERT_FALSE(overview.Empty());
  EXPECT_EQ(overview.Pixel(0, 0), Color32(0, 0, 0));  // the indicator frames the whole page
  auto* indicator = Find<QCheckBox>(desktop_->Overview(), "cbindicator");
  indicator->click();
  EXPECT_NE(desktop_->Overview().Picture().Pixel(0, 0), Color32(0, 0, 0));
  indicator->click();
  dialogs_.Colours = {QColor(255, 0, 255)};
  Find<QPushButton>(desktop_->Overview(), "btcolor")->click();
  EXPECT_EQ(desktop_->Overview().Picture().Pixel(0, 0), Color32(255, 0, 255));
}

TEST_F(DesktopTest, AFailingStepIsShownInTheMonitor) {
  fixture_.NewProjectState();
  fixture_.Block("LibInfo.cls");
  LoadAndRender();
  EXPECT_FALSE(desktop_->Jobs().LastResult().Finished);
  const QStringList log = Log();
  EXPECT_TRUE(log.last().startsWith("Step failed: image Lib: ")) << log.last().toStdString();
  EXPECT_TRUE(Find<QPushButton>(desktop_->Monitor(), "btclose")->isVisible());
  EXPECT_EQ(fixture_.StageOnDisk(), kStageNew);
}

TEST_F(DesktopTest, SaveCommandsAndBitmapResolution) {
  fixture_.NewProjectState();
  LoadAndRender();
  // "Save .bmp" writes a 32-bit BMP stamped with the project's resolution.
  for (const auto& [dpi, ppm] : {std::pair{72, 2835}, std::pair{96, 3780}}) {
    State().CurrentProject.OutputDPI = dpi;
    // Typed without its suffix, as a user does: the file gets ".bmp".
    const fs::path typed = fixture_.Temp / ("saved" + std::to_string(dpi));
    dialogs_.Files["svbmp"] = {QString::fromStdString(typed.string())};
    Find<QToolButton>(Form(), "btsavebmp")->click();
    EXPECT_FALSE(fs::exists(typed));
    const std::string bytes = ReadBytes(typed.string() + ".bmp");
    ASSERT_GT(bytes.size(), 54u);
    auto u32 = [&](std::size_t at) {
      return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
             std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(std::uint8_t(bytes[28]), 32);
    EXPECT_EQ(u32(38), std::uint32_t(ppm));
    EXPECT_EQ(u32(42), std::uint32_t(ppm));
  }
  // The first dialog starts in the project folder, the next in the folder saved to.
  EXPECT_EQ(dialogs_.DialogDirectories.filter("svbmp|").first(),
            QString::fromStdString("svbmp|" + fixture_.Folder.string() + "|Bitmaps (*.bmp *.BMP)"));
  EXPECT_EQ(dialogs_.DialogDirectories.last(),
            QString::fromStdString("svbmp|" + fixture_.Temp.Path().string() + "|Bitmaps (*.bmp *.BMP)"));
  // Cancel writes nothing.
  Act("mnSavePictureAs")->trigger();
  EXPECT_TRUE(dialogs_.Messages.isEmpty());

  // "Save" asks; only Yes saves. "Save Project" saves at once.
  State().CurrentProject.OutputDPI = 123;
  Act("acSave")->trigger();
  EXPECT_EQ(dialogs_.Questions.last(), "Confirm|Save changes to current project?");
  EXPECT_NE(fixture_.Reopen()->CurrentProject.OutputDPI, 123);
  dialogs_.Answers["Save changes to current project?"] = true;
  Act("acSave")->trigger();
  EXPECT_EQ(fixture_.Reopen()->CurrentProject.OutputDPI, 123);
  State().CurrentProject.OutputDPI = 124;
  Act("mnSaveProject")->trigger();
  EXPECT_EQ(fixture_.Reopen()->CurrentProject.OutputDPI, 124);
  // Saving says so where the eye is, without a box to dismiss.
  EXPECT_EQ(Form().statusBar()->currentMessage(),
            QString::fromStdString("Project saved: " + State().CurrentProject.Projectname + " in " +
                                   fixture_.Folder.string()));

  Act("acShowFiles")->trigger();
  EXPECT_EQ(dialogs_.Opened, QStringList({QString::fromStdString(fixture_.Folder.string())}));
}

TEST_F(DesktopTest, HelpToolkitAndAbout) {
  // Missing files and folders: the messages, or nothing.
  Act("acHelp")->trigger();
  Act("mnToolHelp")->trigger();
  Act("acToolBox")->trigger();
  Act("acSave")->trigger();  // no project folder: nothing
  Act("acShowFiles")->trigger();
  EXPECT_EQ(dialogs_.Messages, QStringList({"Caution|ts8help.pdf File is missing",
                                            "Caution|Toolhelp.txt File is missing"}));
  EXPECT_TRUE(dialogs_.Opened.isEmpty());
  EXPECT_TRUE(dialogs_.Questions.isEmpty());

  WriteBytes(fixture_.AppDir / "ts8help.pdf", "%PDF");
  WriteBytes(fixture_.AppDir / "toolhelp.txt", "help");
  fs::create_directories(fixture_.AppDir / "toolkit");
  Act("mnHelp")->trigger();
  Act("mnToolHelp")->trigger();
  Act("mnImageTools")->trigger();
  const auto path = [&](const char* name) { return QString::fromStdString((fixture_.AppDir / name).string()); };
  EXPECT_EQ(dialogs_.Opened, QStringList({path("ts8help.pdf"), path("toolhelp.txt"), path("toolkit")}));
  EXPECT_TRUE(dialogs_.Messages.size() == 2);  // only the two "missing" ones of before

  // A desktop without a program for the file says so, with the path, for each command.
  dialogs_.DesktopOpens = false;
  const std::pair<const char*, QString> commands[] = {
      {"acHelp", path("ts8help.pdf")},     {"mnHelp", path("ts8help.pdf")},
      {"mnToolHelp", path("toolhelp.txt")}, {"acToolBox", path("toolkit")},
      {"mnImageTools", path("toolkit")}};
  for (const auto& [action, file] : commands) {
    dialogs_.Messages.clear();
    Act(action)->trigger();
    EXPECT_EQ(dialogs_.Messages, QStringList({"Error|No program of this desktop could open " + file + "."}))
        << action;
  }

  dialogs_.Messages.clear();
  Act("mnAbout")->trigger();
  ASSERT_EQ(dialogs_.Messages.size(), 1);
  EXPECT_TRUE(dialogs_.Messages[0].startsWith("About Tessaro|Tessaro "));
  EXPECT_TRUE(dialogs_.Messages[0].contains(QString("Qt ") + qVersion()));
  EXPECT_TRUE(dialogs_.Messages[0].contains("libjpeg-turbo"));
}

class ScaleZoomTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    TtsProject07& p = State().CurrentProject;
    p.MosaicWidth = 1000;
    p.MosaicHeight = 800;
    p.OutputDPI = 100;
    Act("acZoom")->trigger();
  }
  QString Text(const char* name) {
    QWidget* w = Find<QWidget>(desktop_->ScaleZoom(), name);
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    return qobject_cast<QLineEdit*>(w)->text();
  }
  void Type(const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(desktop_->ScaleZoom(), name);
    edit->setText(text);
  }
};

TEST_F(ScaleZoomTest, RecalculatesSizeAndPageCount) {
  EXPECT_TRUE(desktop_->ScaleZoom().isVisible());
  EXPECT_EQ(Text("eres"), "100");
  EXPECT_EQ(Text("lbsize1"), "Width:1000Height:800");
  EXPECT_EQ(Text("Label12"), "1 x 1");

  Type("eres", "200");
  Find<QPushButton>(desktop_->ScaleZoom(), "btcalc1")->click();
  EXPECT_EQ(Text("lneww"), "2000 x 1600");
  EXPECT_EQ(Text("lnewh"), "12.2 MB");  // four pages of 32-bit pixels
  EXPECT_EQ(Text("Label12"), "2 x 2");
  EXPECT_TRUE(dialogs_.Messages.isEmpty());

  Type("eres", "350");
  QTest::keyClick(Find<QLineEdit>(desktop_->ScaleZoom(), "eres"), Qt::Key_Return);
  EXPECT_EQ(dialogs_.Messages, QStringList({"Caution|The highest resolution is 300 dpi"}));
  EXPECT_EQ(Text("eres"), "300");
  EXPECT_EQ(Text("lneww"), "3000 x 2400");
  EXPECT_EQ(Text("lnewh"), "27.5 MB");
  EXPECT_EQ(Text("Label12"), "3 x 3");
}

TEST_F(ScaleZoomTest, RefusesAZeroPageAndTextThatIsNoNumber) {
  Type("eres", "200");
  Type("epgw", "0");
  Find<QPushButton>(desktop_->ScaleZoom(), "btcalc2")->click();
  ASSERT_EQ(dialogs_.Messages.size(), 1);
  EXPECT_TRUE(dialogs_.Messages[0].startsWith("Caution|The page width and height must be"));
  EXPECT_EQ(Text("Label12"), "1 x 1");  // unchanged
  Find<QPushButton>(desktop_->ScaleZoom(), "btapply")->click();
  EXPECT_EQ(State().CurrentProject.MosaicWidth, 1000);

  Type("epgw", "1024");
  Type("eres", "2x0");
  Find<QPushButton>(desktop_->ScaleZoom(), "btcalc1")->click();
  EXPECT_EQ(dialogs_.Messages.last(), "Error|'2x0' is not a valid integer value");
  Find<QPushButton>(desktop_->ScaleZoom(), "btapply")->click();
  EXPECT_EQ(State().CurrentProject.MosaicWidth, 1000);
}

// Types text over an edit's content, as a person does (the edit then knows it was
// edited, which setText does not tell it).
void TypeOver(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

class RenderedDesktopTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    fixture_.NewProjectState();
    LoadAndRender();
    ASSERT_TRUE(desktop_->Jobs().LastResult().Finished);
  }
};

// Pictures deleted after the mosaic was made: "ReDraw All Pages" used to end with
// "Mosaic Created" and empty cells. It asks first; No leaves the page, Yes fills them.
TEST_F(RenderedDesktopTest, RedrawWithDeletedPicturesAsksFirst) {
  std::set<int> shown;
  for (const TMosaicCell& c : State().CurrentProject.Layers[1].Cells)
    if (c.Assigned == 1) shown.insert(c.PictureIndex);
  ASSERT_FALSE(shown.empty());
  fs::remove(fixture_.Pictures[std::size_t(*shown.begin())]);
  const std::string page = render_testing::ReadBytes(fixture_.File("output.bmp"));

  dialogs_.Questions.clear();
  Act("acZoom")->trigger();
  Find<QPushButton>(desktop_->ScaleZoom(), "btredraw")->click();
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  ASSERT_EQ(dialogs_.Questions.size(), 1);
  const QString question = dialogs_.Questions[0];
  EXPECT_TRUE(question.startsWith("Pictures missing|")) << question.toStdString();
  EXPECT_TRUE(question.contains("cells show pictures that can no longer be read")) << question.toStdString();
  EXPECT_TRUE(question.contains(QString::fromStdString(fixture_.Pictures[std::size_t(*shown.begin())])));
  EXPECT_TRUE(desktop_->Jobs().LastResult().Cancelled);
  EXPECT_EQ(render_testing::ReadBytes(fixture_.File("output.bmp")), page);
  // Stopped by the answer, not failed; and no page is named for what the view holds.
  EXPECT_TRUE(Form().windowTitle().contains("not drawn: Draw Mosaic stopped"))
      << Form().windowTitle().toStdString();

  dialogs_.Answers[question.section('|', 1)] = true;
  Find<QPushButton>(desktop_->ScaleZoom(), "btredraw")->click();
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  const TRenderJobResult& result = desktop_->Jobs().LastResult();
  ASSERT_TRUE(result.Finished) << result.Error;
  EXPECT_EQ(result.CellsWithoutPicture, 0);
  EXPECT_GT(result.PictureCheck.ReplacedCells, 0);
  EXPECT_TRUE(dialogs_.Questions.last().contains("1 picture could no longer be read;"))
      << dialogs_.Questions.last().toStdString();
}

// Scale zooming offers the project's own page, so a new resolution alone keeps a
// one-page mosaic on one page; after Apply the window shows the new size; a later
// layout of several pages asks before removing the one-page file it replaces; and a
// round trip of the resolution gives the size back.
TEST_F(RenderedDesktopTest, ZoomKeepsThePageLayoutShowsTheNewSizeAndClearsOldPages) {
  const int dpi = State().CurrentProject.OutputDPI;
  dialogs_.Questions.clear();  // the render's own
  Act("acZoom")->trigger();
  auto* resize = &desktop_->ScaleZoom();
  auto text = [resize](const char* name) {
    QWidget* w = Find<QWidget>(*resize, name);
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    return qobject_cast<QLineEdit*>(w)->text();
  };
  EXPECT_EQ(text("epgw"), "64");
  EXPECT_EQ(text("epgh"), "48");
  Find<QLineEdit>(*resize, "eres")->setText(QString::number(2 * dpi));
  Find<QPushButton>(*resize, "btcalc1")->click();
  EXPECT_EQ(text("lneww"), "128 x 96");
  EXPECT_EQ(text("epgw"), "128");  // the untouched page boxes follow the mosaic
  EXPECT_EQ(text("Label12"), "1 x 1");
  Find<QPushButton>(*resize, "btapply")->click();
  EXPECT_EQ(State().CurrentProject.PageWidth, 128);
  EXPECT_EQ(text("lbsize1"), "Width:128Height:96");  // "Original Project Size" follows
  EXPECT_TRUE(dialogs_.Questions.isEmpty());  // one page before and after: nothing stale

  // Back to the first resolution, now in pages of 32 x 24: the one-page file goes
  // when the user says so.
  Find<QLineEdit>(*resize, "eres")->setText(QString::number(dpi));
  TypeOver(Find<QLineEdit>(*resize, "epgw"), "32");
  TypeOver(Find<QLineEdit>(*resize, "epgh"), "24");
  ASSERT_TRUE(fixture_.Has("output.bmp"));
  const QString question =
      "1 page file of the earlier page layout no longer belongs to the mosaic: output.bmp. Remove it?";
  dialogs_.Answers[question] = true;
  Find<QPushButton>(*resize, "btapply")->click();
  EXPECT_EQ(dialogs_.Questions, QStringList({"Confirm|" + question}));
  EXPECT_FALSE(fixture_.Has("output.bmp"));
  EXPECT_EQ(State().CurrentProject.MosaicWidth, 64);  // the round trip's size
  EXPECT_EQ(State().CurrentProject.MosaicHeight, 48);
  EXPECT_EQ(text("lbsize1"), "Width:64Height:48");
  EXPECT_EQ(text("Label12"), "2 x 2");
}

TEST_F(RenderedDesktopTest, ApplyAndRedrawAllPagesGiveThePagesOfTheNewSize) {
  const int dpi = State().CurrentProject.OutputDPI;
  Act("acZoom")->trigger();
  auto* resize = &desktop_->ScaleZoom();
  Find<QLineEdit>(*resize, "eres")->setText(QString::number(2 * dpi));
  TypeOver(Find<QLineEdit>(*resize, "epgw"), "64");
  TypeOver(Find<QLineEdit>(*resize, "epgh"), "48");
  Find<QPushButton>(*resize, "btapply")->click();
  EXPECT_EQ(State().CurrentProject.MosaicWidth, 128);
  EXPECT_EQ(State().CurrentProject.MosaicHeight, 96);
  EXPECT_EQ(dialogs_.Messages.last(),
            QString("Zoom|The mosaic is now 128 x 96 pixels at %1 PPI in 2 x 2 pages. "
                    "\"ReDraw All Pages\" draws it.").arg(2 * dpi));
  EXPECT_FALSE(fixture_.Has("output_x0y0.bmp"));  // Apply draws nothing

  Find<QPushButton>(*resize, "btredraw")->click();
  EXPECT_EQ(desktop_->Jobs().JobRequested(), ui::TJobKind::RedrawAll);
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  EXPECT_TRUE(desktop_->Jobs().LastResult().Finished) << desktop_->Jobs().LastResult().Error;
  for (const char* name : {"output_x0y0.bmp", "output_x0y1.bmp", "output_x1y0.bmp", "output_x1y1.bmp"}) {
    const TBitmap32 page = render_testing::ReadPicture(fixture_.File(name));
    EXPECT_EQ(page.Width(), 64) << name;
    EXPECT_EQ(page.Height(), 48) << name;
  }
  EXPECT_FALSE(fixture_.Has("output.bmp"));
  // The view shows the last page drawn, and the window says which.
  EXPECT_EQ(State().OutputPageCol, 1);
  EXPECT_EQ(State().OutputPageRow, 1);
  EXPECT_TRUE(Form().windowTitle().endsWith("output_x1y1.bmp (page column 1, row 1 of 2 x 2)[*]"))
      << Form().windowTitle().toStdString();

  // One page on its own.
  Find<QLineEdit>(*resize, "epgx")->setText("1");
  Find<QLineEdit>(*resize, "epgy")->setText("0");
  fs::remove(fixture_.File("output_x1y0.bmp"));
  Find<QPushButton>(*resize, "btdrawpage")->click();
  EXPECT_TRUE(fixture_.Has("output_x1y0.bmp"));
  EXPECT_EQ(State().OutputPageCol, 1);
  EXPECT_EQ(State().OutputPageRow, 0);
  EXPECT_TRUE(Form().windowTitle().contains("output_x1y0.bmp")) << Form().windowTitle().toStdString();
  EXPECT_TRUE(Log().contains("Draw Mosaics.......................Done"));

  // A page outside the mosaic is refused with a message, not only a log line.
  dialogs_.Messages.clear();
  Find<QLineEdit>(*resize, "epgx")->setText("5");
  Find<QPushButton>(*resize, "btdrawpage")->click();
  ASSERT_EQ(dialogs_.Messages.size(), 1);
  EXPECT_TRUE(dialogs_.Messages[0].startsWith("Error|The page cannot be drawn: ")) << dialogs_.Messages[0].toStdString();
  EXPECT_TRUE(Log().last().startsWith("Step failed: Draw Mosaic: ")) << Log().last().toStdString();
}

// While a job runs, the commands that would change the project, its cells or the
// output bitmap are disabled, and refused with a message when called anyway; a
// second job requested meanwhile starts after the first.
TEST_F(DesktopTest, CommandsAreRefusedWhileAJobRuns) {
  fixture_.NewProjectState();
  Act("acZoom")->trigger();
  bool checked = false;
  int jobsFinished = 0;
  QObject::connect(&desktop_->Jobs(), &ui::TJobRunner::jobFinished, [&] { ++jobsFinished; });
  QObject::connect(&desktop_->Monitor(), &ui::TRenderMonitor::stepChanged, [&](const QString& step) {
    if (checked || step != "Pattern") return;
    checked = true;
    EXPECT_TRUE(State().EngineBusy);
    EXPECT_FALSE(Act("acLoad")->isEnabled());
    EXPECT_FALSE(Act("mnOpenProject")->isEnabled());
    EXPECT_FALSE(Act("acNew")->isEnabled());
    EXPECT_FALSE(Act("acMovie")->isEnabled());
    EXPECT_FALSE(Act("mnExport")->isEnabled());
    for (const char* name : {"btapply", "btredraw", "btdrawpage"})
      EXPECT_FALSE(Find<QPushButton>(desktop_->ScaleZoom(), name)->isEnabled()) << name;
    dialogs_.Messages.clear();
    dialogs_.DialogDirectories.clear();
    Form().LoadProjectCommand();
    Form().OpenProjectCommand();
    desktop_->ScaleZoom().Apply();
    desktop_->ScaleZoom().RedrawAllPages();
    desktop_->ScaleZoom().DrawSinglePage();
    Form().MovieCommand();
    Form().ExportCommand();
    EXPECT_EQ(dialogs_.Messages.size(), 7);
    for (const QString& m : dialogs_.Messages) EXPECT_TRUE(m.contains("A render job is running")) << m.toStdString();
    EXPECT_TRUE(dialogs_.DialogDirectories.isEmpty());  // no dialog was opened
    desktop_->Jobs().RequestJob(ui::TJobKind::RedrawAll);  // a second job
  });
  LoadAndRender();
  EXPECT_TRUE(checked);
  EXPECT_EQ(jobsFinished, 2);
  EXPECT_TRUE(desktop_->Jobs().LastResult().Finished);
  EXPECT_TRUE(Act("acLoad")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(desktop_->ScaleZoom(), "btapply")->isEnabled());
}

// Closing the main window during a job asks first; Yes ends the job at its next
// message pump, and the project on disk is the last finished step's and resumes from
// there; No lets the job finish.
constexpr const char* kQuitQuestion = "A mosaic is being made. Stop and quit? It can be resumed later.";

// A job that fails looks failed: which step and why on the monitor and in an error
// box, no full bar, no closing question, and a title that names no unwritten page.
// The full disk is real: the page's temporary name leads to /dev/full.
TEST_F(DesktopTest, AFailedJobLooksFailedAndTheNextOneFinishedAgain) {
  fixture_.NewProjectState();
  ShowForm();
  fs::create_symlink("/dev/full", fixture_.File("output.bmp.part"));
  LoadAndRender();
  const TRenderJobResult& result = desktop_->Jobs().LastResult();
  ASSERT_EQ(result.FailedStep, kStepDrawMosaic);
  ASSERT_EQ(result.Error.rfind("The disk is full: ", 0), 0u) << result.Error;
  ui::TRenderMonitor& monitor = desktop_->Monitor();
  EXPECT_EQ(Find<QLabel>(monitor, "Label1")->text(), "Failed Mosaic Projects   1 of  1");
  EXPECT_EQ(Find<QLabel>(monitor, "lbjob")->text(), "Draw Mosaic failed");
  EXPECT_EQ(Find<QLabel>(monitor, "lbinfo")->toolTip().toStdString(), result.Error);
  auto* bar = Find<QProgressBar>(monitor, "pbar");
  EXPECT_LT(bar->value(), 100);
  EXPECT_TRUE(bar->text().startsWith("Failed at ")) << bar->text().toStdString();
  EXPECT_EQ(Log().last().toStdString(), "Step failed: Draw Mosaic: " + result.Error);
  EXPECT_EQ(Find<QPlainTextEdit>(monitor, "rendermemo")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_TRUE(Find<QPushButton>(monitor, "btclose")->isVisible());
  EXPECT_EQ(dialogs_.Messages,
            QStringList({"Error|The job stopped at the step \"Draw Mosaic\".\n\n" +
                         QString::fromStdString(result.Error)}));
  EXPECT_TRUE(dialogs_.Questions.isEmpty()) << dialogs_.Questions.join("\n").toStdString();
  EXPECT_FALSE(fixture_.Has("output.bmp"));
  EXPECT_EQ(Form().windowTitle(), "Tessaro - Test-2024-3-7-14-5-9 - not drawn: Draw Mosaic failed[*]");

  // With room on the disk again, the next job finishes and looks it.
  fs::remove(fixture_.File("output.bmp.part"));
  dialogs_.Messages.clear();
  LoadAndRender();
  ASSERT_TRUE(desktop_->Jobs().LastResult().Finished) << desktop_->Jobs().LastResult().Error;
  EXPECT_EQ(Find<QLabel>(monitor, "Label1")->text(), "Finished Mosaic Projects   1 of  1");
  EXPECT_FALSE(bar->text().startsWith("Failed")) << bar->text().toStdString();
  EXPECT_TRUE(dialogs_.Messages.isEmpty()) << dialogs_.Messages.join("\n").toStdString();
  EXPECT_EQ(Form().windowTitle(), "Tessaro - Test-2024-3-7-14-5-9 - output.bmp[*]");
}

TEST_F(DesktopTest, ClosingDuringAJobAsksAndNoLetsTheJobFinish) {
  fixture_.NewProjectState();
  ShowForm();
  QObject::connect(&desktop_->Monitor(), &ui::TRenderMonitor::stepChanged, [&](const QString& step) {
    if (step == "Rendering") Form().close();
  });
  LoadAndRender();
  EXPECT_TRUE(dialogs_.Questions.contains(QString("Tessaro|") + kQuitQuestion));
  EXPECT_FALSE(Form().ClosingFlag());
  EXPECT_TRUE(Form().isVisible());
  EXPECT_TRUE(desktop_->Jobs().LastResult().Finished);
  EXPECT_EQ(fixture_.StageOnDisk(), kStageDrawn);
  // Without a job, closing asks nothing.
  dialogs_.Questions.clear();
  Form().close();
  EXPECT_TRUE(dialogs_.Questions.isEmpty());
  EXPECT_TRUE(Form().ClosingFlag());
}

// A job's questions open over the window the person is using: the main window when it
// was brought to the front during the job, else the monitor.
TEST_F(DesktopTest, AJobAsksOverTheWindowInFront) {
  ShowForm();
  for (const char* front : {"Form1", "frendermonitor"}) {
    SCOPED_TRACE(front);
    QWidget* window = front == std::string("Form1") ? static_cast<QWidget*>(&Form())
                                                    : static_cast<QWidget*>(&desktop_->Monitor());
    const QMetaObject::Connection bringToFront = QObject::connect(
        &desktop_->Monitor(), &ui::TRenderMonitor::stepChanged, [&](const QString& step) {
          if (step != "Draw Mosaic") return;
          for (int tries = 0; tries < 100 && QApplication::activeWindow() != window; ++tries) {
            window->activateWindow();
            QTest::qWait(10);
          }
        });
    dialogs_.Questions.clear();
    dialogs_.AskedOver.clear();
    fixture_.NewProjectState();  // a new project: the job ends with its question
    LoadAndRender();
    QObject::disconnect(bringToFront);
    EXPECT_EQ(dialogs_.Questions, QStringList({"Done|Mosaic Created, Open the output directory?"}));
    EXPECT_EQ(dialogs_.AskedOver, QStringList({front}));
  }
}

TEST_F(DesktopTest, ClosingDuringAJobLeavesTheProjectResumable) {
  fixture_.NewProjectState();
  ShowForm();
  dialogs_.Answers[kQuitQuestion] = true;
  QObject::connect(&desktop_->Monitor(), &ui::TRenderMonitor::stepChanged, [&](const QString& step) {
    if (step == "Rendering") Form().close();
  });
  LoadAndRender();
  EXPECT_EQ(dialogs_.Questions, QStringList({QString("Tessaro|") + kQuitQuestion}));
  EXPECT_TRUE(Form().ClosingFlag());
  EXPECT_FALSE(Form().isVisible());
  const TRenderJobResult& result = desktop_->Jobs().LastResult();
  EXPECT_FALSE(result.Finished);
  EXPECT_EQ(result.FailedStep, "Rendering");
  EXPECT_EQ(fixture_.StageOnDisk(), kStagePatternApplied);
  for (const auto& e : fs::directory_iterator(fixture_.Folder))
    EXPECT_NE(e.path().extension(), ".part") << e.path();

  auto reopened = fixture_.Reopen();
  TSilentProgress silent;
  EXPECT_TRUE(ResumeProject(*reopened, silent).Finished);
  EXPECT_EQ(fixture_.StageOnDisk(), kStageDrawn);
}

// A job that leaves cells empty says how many and why in the monitor's log and in
// its closing question, not a plain "Mosaic Created".
TEST_F(DesktopTest, TheMonitorNamesTheEmptyCellsOfAFinishedJob) {
  {
    auto state = fixture_.NewProjectState();
    state->CurrentProject.LimitRepeat = 1;
    state->CurrentProject.MaxRepeatTimes = 1;
    state->CurrentProject.RepeatRadius = 0;
    SaveProject(state->CurrentProject);
  }
  LoadAndRender();
  const TRenderJobResult& result = desktop_->Jobs().LastResult();
  ASSERT_TRUE(result.Finished);
  EXPECT_EQ(result.Cells, 12);
  EXPECT_EQ(result.CellsWithoutPicture, 7);  // 5 pictures, each used once
  const QString why = "7 of 12 cells have no picture: 5 pictures may each be used once "
                      "('Max repeat time' 1).";
  EXPECT_TRUE(Log().contains(why)) << Log().join("\n").toStdString();
  EXPECT_EQ(dialogs_.Questions.last(),
            "Done|Mosaic created, but " + why + " Open the output directory?");
  for (const QString& q : dialogs_.Questions) EXPECT_FALSE(q.contains("Mosaic Created")) << q.toStdString();
}

// A new job starts on a clean monitor: nothing of the previous job's step, detail,
// bar or log stays on show while the new one loads.
TEST_F(DesktopTest, ANewJobStartsWithTheMonitorCleared) {
  ui::TRenderMonitor& monitor = desktop_->Monitor();
  monitor.SetStep("Draw Mosaic");
  monitor.SetDetail("Page 3 of 4");
  monitor.SetPercent(80);
  monitor.Log("All Job Done");
  monitor.BeginJob();
  EXPECT_EQ(Find<QLabel>(monitor, "lbjob")->text(), "");
  EXPECT_EQ(Find<QLabel>(monitor, "lbinfo")->text(), "");
  EXPECT_EQ(Find<QProgressBar>(monitor, "pbar")->value(), 0);
  EXPECT_EQ(Find<QPlainTextEdit>(monitor, "rendermemo")->toPlainText(), "");
  EXPECT_FALSE(Find<QPushButton>(monitor, "btclose")->isVisible());
}

// When the desktop has no program for a folder, the user is told so with the path:
// "Show Files" and Yes to "Open the output directory?".
TEST_F(DesktopTest, AFolderTheDesktopCannotOpenIsNamedInAMessage) {
  fixture_.NewProjectState();
  dialogs_.DesktopOpens = false;
  dialogs_.Answers["Mosaic Created, Open the output directory?"] = true;
  LoadAndRender();
  ASSERT_TRUE(desktop_->Jobs().LastResult().Finished);
  const QString folder = QString::fromStdString(State().CurrentProject.Projectpath);
  ASSERT_EQ(dialogs_.Opened.size(), 1);
  const QString message = "Error|No program of this desktop could open " + dialogs_.Opened[0] + ".";
  EXPECT_EQ(dialogs_.Messages, QStringList({message}));
  EXPECT_TRUE(dialogs_.Opened[0].startsWith(folder.chopped(1))) << dialogs_.Opened[0].toStdString();
  dialogs_.Messages.clear();
  Act("acShowFiles")->trigger();
  ASSERT_EQ(dialogs_.Opened.size(), 2);
  EXPECT_EQ(dialogs_.Messages,
            QStringList({"Error|No program of this desktop could open " + dialogs_.Opened[1] + "."}));
}

// A mosaic of 2 x 2 pages, Load-ed again: the view shows page (0, 0) from disk pixel
// for pixel, the caption names it, the overview shows it, and nothing is asked.
class ReopenedPagesTest : public DesktopTest {
 protected:
  ReopenedPagesTest() : DesktopTest(TJobGeometry{64, 48, 16, 16, 32, 24}) {}
};

TEST_F(ReopenedPagesTest, ShowsTheFirstPageFromDisk) {
  fixture_.NewProjectState();
  ShowForm();
  LoadAndRender();
  ASSERT_TRUE(desktop_->Jobs().LastResult().Finished);
  ASSERT_FALSE(fixture_.Has("output.bmp"));
  const TBitmap32 page = render_testing::ReadPicture(fixture_.Folder / "output_x0y0.bmp");
  ASSERT_EQ(page.Width(), 32);
  ASSERT_EQ(page.Height(), 24);
  // Something else on show first, as after looking at another page.
  FillOutput(40, 30, 0xFF00FF00u);
  dialogs_.Questions.clear();
  dialogs_.Messages.clear();

  LoadAndRender();
  ASSERT_TRUE(desktop_->Jobs().LastResult().Finished);
  EXPECT_TRUE(dialogs_.Questions.isEmpty()) << dialogs_.Questions.join("\n").toStdString();
  EXPECT_TRUE(Form().windowTitle().contains("output_x0y0.bmp")) << Form().windowTitle().toStdString();
  const QImage shown = ui_testing::GrabView(*desktop_);
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x)
      ASSERT_EQ(shown.pixel(x, y), ui_testing::Rgb(page, x, y)) << x << "," << y;
  ui::TOverviewWindow& overview = desktop_->Overview();
  EXPECT_TRUE(overview.isVisible());
  const TBitmap32& small = overview.Picture();
  ASSERT_FALSE(small.Empty());
  bool showsPage = false;
  for (int y = 0; y < small.Height() && !showsPage; ++y)
    for (int x = 0; x < small.Width() && !showsPage; ++x)
      showsPage = small.Pixel(x, y) != 0xFF00FF00u && small.Pixel(x, y) != small.Pixel(0, 0);
  EXPECT_TRUE(showsPage);
  // The screen (800 x 600) has no room beside the main window: at the screen's right
  // edge, level with the view, below the tool bar's buttons.
  EXPECT_EQ(overview.frameGeometry().right(), overview.screen()->availableGeometry().right());
  const QWidget* view = Form().findChild<QWidget*>("Workpanel");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(overview.frameGeometry().top(), view->mapToGlobal(QPoint(0, 0)).y());
  for (QWidget* button : Form().findChildren<QToolButton*>()) {
    if (button->isVisible()) {
      EXPECT_FALSE(overview.frameGeometry().intersects(
          QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
          << button->objectName().toStdString();
    }
  }
}

}  // namespace
}  // namespace tessaro
