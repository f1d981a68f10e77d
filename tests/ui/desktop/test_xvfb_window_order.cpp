// Window order on a real X server with a window manager: the real program renders a
// project under Xvfb and openbox; closing its main window then asks "A mosaic is being
// made. Stop and quit? ..." and that question must be the active window and the top
// of the stacking order, above the render monitor, and no window of the program may
// ask the window manager to keep it above the others. Skipped, saying why, where
// xvfb-run, openbox, xdotool or xprop is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/project_files.h"
#include "library/app_state.h"
#include "render/support_job_fixture.h"
#include "support/run_program.h"
#include "ui/xvfb_script_output.h"
#include "support/temp_dir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;


// $1 the program, $2 the project file. Prints "name=value" lines for the test to read;
// every window id is an X window id in decimal.
// Follows kStartOpenbox.
constexpr const char* kScript = R"sh(
# As in the smoke test: the sanitizers' string checks and leak report are not for the
# X libraries.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0:detect_leaks=0" QT_QPA_PLATFORM=xcb "$1" "$2" &
pid=$!
finish() { kill "$pid" 2>/dev/null; kill "$wm" 2>/dev/null; exit "$1"; }
monitor=$(timeout 60 xdotool search --sync --onlyvisible --name '^Render Progress Monitor$' | head -n 1)
[ -n "$monitor" ] || { echo "error=no render monitor mapped"; finish 90; }
main=$(xdotool search --onlyvisible --name '^Tessaro' | while read -r w; do
  [ "$w" != "$monitor" ] && echo "$w"; done | head -n 1)
[ -n "$main" ] || { echo "error=no main window"; finish 91; }
echo "monitor=$monitor"
echo "main=$main"
# The person clicks the main window, then closes it (openbox's Alt+F4) while the job runs.
# The monitor takes the focus when it maps; the main window must have it before the
# key, or Alt+F4 would close the monitor.
for i in $(seq 1 50); do
  xdotool windowactivate "$main" 2>/dev/null
  sleep 0.2
  [ "$(xdotool getactivewindow)" = "$main" ] && break
done
[ "$(xdotool getactivewindow)" = "$main" ] || { echo "error=the main window cannot be activated"; finish 94; }
xdotool key alt+F4
question=""
for i in $(seq 1 100); do
  for w in $(xdotool search --onlyvisible --name '^Tessaro$' 2>/dev/null); do
    [ "$w" != "$main" ] && [ "$w" != "$monitor" ] && question=$w
  done
  [ -n "$question" ] && break
  sleep 0.1
done
[ -n "$question" ] || { echo "error=no question mapped"; finish 92; }
sleep 1  # the window manager has settled focus and stacking
echo "question=$question"
echo "question_text=$(xprop -id "$question" WM_NAME | cut -d'"' -f2)"
echo "active=$(xdotool getactivewindow)"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
for w in $stacking; do top=$((w)); done
echo "top=$top"
echo "stacking=$(for w in $stacking; do printf '%d ' "$w"; done)"
above=0
for w in $(xprop -root _NET_CLIENT_LIST | sed 's/.*# //; s/,//g'); do
  xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && above=$((above + 1))
done
echo "kept_above=$above"
# Yes: the program stops the job and ends, leaving the project to resume.
xdotool key --window "$question" alt+y
for i in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; echo "exit=$?"; finish 0; fi
  sleep 0.2
done
echo "error=still running after Yes"; finish 93
)sh";

using ui_testing::ScriptValue;

TEST(XvfbWindowOrder, TheCloseQuestionOfARenderIsInFrontOfTheMonitor) {
  if (const std::string tool = ui_testing::MissingXvfbTool(); !tool.empty())
    GTEST_SKIP() << tool << " is not installed (setup.sh installs it)";
  ASSERT_TRUE(ui_testing::DesktopProgramBuilt());

  // A project whose job outlasts the clicks: thousands of cells still to be assigned.
  render_testing::TJobGeometry geometry;
  geometry.MosaicWidth = 2400;
  geometry.MosaicHeight = 1800;
  geometry.CellWidth = geometry.CellHeight = 6;
  render_testing::TJobFixture fixture(geometry);
  fixture.NewProjectState();
  const fs::path projectFile = fixture.Folder / kProjectSettingsFileName;
  ASSERT_TRUE(fs::is_regular_file(projectFile)) << projectFile;

  testing_support::TempDir home;
  setenv("HOME", home.Path().c_str(), 1);
  const testing_support::RunResult run =
      ui_testing::RunXvfbScript(kScript, "order", projectFile, home.Path());
  ASSERT_TRUE(run.started);
  SCOPED_TRACE(run.out + run.err);
  ASSERT_EQ(run.exitCode, 0);
  const std::string question = ScriptValue(run.out, "question");
  ASSERT_FALSE(question.empty());
  EXPECT_EQ(ScriptValue(run.out, "question_text"), "Tessaro");
  EXPECT_EQ(ScriptValue(run.out, "active"), question);
  EXPECT_EQ(ScriptValue(run.out, "top"), question);
  EXPECT_EQ(ScriptValue(run.out, "kept_above"), "0");
  EXPECT_EQ(ScriptValue(run.out, "exit"), "0");
  // Stopped, not finished: the project resumes from its last finished step.
  EXPECT_FALSE(fs::exists(fixture.Folder / "output.bmp"));
  EXPECT_TRUE(fs::is_regular_file(projectFile));
}

}  // namespace
}  // namespace tessaro
