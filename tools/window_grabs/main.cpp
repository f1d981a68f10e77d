// tessaro-window-grabs: pictures of the desktop program's windows at their opening
// size, for a person to look at and for the manual. Renders the demo picture from
// the sample library through the real windows (answers from a script: No to every
// question) and grabs the main window with the mosaic, the render monitor during and
// after the job, the overview and scale zooming, then the mode chooser and every page
// of the three mode panels with the demo picture loaded and the sample library ticked,
// the curve point editor and both map editors with a painting, the cell tools on the
// mosaic (a hovered and a selected cell with the status bar, the picture picker and the
// cell pen); then a tile mosaic made through the tile panel (every page grabbed), the
// tile plan window, and a tile book sheet and the construction plan it writes.
//
//   tessaro-window-grabs --appdir DIR --output DIR
//
// Exit status: 0 written, 1 failure, 2 usage error.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "library/app_state.h"
#include "library/photo_library.h"
#include "render/project_api.h"
#include "core/private_runtime_dir.h"
#include "ui/workspace/render_monitor.h"
#include "ui/desktop/desktop.h"
#include "ui/movie/export_dialog.h"
#include "ui/movie/movie_maker_window.h"
#include "ui/widgets/scripted_dialogs.h"
#include "ui/tools/cell_pen_window.h"
#include "ui/tools/cell_picker_window.h"
#include "ui/tools/curve_point_editor.h"
#include "ui/tools/map_editor_window.h"
#include "ui/tile/tile_panel.h"
#include "ui/tile/tile_plan_window.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/pictures_page.h"
#include "ui/wizards/beginner_panel.h"
#include "ui/wizards/advanced_panel.h"
#include "ui/wizards/master_panel.h"
#include "ui/wizards/mode_chooser.h"
#include "ui/workspace/overview_window.h"
#include "ui/workspace/main_window.h"
#include "ui/workspace/scale_zoom_dialog.h"

namespace fs = std::filesystem;
using namespace tessaro;

namespace {

bool Save(QWidget& window, const fs::path& folder, const char* name) {
  QCoreApplication::processEvents();
  const QImage image = window.grab().toImage();
  const fs::path file = folder / name;
  if (image.isNull() || !image.save(QString::fromStdString(file.string()), "PNG")) {
    std::fprintf(stderr, "tessaro-window-grabs: cannot write %s\n", file.string().c_str());
    return false;
  }
  std::printf("%s %dx%d\n", file.string().c_str(), image.width(), image.height());
  return true;
}

// A left-button stroke on a map editor's picture through the given points.
void Stroke(QWidget& editor, std::initializer_list<QPoint> points) {
  auto* dd1 = editor.findChild<QWidget*>("dd1");
  bool first = true;
  for (QPoint p : points) {
    QMouseEvent e(first ? QEvent::MouseButtonPress : QEvent::MouseMove, QPointF(p),
                  dd1->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dd1, &e);
    first = false;
  }
}

void Press(QWidget& window, const char* button) {
  if (auto* b = window.findChild<QPushButton*>(button)) b->click();
}

// A picture file written by the program, as PNG for the manual.
bool SaveAsPng(const fs::path& file, const fs::path& folder, const char* name) {
  QImage image(QString::fromStdString(file.string()));
  const fs::path target = folder / name;
  if (image.isNull() || !image.save(QString::fromStdString(target.string()), "PNG")) {
    std::fprintf(stderr, "tessaro-window-grabs: cannot convert %s\n", file.string().c_str());
    return false;
  }
  std::printf("%s %dx%d\n", target.string().c_str(), image.width(), image.height());
  return true;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "tessaro-window-grabs: %s\n", text.c_str());
  return 1;
}

// The first picture of the highlighted library, as a click on its row shows it.
template <class Panel>
void ShowFirstLibraryPicture(Panel& panel, bool colorData) {
  if (auto* box = panel.template findChild<QCheckBox*>("cbcolordata")) box->setChecked(colorData);
  panel.PicturesPage().ShowLibraryPictureInfo(1);
}

// The mouse on the main window's view, as a person moves and clicks it.
void Mouse(QWidget& view, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), view.mapToGlobal(QPointF(at)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(&view, &event);
}

void ClickView(QWidget& view, QPoint at) {
  Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  Mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void Press(ui::TMainWindow& form, const char* button) {
  if (auto* b = form.findChild<QToolButton*>(button)) b->click();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The projects root the main window creates goes into a home of the run's own.
  QTemporaryDir scratchDir;
  if (!scratchDir.isValid()) return Fail("no temporary folder");
  const fs::path scratch = scratchDir.path().toStdString();
  setenv("HOME", scratch.c_str(), 1);
  const TPrivateRuntimeDir runtimeDir("tessaro-window-grabs");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tessaro");
  // Window places and folders remembered go there too: the pictures show first starts.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString((scratch / "config").string()));

  fs::path appDir, output;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--appdir") appDir = argv[i + 1];
    else if (arg == "--output") output = argv[i + 1];
  }
  if (appDir.empty() || output.empty() || argc != 5) {
    std::fputs("usage: tessaro-window-grabs --appdir DIR --output DIR\n", stderr);
    return 2;
  }
  fs::create_directories(output);

  ui::TScriptedDialogs dialogs;
  ui::TDesktop desktop(dialogs, appDir, ui::TJobStart::AtOnce);
  TAppState& state = desktop.State();
  state.Rng.Seed(1);
  InitPhotoLibs(state);
  desktop.MainWindow().show();

  // The demo project, as `tessaro-cli demo` makes it.
  std::vector<std::string> names, paths;
  ScanLibraries(state.PhotoLibs, &names, paths, 0);
  const fs::path mainFile = appDir / "demo" / "demo-main.jpg";
  if (paths.empty() || !fs::is_regular_file(mainFile))
    return Fail("the sample library and the demo picture are missing in " + appDir.string());
  TtsProject07 wizard;
  try {
    const TBitmap32 main = DecodeMainImage(mainFile.string());
    wizard.HasMainImage = 1;
    wizard.MosaicWidth = wizard.PageWidth = main.Width();
    wizard.MosaicHeight = wizard.PageHeight = main.Height();
    wizard.CellWidth = wizard.CellHeight = 40;
    wizard.AutoRepeatLimit = 1;
    wizard.OrgMainimageFilename = mainFile.string();
    TNewProjectRequest request;
    request.Libraries.push_back(paths.front());
    request.AutoRepeatLimit = true;
    request.ProjectDirBox = (scratch / "").string();
    std::tm local{};
    local.tm_year = 124;
    local.tm_mon = 2;
    local.tm_mday = 7;
    CreateNewProject(state, wizard, request, local);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }

  // The monitor during the job, half-way through drawing.
  bool ok = true, grabbedRunning = false;
  auto* bar = desktop.Monitor().findChild<QProgressBar*>("pbar");
  auto* step = desktop.Monitor().findChild<QLabel*>("lbjob");
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int percent) {
    if (grabbedRunning || percent < 50 || step->text() != "Draw Mosaic") return;
    grabbedRunning = true;
    ok = Save(desktop.Monitor(), output, "window-monitor-running.png") && ok;
  });
  desktop.Jobs().RequestJob(ui::TJobKind::Resume);
  if (!ui::WaitForJobs(desktop, 600000)) return Fail("the job did not end");
  if (!desktop.Jobs().LastResult().Finished)
    return Fail("the job failed: " + desktop.Jobs().LastResult().Error);
  ok = grabbedRunning && ok;

  ok = Save(desktop.Monitor(), output, "window-monitor-done.png") && ok;
  desktop.Monitor().hide();
  ok = Save(desktop.MainWindow(), output, "window-main.png") && ok;
  ok = Save(desktop.Overview(), output, "window-overview.png") && ok;
  desktop.Overview().hide();
  desktop.MainWindow().ZoomCommand();
  desktop.ScaleZoom().findChild<QLineEdit*>("eres")->setText("200");
  desktop.ScaleZoom().findChild<QPushButton*>("btcalc1")->click();
  ok = Save(desktop.ScaleZoom(), output, "window-scale-zooming.png") && ok;
  desktop.ScaleZoom().hide();

  // The cell tools: a selected cell with its information, a hovered one beside it (the
  // hover frame shows while the main window is the active one).
  ui::TMainWindow& form = desktop.MainWindow();
  QWidget& view = *form.findChild<QWidget*>("dd1");
  for (int tries = 0; tries < 100 && QApplication::activeWindow() != &form; ++tries) {
    form.activateWindow();
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  Press(form, "btseltile");
  ClickView(view, QPoint(170, 130));
  Mouse(view, QEvent::MouseMove, QPoint(250, 130), Qt::NoButton, Qt::NoButton);
  ok = Save(form, output, "window-cell-info.png") && ok;
  Press(form, "btcgtile");
  ClickView(view, QPoint(170, 130));
  ok = Save(desktop.CellPicker(), output, "window-cell-picker.png") && ok;
  desktop.CellPicker().hide();
  Press(form, "btcellpen");
  if (auto* list = desktop.CellPen().findChild<QListWidget*>("RenderCellImgList"))
    list->setCurrentRow(std::min(3, list->count() - 1));
  ok = Save(desktop.CellPen(), output, "window-cell-pen.png") && ok;
  Press(form, "btseltile");
  // Movie: the window as it opens, then during a run of the default movie (stopped
  // after the grab; the frame shown is the one just written).
  desktop.MainWindow().MovieCommand();
  ui::TMovieMakerWindow& movie = desktop.MovieMaker();
  ok = Save(movie, output, "window-movie-maker.png") && ok;
  bool grabbedMovie = false;
  auto* frameBar = movie.findChild<QProgressBar*>("pbtotal");
  const fs::path frames = state.CurrentProject.Projectpath + "/mosaicani";
  QObject::connect(frameBar, &QProgressBar::valueChanged, [&](int percent) {
    if (grabbedMovie || percent < 40) return;
    grabbedMovie = true;
    ok = Save(movie, output, "window-movie-maker-running.png") && ok;
    const int frame = movie.findChild<QLabel*>("lcurrentframe")->text().section(' ', -1).toInt();
    const QImage picture(QString::fromStdString((frames / (std::to_string(frame) + ".jpg")).string()));
    const fs::path file = output / "movie-frame.png";
    if (picture.isNull() || !picture.save(QString::fromStdString(file.string()), "PNG")) ok = false;
    movie.Stop();
  });
  movie.Start();
  ok = grabbedMovie && ok;
  dialogs.Messages.clear();  // "stopped after ... frames"
  movie.hide();

  // Export: as it opens (the proposed file), filled in for a PNG, then done.
  desktop.MainWindow().ExportCommand();
  ui::TExportDialog& exporter = desktop.Export();
  ok = Save(exporter, output, "window-export-opened.png") && ok;
  exporter.findChild<QComboBox*>("cbformat")->setCurrentIndex(ui::TExportDialog::ByExtension);
  exporter.findChild<QLineEdit*>("efile")->setText(
      QString::fromStdString((scratch / "demo-mosaic.png").string()));
  ok = Save(exporter, output, "window-export.png") && ok;
  exporter.Export();
  if (dialogs.Messages.size() != 1 || !dialogs.Messages[0].startsWith("OK|"))
    return Fail("the export failed: " + dialogs.Messages.join("; ").toStdString());
  dialogs.Messages.clear();
  ok = Save(exporter, output, "window-export-done.png") && ok;
  exporter.hide();

  // New: the chooser, then the Beginner panel filled as a first-time user would.
  desktop.MainWindow().ShowModeChooser();
  ok = Save(desktop.ModeChooser(), output, "window-chooser.png") && ok;
  desktop.ModeChooser().OpenModePanel(ui::TChooserMode::Beginner);
  ui::TBeginnerPanel& beginner = desktop.Beginner();
  dialogs.Files["opdlg"] = {QString::fromStdString(mainFile.string())};
  beginner.MainImagePage().LoadMainImage();
  if (auto* libs = beginner.findChild<QListWidget*>("cblibrary"); libs && libs->count() > 0) {
    libs->item(0)->setCheckState(Qt::Checked);
    libs->setCurrentRow(0);
  }
  // A clicked library picture with its colour data, as the manual explains them.
  ShowFirstLibraryPicture(beginner, true);
  const char* pageNames[] = {"main-image", "cell-photos", "mosaic-size",
                             "cell-size",  "options",     "output"};
  auto savePages = [&](auto& panel, const std::string& mode) {
    auto* pages = panel.template findChild<QTabWidget*>("PageControl1");
    for (int i = 0; i < pages->count() && i < 6; ++i) {
      pages->setCurrentIndex(i);
      const std::string file = "window-" + mode + "-" + pageNames[i] + ".png";
      ok = Save(panel, output, file.c_str()) && ok;
    }
  };
  savePages(beginner, "beginner");
  beginner.hide();

  desktop.MainWindow().ShowModeChooser();
  desktop.ModeChooser().OpenModePanel(ui::TChooserMode::Advanced);
  ui::TAdvancedPanel& advanced = desktop.Advanced();
  dialogs.Files["opdlg"] = {QString::fromStdString(mainFile.string())};
  advanced.MainImagePage().LoadMainImage();
  if (auto* libs = advanced.findChild<QListWidget*>("cblibrary"); libs && libs->count() > 0) {
    libs->item(0)->setCheckState(Qt::Checked);
    libs->setCurrentRow(0);
  }
  ShowFirstLibraryPicture(advanced, false);
  savePages(advanced, "advanced");
  desktop.CurveEditor().OpenCurveEditor(ckEnhance);
  ok = Save(desktop.CurveEditor(), output, "window-point-editor.png") && ok;
  desktop.CurveEditor().hide();

  // The map editors over the demo picture: a division map with a region at "1/4 Edge"
  // and a border of "1/2 Edge"; a priority map with three levels.
  advanced.findChild<QPushButton*>("btdivmap")->click();
  ui::TMapEditorWindow& division = desktop.DivisionEditor();
  Press(division, "btlevel8");
  Press(division, "btsize16");
  Stroke(division, {{60, 40}, {300, 40}, {300, 250}, {60, 250}, {60, 40}});
  Press(division, "btlevel7");
  Press(division, "btfill");
  Stroke(division, {{150, 150}});
  division.ShowPainting();
  ok = Save(division, output, "window-division-map-editor.png") && ok;
  division.close();
  advanced.findChild<QPushButton*>("btpriomap")->click();
  ui::TMapEditorWindow& priority = desktop.PriorityEditor();
  Press(priority, "btlevel1");
  Stroke(priority, {{80, 80}, {200, 120}, {320, 90}});
  Press(priority, "btlevel3");
  Press(priority, "btspray");
  Stroke(priority, {{380, 250}, {400, 260}, {420, 240}});
  Press(priority, "btlevel5");
  Press(priority, "btpen");
  Press(priority, "btsize8");
  Stroke(priority, {{100, 300}, {450, 320}});
  priority.ShowPainting();
  ok = Save(priority, output, "window-priority-map-editor.png") && ok;
  priority.close();
  advanced.hide();

  desktop.MainWindow().ShowModeChooser();
  desktop.ModeChooser().OpenModePanel(ui::TChooserMode::Master);
  ui::TMasterPanel& master = desktop.Master();
  dialogs.Files["opdlg"] = {QString::fromStdString(mainFile.string())};
  master.MainImagePage().LoadMainImage();
  if (auto* libs = master.findChild<QListWidget*>("cblibrary"); libs && libs->count() > 0)
    libs->setCurrentRow(0);
  ShowFirstLibraryPicture(master, false);
  const char* masterPages[] = {"main-image", "cell-count",     "paper",         "cell",
                               "cell-photos", "cell-options", "render-options", "output"};
  auto* pages = master.findChild<QTabWidget*>("PageControl1");
  for (int i = 0; i < pages->count() && i < 8; ++i) {
    pages->setCurrentIndex(i);
    const std::string file = std::string("window-master-") + masterPages[i] + ".png";
    ok = Save(master, output, file.c_str()) && ok;
  }
  master.hide();

  // A tile mosaic: the demo picture and the sample tile library, a 300 x 200 mm canvas
  // of 10 mm tiles at 50 ppi.
  desktop.MainWindow().ShowModeChooser();
  desktop.ModeChooser().OpenModePanel(ui::TChooserMode::TileMosaic);
  ui::TTilePanel& tile = desktop.TilePanel();
  dialogs.Files["opdlg"] = {QString::fromStdString(mainFile.string())};
  tile.MainImagePage().LoadMainImage();
  if (auto* libs = tile.findChild<QListWidget*>("cblibrary"); libs && libs->count() > 0) {
    libs->item(0)->setCheckState(Qt::Checked);
    libs->setCurrentRow(0);
  } else {
    return Fail("no tile library in " + appDir.string());
  }
  if (auto* pictures = tile.findChild<ui::TPicturesPage*>()) pictures->ShowLibraryPictureInfo(1);
  for (auto [name, text] : {std::pair{"epwi", "300"}, std::pair{"ephi", "200"}}) {
    auto* edit = tile.findChild<QLineEdit*>(name);
    edit->setText(text);
    emit edit->editingFinished();
  }
  tile.findChild<QLineEdit*>("edprojectdir")->setText(QString::fromStdString((scratch / "").string()));
  const char* tilePages[] = {"main-image", "tiles",        "mosaic-size", "tile-size",
                             "render-option", "advance-control", "output"};
  auto* tileTabs = tile.findChild<QTabWidget*>("PageControl1");
  for (int i = 0; i < tileTabs->count() && i < 7; ++i) {
    tileTabs->setCurrentIndex(i);
    const std::string file = std::string("window-tile-") + tilePages[i] + ".png";
    ok = Save(tile, output, file.c_str()) && ok;
  }
  if (!tile.CreateProject()) return Fail("the tile project was refused");
  if (!ui::WaitForJobs(desktop, 600000)) return Fail("the tile job did not end");
  if (!desktop.Jobs().LastResult().Finished)
    return Fail("the tile job failed: " + desktop.Jobs().LastResult().Error);
  desktop.Monitor().hide();
  desktop.MainWindow().TilePlanCommand();
  ui::TTilePlanWindow& plan = desktop.TilePlan();
  Press(plan, "btgraphicversion");
  Press(plan, "btgraphicplan");
  ok = Save(plan, output, "window-tile-plan.png") && ok;
  const fs::path projectDir = state.CurrentProject.Projectpath;
  ok = SaveAsPng(projectDir / "TileID_Count_Sample_1.bmp", output, "tile-book-sheet.png") && ok;
  ok = SaveAsPng(projectDir / "constructionplan.bmp", output, "tile-construction-plan.png") && ok;
  if (!dialogs.Messages.isEmpty())
    return Fail("unexpected message: " + dialogs.Messages.join("; ").toStdString());
  return ok ? 0 : 1;
}
