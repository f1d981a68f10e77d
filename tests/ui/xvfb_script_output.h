// The scripts of the tests on a real X server: how they start the window manager, and
// what they print ("name=value" lines).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/app_state.h"
#include "support/run_program.h"

namespace tessaro::ui_testing {

// A script's first lines: openbox, in $wm, waited for until it answers for the active
// window (xdotool's activation needs that; a loaded machine can take seconds). An openbox
// that ends, or has not answered within 15 s, is started again, up to three starts; if none
// answers: "error=openbox did not start", what openbox and xprop said, and exit 95.
inline constexpr const char* kStartOpenbox = R"sh(
set -u
wmlog=$(mktemp)
wm=""
starts=0
since=0
while :; do
  xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break
  if [ -n "$wm" ] && [ "$since" -ge 150 ]; then
    echo "openbox did not answer within 15 s" >>"$wmlog"; kill "$wm" 2>/dev/null
  fi
  if [ -z "$wm" ] || [ "$since" -ge 150 ] || ! kill -0 "$wm" 2>/dev/null; then
    [ -n "$wm" ] && { wait "$wm"; echo "openbox ended with $?" >>"$wmlog"; }
    [ "$starts" -ge 3 ] && break
    starts=$((starts + 1)) since=0
    openbox --sm-disable >>"$wmlog" 2>&1 &
    wm=$!
  fi
  since=$((since + 1))
  sleep 0.1
done
xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW || {
  echo "error=openbox did not start"
  cat "$wmlog"; xprop -root _NET_SUPPORTED 2>&1 | head -n 3
  kill "$wm" 2>/dev/null; rm -f "$wmlog"; exit 95
}
rm -f "$wmlog"
)sh";

// The first of the tools the scripts need that is not installed; empty when all are.
inline std::string MissingXvfbTool() {
  for (const char* tool : {"xvfb-run", "openbox", "xdotool", "xprop"})
    if (!testing_support::OnPath(tool)) return tool;
  return std::string();
}

// The desktop program of this build's install folder.
inline std::filesystem::path DesktopProgram() {
  return ExecutableDir().parent_path() / "tessaro" / "tessaro";
}

// Whether the build made the desktop program and the install folder's cell patterns it
// opens projects with (the tessaro_masks target).
inline ::testing::AssertionResult DesktopProgramBuilt() {
  const std::filesystem::path program = DesktopProgram();
  if (!std::filesystem::is_regular_file(program))
    return ::testing::AssertionFailure() << program << " is not built";
  if (!std::filesystem::is_regular_file(program.parent_path() / "masks" / "patterndefine.ini"))
    return ::testing::AssertionFailure()
           << "the install folder's cell patterns are built by the tessaro_masks target";
  return ::testing::AssertionSuccess();
}

// script (after kStartOpenbox) on a fresh X server of 1280 x 1024, with $1 the desktop
// program and $2 projectFile, home as its scratch folder.
inline testing_support::RunResult RunXvfbScript(const char* script, const char* name,
                                               const std::filesystem::path& projectFile,
                                               const std::filesystem::path& home) {
  return testing_support::RunProgram(
      "xvfb-run",
      {"-a", "-s", "-screen 0 1280x1024x24", "sh", "-c", std::string(kStartOpenbox) + script,
       name, DesktopProgram().string(), projectFile.string()},
      home, true);
}

// The value of the first "name=value" line of out; empty when there is none.
inline std::string ScriptValue(const std::string& out, const std::string& name) {
  const std::string key = "\n" + name + "=";
  const std::string text = "\n" + out;
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return std::string();
  const std::size_t start = at + key.size();
  return text.substr(start, text.find('\n', start) - start);
}

}  // namespace tessaro::ui_testing
