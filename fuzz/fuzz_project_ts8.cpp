// LoadProject with the input as "project.TS8", "project.ini" and "imglist.lst".
#include <memory>

#include "core/project_files.h"
#include "library/app_state.h"
#include "library/project_open.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaro;
  // Kept across inputs; the two lines after it reset the parts the loader fills, so one input
  // cannot leak into the next.
  static auto state = std::make_unique<TAppState>();  // large: built once
  state->CurrentProject = TtsProject07();
  state->RenderCellImgList.clear();
  // The same bytes are written under all three names, so every loader LoadProject reaches parses
  // the input.
  const auto file = fuzzing::WriteInput("project.TS8", data, size);
  fuzzing::WriteInput("project.ini", data, size);
  fuzzing::WriteInput("imglist.lst", data, size);
  LoadProject(*state, file);
  // Whatever the file says, the loaded project's path must be the folder it was loaded from.
  if (state->CurrentProject.Projectpath != fuzzing::WorkDir().string()) __builtin_trap();
  (void)ReadProjectVersion(file);
  return 0;
}
