// End to end with tessaro-cli: a project the command-line program made, set back to
// stage 4096 (cells assigned), is opened through "Load"; the monitor runs the same
// steps with the same log lines as `tessaro-cli render` on a copy, both write the same
// page, and the view shows that page pixel for pixel.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string_view>

#include "library/app_state.h"
#include "core/project_record.h"
#include "render/support_job_fixture.h"
#include "support/noise_picture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "ui/workspace/render_monitor.h"
#include "ui/workspace/main_window.h"
#include "desktop_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::ReadBytes;
using render_testing::WriteBytes;

// The installed programs are looked for in a "tessaro" folder next to the test executable's own
// folder.
fs::path InstallDir() { return ExecutableDir().parent_path() / "tessaro"; }

// A smooth picture with a little noise, so cells differ.
TBitmap32 Gradient(int w, int h, int seed) {
  const TBitmap32 noise = testing_support::NoisePicture(w, h, std::uint64_t(seed));
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // n is the low four bits of a noise pixel (0 to 15), enough to make neighbouring cells
      // differ. For example, at x=500, w=1000, seed=0 and n=3, the red channel is 500*255/1000+0+3
      // = 130.
      const int n = int(noise.Pixel(x, y) & 15);
      b.SetPixel(x, y, Color32(std::uint8_t((x * 255 / w + seed * 40 + n) % 256),
                               std::uint8_t((y * 255 / h + n) % 256),
                               std::uint8_t((seed * 70 + (x + y) / 8) % 256)));
    }
  return b;
}

// The log lines of the CLI's plain output: "[   0.12s] line".
QStringList CliLogLines(const std::string& err) {
  QStringList lines;
  const std::regex stamped(R"(^\[ *[0-9.]+s\] (.*)$)");
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    // Lines without the time stamp are dropped, so only log lines are compared.
    if (std::regex_match(line, m, stamped)) lines << QString::fromStdString(m[1].str());
  }
  return lines;
}

TEST(CliProject, LoadAtStage4096RunsTheJobLikeTheCli) {
  const fs::path cli = InstallDir() / "tessaro-cli";
  ASSERT_TRUE(fs::is_regular_file(cli)) << cli;
  testing_support::TempDir dir;
  fs::create_directories(dir / "photos");
  Gradient(1000, 700, 0).SaveToFileWithDPI(dir / "main.bmp", 72);
  for (int i = 1; i <= 12; ++i) {
    TBitmap32 picture = Gradient(30, 30, i);
    std::string name = "p";  // appended: GCC 12 warns falsely on "p" + to_string(i)
    name += std::to_string(i);
    name += ".bmp";
    picture.SaveToFileWithDPI(dir / "photos" / name, 72);
  }
  // With seed 1 here and in the render below, the CLI's choices repeat, and the desktop run uses
  // the same seed.
  const testing_support::RunResult made = testing_support::RunProgram(
      cli.string(),
      {"new", "--main", (dir / "main.bmp").string(), "--out-dir", (dir / "out").string(), "--photos",
       (dir / "photos").string(), "--cell", "25x25", "--seed", "1"},
      dir.Path());
  ASSERT_EQ(made.exitCode, 0) << made.err;
  std::string_view out = made.out;
  while (!out.empty() && out.back() == '\n') out.remove_suffix(1);
  // The project folder is the last line of stdout once trailing newlines are stripped. If there is
  // no newline, find_last_of gives npos, npos+1 wraps to 0, and the whole output is taken.
  const fs::path made_folder(out.substr(out.find_last_of('\n') + 1));
  ASSERT_TRUE(fs::is_directory(made_folder)) << made.out;

  // Back to "cells assigned": the job will only draw.
  std::string settings = ReadBytes(made_folder / "project.TS8");
  const std::int32_t stage = kStageCellsAssigned;
  std::memcpy(settings.data() + 36, &stage, 4);
  WriteBytes(made_folder / "project.TS8", settings);
  // With the page removed, each copy's output.bmp can only come from the render run on that copy.
  fs::remove(made_folder / "output.bmp");
  // Both copies keep the same folder name, so their paths differ only in the a or b parent, which
  // the log rewrite below relies on.
  const fs::path a = dir / "a" / made_folder.filename(), b = dir / "b" / made_folder.filename();
  fs::create_directories(a.parent_path());
  fs::create_directories(b.parent_path());
  fs::copy(made_folder, a, fs::copy_options::recursive);
  fs::copy(made_folder, b, fs::copy_options::recursive);

  const testing_support::RunResult rendered = testing_support::RunProgram(
      cli.string(), {"render", (a / "project.TS8").string(), "--seed", "1"}, dir.Path());
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  QStringList expected = CliLogLines(rendered.err);
  // The CLI logged paths inside a, while the desktop works on b; swapping them lets the two logs
  // compare equal.
  expected.replaceInStrings(QString::fromStdString(a.string()), QString::fromStdString(b.string()));
  // More than eight lines guards against an empty or cut-short log matching trivially.
  ASSERT_GT(expected.size(), 8);

  ui::TScriptedDialogs dialogs;
  ui::TDesktop desktop(dialogs, InstallDir(), ui::TJobStart::AtOnce);
  desktop.State().Rng.Seed(1);
  desktop.MainWindow().show();
  // The scripted dialogs answer the "opdlg" file dialog with b's project, so "Load" opens it
  // without a person.
  dialogs.Files["opdlg"] = {QString::fromStdString((b / "project.TS8").string())};
  desktop.MainWindow().LoadProjectCommand();
  // Opening a project at the cells-assigned stage starts the job at once; the wait allows up to
  // 120000 ms for it to finish.
  ASSERT_TRUE(ui_testing::WaitForJobs(desktop, 120000));
  ASSERT_TRUE(desktop.Jobs().LastResult().Finished) << desktop.Jobs().LastResult().Error;

  const QStringList log =
      desktop.Monitor().findChild<QPlainTextEdit*>("rendermemo")->toPlainText().split('\n');
  EXPECT_EQ(log, expected) << log.join("\n").toStdString() << "\n---\n"
                           << expected.join("\n").toStdString();
  EXPECT_EQ(ReadBytes(a / "output.bmp"), ReadBytes(b / "output.bmp"));

  const TBitmap32 page = render_testing::ReadPicture(b / "output.bmp");
  const QImage shown = ui_testing::GrabView(desktop);
  // Only the area the view and the page share is compared, and the checks below require it to be
  // larger than 500×300 so a tiny view cannot pass.
  const int w = std::min(shown.width(), page.Width()), h = std::min(shown.height(), page.Height());
  ASSERT_GT(w, 500);
  ASSERT_GT(h, 300);
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) differing += shown.pixel(x, y) != ui_testing::Rgb(page, x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace tessaro
