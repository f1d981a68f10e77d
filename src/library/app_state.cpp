/*
 * Builds the application's starting state and finds where its data lives. InitializeAppState
 * reseeds the generator, resets the view and tool, empties the picture buffers, creates a new
 * project, and loads the default curves and pattern file from the app directory. ExecutableDir and
 * InstallDataDir find that directory, preferring the program's own folder when it holds the
 * pattern file.
 */
#include "library/app_state.h"

#include <system_error>

namespace tessaro {

std::filesystem::path PatternDefinitionFile(const std::filesystem::path& appDir) {
  return appDir / "masks" / "patterndefine.ini";
}

void InitializeAppState(TAppState& state, const std::filesystem::path& appDir) {
  state.Rng.SeedFromClock();

  state.AppDir = appDir;

  state.ViewOriginX = 0;
  state.ViewOriginY = 0;
  state.ViewScale = 1;
  state.ToolMode = kToolModeCellInfo;
  state.PenPictureIndex = 0;

  state.ViewCache = TBitmap32();
  state.OutputBitmap = TBitmap32();
  state.MainImage = TBitmap32();
  state.PriorityMap = TBitmap32();
  state.DivisionMap = TBitmap32();
  state.PictureBitmap = TBitmap32();
  state.DrawBitmap = TBitmap32();
  state.CurrentProject = TtsProject07::Create();

  state.CurrentEnhanceCurve = TCurvePoints{};
  state.CurrentAlphaCurve = TCurvePoints{};
  // Both curves are reset before loading, so earlier curve points never carry over.
  LoadDefaultCurves(state.AppDir, state.CurrentEnhanceCurve, state.CurrentAlphaCurve);

  // An unreadable file counts as missing: every pattern query then answers as for a
  // file without masks.
  state.PatternDefinitions = TMemIniFile::Open(PatternDefinitionFile(state.AppDir));

  state.RenderCellImgList.clear();
}

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  // /proc/self/exe links to the running binary. On failure the current directory is used, which is
  // an empty path if that also fails.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return exe.parent_path();
  return std::filesystem::current_path(ec);
}

std::filesystem::path InstallDataDir(const std::filesystem::path& programDir) {
  std::error_code ec;
  if (std::filesystem::exists(PatternDefinitionFile(programDir), ec)) return programDir;
  const std::filesystem::path shared = programDir.parent_path() / "share" / "tessaro";
  if (std::filesystem::exists(PatternDefinitionFile(shared), ec)) return shared;
  return programDir;
}

}  // namespace tessaro
