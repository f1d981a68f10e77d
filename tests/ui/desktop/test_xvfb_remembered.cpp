// The real program on a real X server with a window manager, from the keyboard: Ctrl+Z
// undoes a picked cell while the picker window has the keys, and the main window
// comes back where it was left after Ctrl+Q and a new start. Skipped, saying why,
// where xvfb-run, openbox, xdotool or xprop is missing.
#include <gtest/gtest.h>

#include <cstdlib>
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

// $1 the program, $2 the project file. Prints "name=value" lines for the test to read.
// Follows kStartOpenbox.
constexpr const char* kScript = R"sh(
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0:detect_leaks=0" QT_QPA_PLATFORM=xcb
pid=""
finish() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$wm" 2>/dev/null; exit "$1"; }
title() { xprop -id "$1" WM_NAME | cut -d'"' -f2; }
activate() {
  for i in $(seq 1 50); do
    xdotool windowactivate "$1" 2>/dev/null
    sleep 0.2
    [ "$(xdotool getactivewindow)" = "$1" ] && return 0
  done
  echo "error=window $1 cannot be activated"; finish 94
}
mainwindow() {
  for i in $(seq 1 300); do
    # The job's last question, "Done" (open the output folder?): No.
    done=$(xdotool search --onlyvisible --name '^Done$' 2>/dev/null | head -n 1)
    [ -n "$done" ] && { xdotool windowactivate "$done" 2>/dev/null; sleep 0.2; xdotool key alt+n; sleep 0.3; }
    w=$(xdotool search --onlyvisible --name "^Tessaro$1" 2>/dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
}
"$1" "$2" &
pid=$!
main=$(mainwindow ' - .*output.bmp')
[ -n "$main" ] || {
  echo "error=the project was not shown: $(for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do printf '%s; ' "$(title "$w")"; done)"
  finish 90
}
monitor=$(xdotool search --onlyvisible --name '^Render Progress Monitor$' | head -n 1)
[ -n "$monitor" ] && { activate "$monitor"; xdotool key Return; }
activate "$main"
# Tools > Change Cell - Normal Mode, then a click on the first cell below the tool bar.
# On a busy machine a key can reach the menu before it opens: try again a few times.
view_top=110
picker=""
for attempt in 1 2 3; do
  xdotool key alt+t; sleep 0.5; xdotool key n; sleep 0.5
  xdotool mousemove --window "$main" 8 "$view_top" click 1
  picker=$(timeout 8 xdotool search --sync --onlyvisible --name '^Select one of these images.$' | head -n 1)
  [ -n "$picker" ] && break
  xdotool key Escape Escape; sleep 0.5
done
[ -n "$picker" ] || { echo "error=no picker"; finish 91; }
# The second candidate.
xdotool mousemove --window "$picker" 200 80 click 1
sleep 0.5
echo "picked=$(title "$main")"
activate "$picker"
xdotool key ctrl+z
sleep 0.5
echo "undone=$(title "$main")"
# The main window moved and resized, then Ctrl+Q.
activate "$main"
xdotool windowsize "$main" 820 600 windowmove "$main" 37 45
sleep 0.5
echo "left=$(xdotool getwindowgeometry "$main" | tr -d '\n' | sed 's/.*Position: //; s/ (screen: [0-9]*)//; s/ *Geometry: / /')"
xdotool key ctrl+q
for i in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && { echo "error=Ctrl+Q did not quit"; finish 92; }
wait "$pid"
"$1" &
pid=$!
main=$(mainwindow '$')
[ -n "$main" ] || { echo "error=no main window at the second start"; finish 93; }
sleep 1
echo "back=$(xdotool getwindowgeometry "$main" | tr -d '\n' | sed 's/.*Position: //; s/ (screen: [0-9]*)//; s/ *Geometry: / /')"
finish 0
)sh";

using ui_testing::ScriptValue;

TEST(XvfbRemembered, UndoFromThePickerAndTheMainWindowWhereLeft) {
  if (const std::string tool = ui_testing::MissingXvfbTool(); !tool.empty())
    GTEST_SKIP() << tool << " is not installed (setup.sh installs it)";
  ASSERT_TRUE(ui_testing::DesktopProgramBuilt());

  render_testing::TJobGeometry geometry;
  geometry.MosaicWidth = 320;
  geometry.MosaicHeight = 240;
  geometry.CellWidth = geometry.CellHeight = 32;
  render_testing::TJobFixture fixture(geometry);
  fixture.NewProjectState();
  const fs::path projectFile = fixture.Folder / kProjectSettingsFileName;

  testing_support::TempDir home;
  setenv("HOME", home.Path().c_str(), 1);
  // The settings go into this home, whatever the session's configuration folder is.
  setenv("XDG_CONFIG_HOME", (home.Path() / ".config").c_str(), 1);
  const testing_support::RunResult run =
      ui_testing::RunXvfbScript(kScript, "remembered", projectFile, home.Path());
  ASSERT_TRUE(run.started);
  SCOPED_TRACE(run.out + run.err);
  ASSERT_FALSE(ScriptValue(run.out, "picked").empty());
  EXPECT_NE(ScriptValue(run.out, "picked").find('*'), std::string::npos) << "a cell was changed";
  // Else Ctrl+Q asks whether to save the change, and the script stops there.
  EXPECT_EQ(ScriptValue(run.out, "undone").find('*'), std::string::npos) << "Ctrl+Z in the picker undid it";
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_FALSE(ScriptValue(run.out, "left").empty());
  EXPECT_EQ(ScriptValue(run.out, "back"), ScriptValue(run.out, "left"));
  EXPECT_TRUE(fs::is_regular_file(home.Path() / ".config" / "Tessaro" / "Tessaro.conf"));
}

}  // namespace
}  // namespace tessaro
