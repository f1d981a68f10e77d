// The real program on a real X server: tessaro is started under Xvfb with the xcb
// platform, its main window must map (seen by xdotool, from outside the program),
// and Ctrl+Q typed into it must end it with status 0. Skipped, saying why, where
// xvfb-run or xdotool is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "library/app_state.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

using testing_support::OnPath;

// Started in the background on the virtual display; the window is searched for by its
// caption until it is viewable, the keys go to it, and the program's exit status is
// the script's.
constexpr const char* kScript = R"sh(
set -u
# Under the sanitizers: the X keyboard library strndup()s a buffer without a
# terminating NUL (valid C, which strict string checks take for an overflow), and the
# D-Bus connection of the X platform is never freed. Neither is ours; our code's leaks
# are checked by the offscreen window tests.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0:detect_leaks=0" QT_QPA_PLATFORM=xcb "$1" &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessaro$' | head -n 1)
if [ -z "$wid" ]; then echo "no main window mapped"; kill "$pid"; exit 90; fi
echo "mapped: $(xwininfo -id "$wid" | grep -E 'Map State|Width|Height' | tr -s ' ' | tr '\n' ' ')"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+q
for i in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; exit $?; fi
  sleep 0.2
done
echo "still running after Ctrl+Q"; kill "$pid"; exit 91
)sh";

TEST(XvfbSmoke, MainWindowMapsAndCtrlQEndsTheProgram) {
  if (!OnPath("xvfb-run") || !OnPath("xdotool"))
    GTEST_SKIP() << "xvfb-run or xdotool is not installed (setup.sh installs them)";
  const fs::path program = ExecutableDir().parent_path() / "tessaro" / "tessaro";
  ASSERT_TRUE(fs::is_regular_file(program)) << program;
  testing_support::TempDir dir;
  setenv("HOME", dir.Path().c_str(), 1);
  const testing_support::RunResult run = testing_support::RunProgram(
      "xvfb-run", {"-a", "-s", "-screen 0 1280x1024x24", "sh", "-c", kScript, "smoke", program.string()},
      dir.Path(), true);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Map State: IsViewable"), std::string::npos) << run.out << run.err;
  EXPECT_TRUE(fs::is_directory(dir.Path() / "Documents" / "MosaicProject"));  // the show handler ran
}

}  // namespace
}  // namespace tessaro
