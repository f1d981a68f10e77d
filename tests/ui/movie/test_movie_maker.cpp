// The movie maker and the export dialog, offscreen, on the render tests' small rendered
// project (64 x 48, 12 cells): the settings and their refusals, the frames and the
// video a run writes, Stop, the video option, exports and Cancel, and the one-job rule
// between them, the render jobs and the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/project_files.h"
#include "library/app_state.h"
#include "render/movie_schedule.h"
#include "render/project_api.h"
#include "render/support_job_fixture.h"
#include "render/video_pipe.h"
#include "ui/movie/export_dialog.h"
#include "ui/movie/movie_maker_window.h"
#include "ui/widgets/job_runner.h"
#include "ui/workspace/main_window.h"
#include "desktop_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::TJobFixture;
using ui::TScriptedDialogs;
using ui_testing::Find;

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Numbered(int count, const std::string& ext) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(std::to_string(i) + ext);
  std::sort(names.begin(), names.end());
  return names;
}

TVideoTool NoVideoTool() { return {false, {}, kVideoToolHint}; }

// The window alone over the rendered project, with a runner that starts at once.
class MovieMakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the desktop has it after Load: the job shows the finished project and holds
    // its cells.
    state_ = fixture_.RenderAndOpen();
    TSilentProgress silent;
    ASSERT_TRUE(ResumeProject(*state_, silent).Finished);
    jobs_ = std::make_unique<ui::TJobRunner>(*state_, ui::TJobStart::AtOnce);
    MakeWindow({});
  }
  void MakeWindow(std::function<TVideoTool()> finder) {
    window_.reset();
    window_ = std::make_unique<ui::TMovieMakerWindow>(*state_, dialogs_, *jobs_, nullptr, finder);
    window_->Open();
  }
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(*window_, name); }
  // A short movie: 2 s at 5 fps, 3 frames a cell, no hold: frames 0..10.
  void ShortMovie() {
    Edit("ese")->setText("2");
    Edit("efps")->setText("5");
    Edit("etilelife")->setText("3");
    Find<QSpinBox>(*window_, "shold")->setValue(0);
  }
  void Start() { Find<QPushButton>(*window_, "btstart")->click(); }
  fs::path Frames() const { return fixture_.Folder / "mosaicani"; }

  TJobFixture fixture_;
  std::unique_ptr<TAppState> state_;
  std::unique_ptr<ui::TJobRunner> jobs_;
  TScriptedDialogs dialogs_;
  std::unique_ptr<ui::TMovieMakerWindow> window_;
};

TEST_F(MovieMakerTest, OpeningShowsTheSourceTheFrameCountAndTheFolder) {
  EXPECT_EQ(window_->objectName(), "fmoviemaker");
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(Find<QLabel>(*window_, "lmsize")->text(), "64x48");
  EXPECT_EQ(Find<QLabel>(*window_, "ltsize")->text(), "16x16");
  EXPECT_EQ(Find<QLabel>(*window_, "ltcount")->text(), "12");
  auto* path = Find<QPushButton>(*window_, "lsavepath");
  EXPECT_EQ(path->text().toStdString(), Frames().string());
  EXPECT_EQ(path->toolTip(), path->text());
  EXPECT_TRUE(fs::is_directory(Frames()));

  // The defaults, and the frame count following ese and efps as they are typed.
  const std::vector<std::pair<const char*, const char*>> defaults = {
      {"ese", "15"}, {"efps", "10"}, {"etilelife", "10"}, {"ezoom1", "2"}, {"elinezoom1", "3"}};
  for (const auto& [name, text] : defaults) EXPECT_EQ(Edit(name)->text(), text) << name;
  EXPECT_TRUE(Find<QRadioButton>(*window_, "rbjpg")->isChecked());
  EXPECT_EQ(Find<QSpinBox>(*window_, "scomp")->value(), 85);
  EXPECT_EQ(Find<QSpinBox>(*window_, "svideowidth")->value(), 1920);
  EXPECT_EQ(Find<QSpinBox>(*window_, "svideoheight")->value(), 1080);
  auto* hold = Find<QSpinBox>(*window_, "shold");
  EXPECT_EQ(hold->value(), 2);
  EXPECT_EQ(hold->accessibleName(), "Hold the finished mosaic (Seconds)");
  // The count is the frames written: 0..150 and 2 s of the finished mosaic.
  auto* count = Find<QLabel>(*window_, "lbframect");
  EXPECT_EQ(count->text(), "Total Frame Count : 171");
  Edit("ese")->setText("4");
  EXPECT_EQ(count->text(), "Total Frame Count : 61");
  hold->setValue(0);
  EXPECT_EQ(count->text(), "Total Frame Count : 41");
  Edit("efps")->setText("2x");
  EXPECT_EQ(count->text(), "'2x' is not a valid integer value");

  // Every control a person or a screen reader reaches has a name to announce.
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || w->objectName().startsWith("qt_") || qobject_cast<QLabel*>(w))
      continue;
    if (w->focusPolicy() != Qt::NoFocus) {
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
  }

  // A click on the path opens the folder dialog there; the chosen folder is used.
  const fs::path other = fixture_.Temp / "frames";
  fs::create_directories(other);
  dialogs_.Files["dirdlg"] = {QString::fromStdString(other.string())};
  path->click();
  EXPECT_EQ(dialogs_.DialogDirectories.value(0).toStdString(), "dirdlg|" + Frames().string() + "|");
  EXPECT_EQ(path->text().toStdString(), other.string());
}

// Settings that are not numbers, or that no movie can be made from, are refused with
// their message before anything is written.
TEST_F(MovieMakerTest, BadSettingsShowTheirMessageAndStartNothing) {
  struct Case {
    const char* Field;
    const char* Text;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {"ese", "ten", "Error|'ten' is not a valid integer value"},
      {"efps", "", "Error|'' is not a valid integer value"},
      {"etilelife", "2.5", "Error|'2.5' is not a valid integer value"},
      {"ezoom1", "big", "Error|'big' is not a valid floating point value"},
      {"elinezoom1", "3,5", "Error|'3,5' is not a valid floating point value"},
      {"etilelife", "151", "Error|A cell cannot take 151 frames to complete in a movie of 150 "
                           "frames: use at most 150 frames per cell or a longer movie"},
      {"ese", "0", "Error|The movie length must be at least 1 second"},
  };
  for (const Case& c : cases) {
    MakeWindow({});
    dialogs_.Messages.clear();
    Edit(c.Field)->setText(c.Text);
    Start();
    EXPECT_EQ(dialogs_.Messages, QStringList({c.Message})) << c.Field << " " << c.Text;
    EXPECT_TRUE(FilesIn(Frames()).empty()) << c.Field;
  }
}

TEST_F(MovieMakerTest, AMissingFolderIsRefusedWithTheCautionMessage) {
  const fs::path gone = fixture_.Temp / "gone";
  fs::create_directories(gone);
  dialogs_.Files["dirdlg"] = {QString::fromStdString(gone.string())};
  Find<QPushButton>(*window_, "lsavepath")->click();
  fs::remove(gone);
  ShortMovie();
  Start();
  EXPECT_EQ(dialogs_.Messages, QStringList({"Caution|Please set an output directory"}));
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_TRUE(FilesIn(Frames()).empty());
}

TEST_F(MovieMakerTest, StartWritesEveryFrameAndSaysDone) {
  struct Case {
    const char* Radio;
    const char* Ext;
  };
  for (const Case& c : {Case{"rbjpg", ".jpg"}, Case{"rbbmp", ".bmp"}}) {
    fs::remove_all(Frames());
    MakeWindow({});
    dialogs_.Messages.clear();
    ShortMovie();
    Find<QRadioButton>(*window_, c.Radio)->setChecked(true);
    Start();
    EXPECT_EQ(dialogs_.Messages, QStringList({"OK|Done"})) << c.Radio;
    EXPECT_EQ(FilesIn(Frames()), Numbered(11, c.Ext)) << c.Radio;  // 0..10, no leading zeros
    EXPECT_EQ(Find<QLabel>(*window_, "lcurrentframe")->text(), "Current Frame: 10");
    EXPECT_EQ(Find<QProgressBar>(*window_, "pbtotal")->value(), 100);
    auto* cells = Find<QProgressBar>(*window_, "pbar2");
    EXPECT_EQ(cells->maximum(), 12);
    EXPECT_EQ(cells->value(), 12);
    EXPECT_TRUE(Find<QPushButton>(*window_, "btstart")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(*window_, "btstop")->isEnabled());
    EXPECT_FALSE(jobs_->JobRunning());
  }
  // The last frame is the finished mosaic, in the view's bitmap too.
  const TBitmap32 last = render_testing::ReadPicture(Frames() / "10.bmp");
  const TBitmap32 page = render_testing::ReadPicture(fixture_.File("output.bmp"));
  ASSERT_EQ(last.Width(), page.Width());
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x)
      ASSERT_EQ(last.Pixel(x, y) & 0xFFFFFFu, page.Pixel(x, y) & 0xFFFFFFu) << x << "," << y;
}

// The finished mosaic stays for the hold's seconds: copies of the last frame, counted.
TEST_F(MovieMakerTest, TheFinishedMosaicIsHeldForTheChosenSeconds) {
  ShortMovie();
  Find<QRadioButton>(*window_, "rbbmp")->setChecked(true);
  Find<QSpinBox>(*window_, "shold")->setValue(1);
  EXPECT_EQ(Find<QLabel>(*window_, "lbframect")->text(), "Total Frame Count : 16");
  Start();
  EXPECT_EQ(dialogs_.Messages, QStringList({"OK|Done"}));
  EXPECT_EQ(FilesIn(Frames()), Numbered(16, ".bmp"));
  EXPECT_EQ(Find<QLabel>(*window_, "lcurrentframe")->text(), "Current Frame: 15");
  const TBitmap32 page = render_testing::ReadPicture(fixture_.File("output.bmp"));
  for (const char* name : {"10.bmp", "15.bmp"}) {
    const TBitmap32 frame = render_testing::ReadPicture(Frames() / name);
    ASSERT_EQ(frame.Width(), page.Width()) << name;
    for (int y = 0; y < page.Height(); ++y)
      for (int x = 0; x < page.Width(); ++x)
        ASSERT_EQ(frame.Pixel(x, y) & 0xFFFFFFu, page.Pixel(x, y) & 0xFFFFFFu) << name;
  }
}

// While the movie runs it is the running job: settings locked, Stop ready, every
// project-changing command refused naming it. Stop keeps the frames written so far.
TEST_F(MovieMakerTest, StopKeepsTheFramesWrittenAndTheRunBlocksOtherJobs) {
  ShortMovie();
  bool checked = false;
  auto* bar = Find<QProgressBar>(*window_, "pbtotal");
  // The bar follows the frames written, which trail the frame composed by a timing of
  // the writer's: a frame may pass without a step of the bar.
  QObject::connect(bar, &QProgressBar::valueChanged, [&] {
    const QString prefix = "Current Frame: ";
    const QString frame = Find<QLabel>(*window_, "lcurrentframe")->text();
    if (checked || !frame.startsWith(prefix) || frame.mid(prefix.size()).toInt() < 4) return;
    checked = true;
    EXPECT_TRUE(window_->Running());
    EXPECT_TRUE(jobs_->JobRunning());
    EXPECT_FALSE(Find<QPushButton>(*window_, "btstart")->isEnabled());
    EXPECT_FALSE(Edit("ese")->isEnabled());
    TScriptedDialogs other;
    EXPECT_TRUE(jobs_->RefuseWhileRunning(other, nullptr));
    EXPECT_EQ(other.Messages, QStringList({"Caution|The movie is running. Wait until it has ended."}));
    jobs_->RequestJob(ui::TJobKind::Resume);  // waits for the movie
    Find<QPushButton>(*window_, "btstop")->click();
  });
  Start();
  ASSERT_TRUE(checked);
  const std::vector<std::string> written = FilesIn(Frames());
  ASSERT_FALSE(written.empty());
  EXPECT_LT(written.size(), 11u);
  EXPECT_EQ(written, Numbered(int(written.size()), ".jpg"));
  EXPECT_EQ(dialogs_.Messages,
            QStringList({QString("Caution|The movie was stopped after %1 frames; they are in %2.")
                             .arg(written.size())
                             .arg(QString::fromStdString(Frames().string()))}));
  EXPECT_FALSE(window_->Running());
  EXPECT_TRUE(Find<QPushButton>(*window_, "btstart")->isEnabled());
  // The render job asked for meanwhile runs once the movie has ended.
  EXPECT_EQ(jobs_->JobRequested(), ui::TJobKind::Resume);
  for (int i = 0; i < 500 && (jobs_->JobRequested() != ui::TJobKind::None || jobs_->JobRunning()); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(jobs_->JobRequested(), ui::TJobKind::None);
}

TEST_F(MovieMakerTest, StartIsRefusedWhileARenderJobRuns) {
  state_->EngineBusy = true;  // a render job holds the engine
  ShortMovie();
  Start();
  state_->EngineBusy = false;
  EXPECT_EQ(dialogs_.Messages,
            QStringList({"Caution|A render job is running. Wait until it has ended."}));
  EXPECT_TRUE(FilesIn(Frames()).empty());
}

TEST_F(MovieMakerTest, TheVideoOptionNeedsFfmpeg) {
  MakeWindow(NoVideoTool);
  auto* video = Find<QRadioButton>(*window_, "rbvideo");
  EXPECT_EQ(video->text(), "Video (MP4, H.264)");
  EXPECT_FALSE(video->isEnabled());
  auto* hint = Find<QLabel>(*window_, "lvideohint");
  EXPECT_FALSE(hint->isHidden());
  EXPECT_EQ(hint->text(), kVideoToolHint);

  if (!FindVideoTool().Available) GTEST_SKIP() << "ffmpeg is not installed";
  MakeWindow({});
  video = Find<QRadioButton>(*window_, "rbvideo");
  EXPECT_TRUE(video->isEnabled());
  EXPECT_TRUE(Find<QLabel>(*window_, "lvideohint")->isHidden());
  ShortMovie();
  video->setChecked(true);
  const fs::path file = MovieVideoFile(state_->CurrentProject, Frames());
  EXPECT_EQ(Find<QLabel>(*window_, "lvideofile")->text().toStdString(), "Video file: " + file.string());
  Start();
  EXPECT_EQ(dialogs_.Messages, QStringList({"OK|Done"}));
  EXPECT_EQ(FilesIn(Frames()), std::vector<std::string>({file.filename().string()}));
  EXPECT_GT(fs::file_size(file), 0u);
}

// ---- The desktop: "Movie", "Export..." and the export dialog -----------------------------

class MovieDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.NewProjectState();  // the project's files on disk, for Load
    desktop_ = std::make_unique<ui::TDesktop>(dialogs_, fixture_.AppDir, ui::TJobStart::AtOnce);
    desktop_->State().Rng.Seed(1);
  }
  void TearDown() override {
    ui_testing::WaitForJobs(*desktop_);
    desktop_.reset();
  }
  void LoadAndRender() {
    dialogs_.Files["opdlg"] = {QString::fromStdString((fixture_.Folder / "project.TS8").string())};
    desktop_->MainWindow().LoadProjectCommand();
    ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
    ASSERT_TRUE(desktop_->Jobs().LastResult().Finished) << desktop_->Jobs().LastResult().Error;
    dialogs_.Messages.clear();
  }
  QAction* Act(const char* name) { return Find<QAction>(desktop_->MainWindow(), name); }
  ui::TExportDialog& Export() { return desktop_->Export(); }
  // Export through the dialog: the format choice and the file the save dialog gives.
  void ExportTo(int choice, const fs::path& file) {
    Act("mnExport")->trigger();
    Find<QComboBox>(Export(), "cbformat")->setCurrentIndex(choice);
    dialogs_.Files[choice == ui::TExportDialog::DeepZoom ? "dirdlg" : "svexport"] = {
        QString::fromStdString(file.string())};
    Find<QPushButton>(Export(), "btbrowse")->click();
    Find<QPushButton>(Export(), "btexport")->click();
  }

  TJobFixture fixture_;
  TScriptedDialogs dialogs_;
  std::unique_ptr<ui::TDesktop> desktop_;
};

TEST_F(MovieDesktopTest, MovieAndExportOpenTheirWindowsForTheProject) {
  EXPECT_FALSE(desktop_->MovieMaker().isVisible());
  EXPECT_FALSE(Export().isVisible());
  EXPECT_EQ(Export().objectName(), "fexport");
  // No project yet: no sizes of an empty project posing as the mosaic's.
  desktop_->MovieMaker().Open();
  EXPECT_EQ(Find<QLabel>(desktop_->MovieMaker(), "lmsize")->text(), "No project open");
  EXPECT_EQ(Find<QLabel>(desktop_->MovieMaker(), "ltsize")->text(), "");
  EXPECT_EQ(Find<QLabel>(desktop_->MovieMaker(), "ltcount")->text(), "");
  desktop_->MovieMaker().hide();
  LoadAndRender();
  ASSERT_TRUE(Act("acMovie")->isEnabled());
  Act("acMovie")->trigger();
  EXPECT_TRUE(desktop_->MovieMaker().isVisible());
  EXPECT_EQ(Find<QLabel>(desktop_->MovieMaker(), "ltcount")->text(), "12");
  Act("mnExport")->trigger();
  EXPECT_TRUE(Export().isVisible());
  Find<QPushButton>(Export(), "btcancel")->click();  // idle: closes
  EXPECT_FALSE(Export().isVisible());
}

// A one-page project's export is its page, pixel for pixel, in the format the name or
// the choice gives; what cannot be written says why and leaves nothing.
TEST_F(MovieDesktopTest, ExportWritesThePageInTheFormatAskedFor) {
  LoadAndRender();
  const TBitmap32 page = render_testing::ReadPicture(fixture_.File("output.bmp"));
  struct Case {
    int Choice;
    const char* Name;
    const char* Magic;    // the format's first bytes
    const char* Written;  // the name the picture gets: it always names its format
  };
  const std::vector<Case> cases = {
      {ui::TExportDialog::ByExtension, "mosaic.png", "\x89PNG", "mosaic.png"},
      {ui::TExportDialog::Png, "mosaic-picture", "\x89PNG", "mosaic-picture.png"},
      {ui::TExportDialog::ByExtension, "mosaic.TIF", "II*", "mosaic.TIF"},
      // A chosen name of another format chooses that format.
      {ui::TExportDialog::Jpeg, "mosaic.png", "\x89PNG", "mosaic.png"},
      {ui::TExportDialog::Tiff, "b.png", "\x89PNG", "b.png"}};
  for (const Case& c : cases) {
    dialogs_.Messages.clear();
    const fs::path file = fixture_.Temp / c.Written;
    fs::remove(file);
    ExportTo(c.Choice, fixture_.Temp / c.Name);
    EXPECT_EQ(dialogs_.Messages,
              QStringList({"OK|The mosaic (64 x 48 pixels) was exported to " +
                           QString::fromStdString(file.string())}))
        << c.Name;
    EXPECT_EQ(render_testing::ReadBytes(file).rfind(c.Magic, 0), 0u) << c.Name;
    if (std::string(c.Magic) != "\x89PNG") continue;
    // A lossless picture of a one-page mosaic is its page, pixel for pixel.
    const QImage exported = QImage(QString::fromStdString(file.string()), "PNG")
                                .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(exported.width(), page.Width()) << c.Name;
    ASSERT_EQ(exported.height(), page.Height()) << c.Name;
    for (int y = 0; y < page.Height(); ++y)
      for (int x = 0; x < page.Width(); ++x)
        ASSERT_EQ(exported.pixel(x, y), ui_testing::Rgb(page, x, y)) << c.Name << " " << x << "," << y;
  }

  dialogs_.Messages.clear();
  ExportTo(ui::TExportDialog::ByExtension, fixture_.Temp / "mosaic.gif");
  ASSERT_EQ(dialogs_.Messages.size(), 1);
  EXPECT_TRUE(dialogs_.Messages[0].startsWith("Caution|Cannot tell the picture format"))
      << dialogs_.Messages[0].toStdString();
  EXPECT_FALSE(fs::exists(fixture_.Temp / "mosaic.gif"));
}

// The dialog proposes a file named for the project in its folder, following the format
// until the person gives a name of their own; the proposal exports as it stands.
TEST_F(MovieDesktopTest, ExportProposesAFileNamedForTheProject) {
  LoadAndRender();
  const fs::path folder = fixture_.Folder;
  const std::string name = ProjectFolderName(desktop_->State().CurrentProject);
  ASSERT_FALSE(name.empty());
  Act("mnExport")->trigger();
  auto* file = Find<QLineEdit>(Export(), "efile");
  auto* format = Find<QComboBox>(Export(), "cbformat");
  auto shown = [&] { return fs::path(file->text().toStdString()).lexically_normal(); };
  EXPECT_EQ(shown(), (folder / (name + ".jpg")).lexically_normal());
  struct Case {
    int Choice;
    std::string Suffix;
  } cases[] = {{ui::TExportDialog::Png, ".png"},
               {ui::TExportDialog::Tiff, ".tif"},
               {ui::TExportDialog::DeepZoom, "-web"},
               {ui::TExportDialog::ByExtension, ".jpg"}};
  for (const Case& c : cases) {
    format->setCurrentIndex(c.Choice);
    EXPECT_EQ(shown(), (folder / (name + c.Suffix)).lexically_normal()) << c.Choice;
  }

  Find<QPushButton>(Export(), "btexport")->click();
  ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  EXPECT_EQ(render_testing::ReadBytes(folder / (name + ".jpg")).rfind("\xFF\xD8\xFF", 0), 0u);

  // An emptied box is refused, and the state line no longer tells of that export.
  dialogs_.Messages.clear();
  file->clear();
  Find<QPushButton>(Export(), "btexport")->click();
  const QString refusal = "Choose the file (or, for a web page, the folder) to export to.";
  EXPECT_EQ(dialogs_.Messages, QStringList({"Caution|" + refusal}));
  EXPECT_EQ(Find<QLabel>(Export(), "lexportstep")->text(), refusal);
  EXPECT_EQ(Find<QProgressBar>(Export(), "pbexport")->value(), 0);

  // A name of the person's own stays, taking the chosen format's extension, and when
  // the dialog opens again.
  const fs::path mine = fixture_.Temp / "mine.tif";
  file->setText(QString::fromStdString(mine.string()));
  format->setCurrentIndex(ui::TExportDialog::Png);
  EXPECT_EQ(shown(), (fixture_.Temp / "mine.png").lexically_normal());
  Act("mnExport")->trigger();
  EXPECT_EQ(shown(), (fixture_.Temp / "mine.png").lexically_normal());
}

// The chosen format and the file's name never disagree: choosing a format renames the
// file, typing a name of another format chooses that format, a name without a
// picture extension gets the chosen one's.
TEST_F(MovieDesktopTest, ExportFormatAndFileNameNeverDisagree) {
  LoadAndRender();
  Act("mnExport")->trigger();
  auto* file = Find<QLineEdit>(Export(), "efile");
  auto* format = Find<QComboBox>(Export(), "cbformat");
  auto type = [&](const fs::path& name) {
    file->setText(QString::fromStdString(name.string()));
    emit file->textEdited(file->text());
  };
  auto exportNow = [&] {
    dialogs_.Messages.clear();
    Find<QPushButton>(Export(), "btexport")->click();
    ASSERT_TRUE(ui_testing::WaitForJobs(*desktop_));
  };

  format->setCurrentIndex(ui::TExportDialog::Tiff);
  type(fixture_.Temp / "b.png");
  EXPECT_EQ(format->currentIndex(), ui::TExportDialog::Png);
  exportNow();
  EXPECT_EQ(render_testing::ReadBytes(fixture_.Temp / "b.png").rfind("\x89PNG", 0), 0u);

  format->setCurrentIndex(ui::TExportDialog::Tiff);
  EXPECT_EQ(file->text().toStdString(), (fixture_.Temp / "b.tif").string());
  exportNow();
  EXPECT_EQ(render_testing::ReadBytes(fixture_.Temp / "b.tif").rfind("II*", 0), 0u);
  EXPECT_EQ(dialogs_.Messages, QStringList({"OK|The mosaic (64 x 48 pixels) was exported to " +
                                            QString::fromStdString((fixture_.Temp / "b.tif").string())}));

  type(fixture_.Temp / "c");
  EXPECT_EQ(format->currentIndex(), ui::TExportDialog::Tiff);
  exportNow();
  EXPECT_EQ(file->text().toStdString(), (fixture_.Temp / "c.tif").string());
  EXPECT_EQ(render_testing::ReadBytes(fixture_.Temp / "c.tif").rfind("II*", 0), 0u);
  EXPECT_FALSE(fs::exists(fixture_.Temp / "c"));
}

// A full disk says why, names the file chosen and is an error, not a caution; closing
// the program during an export leaves no temporary behind either.
TEST_F(MovieDesktopTest, ExportFailuresAndClosingLeaveNoTemporary) {
  LoadAndRender();
  const fs::path file = fixture_.Temp / "full.png";
  fs::create_symlink("/dev/full", fixture_.Temp / "full.png.part");
  ExportTo(ui::TExportDialog::ByExtension, file);
  ASSERT_EQ(dialogs_.Messages.size(), 1);
  EXPECT_TRUE(dialogs_.Messages[0].startsWith("Error|The disk is full: ")) << dialogs_.Messages[0].toStdString();
  EXPECT_TRUE(dialogs_.Messages[0].endsWith(QString::fromStdString(file.string()) + " could not be written."))
      << dialogs_.Messages[0].toStdString();
  EXPECT_FALSE(fs::exists(fs::symlink_status(fixture_.Temp / "full.png.part")));

  dialogs_.Messages.clear();
  bool closed = false;
  auto closeWhileRunning = [&] {
    if (closed || !Export().Running()) return;
    closed = true;
    desktop_->MainWindow().close();
  };
  QObject::connect(Find<QProgressBar>(Export(), "pbexport"), &QProgressBar::valueChanged,
                   closeWhileRunning);
  QObject::connect(&Export(), &ui::TExportDialog::exportStarted, closeWhileRunning);
  ExportTo(ui::TExportDialog::ByExtension, fixture_.Temp / "closing.png");
  ASSERT_TRUE(closed);
  for (const std::string& name : FilesIn(fixture_.Temp.Path()))
    EXPECT_EQ(name.find("closing"), std::string::npos) << name;
  EXPECT_TRUE(dialogs_.Messages.isEmpty()) << dialogs_.Messages.join("\n").toStdString();
}

TEST_F(MovieDesktopTest, CancelledExportLeavesNoFile) {
  LoadAndRender();
  bool started = false;
  QObject::connect(&Export(), &ui::TExportDialog::exportStarted, [&] {
    started = true;
    EXPECT_TRUE(desktop_->Jobs().JobRunning());
    EXPECT_FALSE(Act("acLoad")->isEnabled());
    EXPECT_FALSE(Act("acMovie")->isEnabled());
    EXPECT_EQ(Find<QPushButton>(Export(), "btcancel")->text(), "Cancel");
    Find<QPushButton>(Export(), "btcancel")->click();
  });
  const fs::path file = fixture_.Temp / "cancelled.jpg";
  ExportTo(ui::TExportDialog::ByExtension, file);
  EXPECT_TRUE(started);
  EXPECT_EQ(dialogs_.Messages, QStringList({"Caution|The export was cancelled; nothing was written."}));
  EXPECT_FALSE(fs::exists(file));
  for (const std::string& name : FilesIn(fixture_.Temp.Path()))
    EXPECT_EQ(name.find("cancelled"), std::string::npos) << name;  // no temporary file either
  EXPECT_TRUE(Export().isVisible());  // Cancel during the run only stops it
  EXPECT_EQ(Find<QPushButton>(Export(), "btcancel")->text(), "Close");
  EXPECT_TRUE(Act("acLoad")->isEnabled());
}

// Closing the program during a movie stops it after the frame it writes; the frames
// stay and nothing more is asked or said.
TEST_F(MovieDesktopTest, ClosingTheProgramStopsTheMovie) {
  LoadAndRender();
  Act("acMovie")->trigger();
  ui::TMovieMakerWindow& movie = desktop_->MovieMaker();
  Find<QLineEdit>(movie, "ese")->setText("2");
  Find<QLineEdit>(movie, "efps")->setText("5");
  Find<QLineEdit>(movie, "etilelife")->setText("3");
  bool closed = false;
  QObject::connect(Find<QProgressBar>(movie, "pbtotal"), &QProgressBar::valueChanged, [&](int percent) {
    if (closed || percent < 20) return;
    closed = true;
    desktop_->MainWindow().close();
  });
  Find<QPushButton>(movie, "btstart")->click();
  ASSERT_TRUE(closed);
  const std::vector<std::string> written = FilesIn(fixture_.Folder / "mosaicani");
  ASSERT_FALSE(written.empty());
  EXPECT_LT(written.size(), 11u);
  EXPECT_EQ(written, Numbered(int(written.size()), ".jpg"));
  EXPECT_TRUE(dialogs_.Messages.isEmpty()) << dialogs_.Messages.join("\n").toStdString();
  EXPECT_FALSE(desktop_->Jobs().JobRunning());
}

TEST_F(MovieDesktopTest, TheQualityCountsOnlyWhereJpegIsWritten) {
  struct Case {
    int Choice;
    const char* File;
    bool PngTiles;
    bool QualityEnabled;
  };
  const std::vector<Case> cases = {
      {ui::TExportDialog::ByExtension, "m.jpg", false, true},
      {ui::TExportDialog::ByExtension, "m.JPEG", false, true},
      {ui::TExportDialog::ByExtension, "m.png", false, false},
      {ui::TExportDialog::ByExtension, "m.tif", false, false},
      {ui::TExportDialog::Jpeg, "m", false, true},
      {ui::TExportDialog::Png, "m.jpg", false, false},
      {ui::TExportDialog::DeepZoom, "web", false, true},
      {ui::TExportDialog::DeepZoom, "web", true, false},
  };
  Act("mnExport")->trigger();
  for (const Case& c : cases) {
    Find<QComboBox>(Export(), "cbformat")->setCurrentIndex(c.Choice);
    Find<QLineEdit>(Export(), "efile")->setText(c.File);
    Find<QCheckBox>(Export(), "cbpngtiles")->setChecked(c.PngTiles);
    EXPECT_EQ(Find<QSpinBox>(Export(), "squality")->isEnabled(), c.QualityEnabled)
        << c.Choice << " " << c.File << " " << c.PngTiles;
    EXPECT_EQ(Find<QCheckBox>(Export(), "cbpngtiles")->isHidden(), c.Choice != ui::TExportDialog::DeepZoom);
  }
}

TEST_F(MovieDesktopTest, DeepZoomPageIsAChoice) {
  LoadAndRender();
  // The viewer comes from the install folder; without it the export is refused.
  const fs::path folder = fixture_.Temp / "web";
  ExportTo(ui::TExportDialog::DeepZoom, folder);
  ASSERT_EQ(dialogs_.Messages.size(), 1);
  EXPECT_TRUE(dialogs_.Messages[0].startsWith("Caution|")) << dialogs_.Messages[0].toStdString();
  EXPECT_FALSE(fs::exists(folder / kDeepZoomPage));

  fs::copy(fs::path(TESSARO_DATA_DIR) / kViewerFolder, fixture_.AppDir / kViewerFolder,
           fs::copy_options::recursive);
  dialogs_.Messages.clear();
  ExportTo(ui::TExportDialog::DeepZoom, folder);
  EXPECT_EQ(dialogs_.Messages,
            QStringList({"OK|The mosaic (64 x 48 pixels) was exported to " +
                         QString::fromStdString((folder / kDeepZoomPage).string())}));
  EXPECT_TRUE(fs::is_regular_file(folder / "mosaic.dzi"));
  EXPECT_TRUE(fs::is_directory(folder / "mosaic_files"));
}

}  // namespace
}  // namespace tessaro
