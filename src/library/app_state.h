// TAppState: the process-wide state of the program in one object. The desktop
// program has one instance; every engine function that needs a global takes it
// explicitly, so each test builds a fresh one.
//
// Errors. Missing install files are no error (defaults stand in for them); start-up
// throws only on memory exhaustion.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/curve_file.h"
#include "core/inifile.h"
#include "core/project_record.h"
#include "image/bitmap32.h"
#include "image/random.h"
#include "library/library_signatures.h"
#include "library/library_state.h"

namespace tessaro {

// ToolMode values of the main view.
inline constexpr int kToolModeCellInfo = 5;

struct TAppState {
  TAppState() = default;
  TAppState(const TAppState&) = delete;
  TAppState& operator=(const TAppState&) = delete;

  // The install folder: the executable's folder, without a trailing separator. Every
  // install-folder path is AppDir / a fixed relative name.
  std::filesystem::path AppDir;

  TtsProject07 CurrentProject;

  TBitmap32 ViewCache;
  TBitmap32 OutputBitmap;  // the current output page
  TBitmap32 MainImage;
  TBitmap32 PriorityMap;
  TBitmap32 DivisionMap;
  TBitmap32 PictureBitmap;
  TBitmap32 DrawBitmap;  // the drawing step's work bitmap

  // "masks/patterndefine.ini", read once at start-up; absent when the file is missing.
  std::optional<TMemIniFile> PatternDefinitions;

  // View state of the main window.
  int ViewOriginX = 0;
  int ViewOriginY = 0;
  // View pixels per OutputBitmap pixel: 1 shows the page 1:1.
  double ViewScale = 1;
  int ToolMode = kToolModeCellInfo;
  int PenPictureIndex = 0;

  // The curve editor's current point sets; zero until the default files are read.
  TCurvePoints CurrentEnhanceCurve{};
  TCurvePoints CurrentAlphaCurve{};

  TRandom Rng;

  // The render job's picture list: line k of the project's "imglist.lst" is picture k.
  std::vector<std::string> RenderCellImgList;

  // Photo libraries (PhotoLibsDir, CurrentLibCfg, HighlightedLibraryPhotoCount) and the
  // signature tables of the project's pictures (LibImageInfos, LibImageDetails, ...).
  TPhotoLibState PhotoLibs;
  TLibrarySignatureTables Library;

  // 1 = the picture may be used for the cell being matched; recomputed for every cell.
  std::vector<std::uint8_t> UsablePictures = std::vector<std::uint8_t>(65536, 0);

  // Weights of the colour comparison per pattern layer, [1..6]; zero at start-up.
  TLayerMaskWeights LayerMaskWeights{};

  // Set while the render job or a project API call runs on this state; a second one
  // started meanwhile (from a pending message) is refused.
  bool EngineBusy = false;

  // --- Workspace view of the desktop program ---
  // The part of OutputBitmap the view showed at its last refresh; the overview frames it.
  TRect VisibleRect;
  // The page (column, row) of the page grid that OutputBitmap holds: the last page
  // drawn, or (0, 0) for the canvas of a job and a loaded "output.bmp". The cell tools
  // offset view positions by it.
  int OutputPageCol = 0;
  int OutputPageRow = 0;

  // Cells edited in the workspace since the project was last opened, saved or drawn
  // whole, and their bounds (mosaic pixels), so a save redraws only the pages they
  // touch.
  bool UnsavedCellChanges = false;
  std::vector<TRect> ChangedCellBounds;
};

// The start-up sequence of the main window's create handler, in its order: seed the
// generator from the clock, set AppDir, the view state, create the bitmaps and then
// CurrentProject (defaults), load the default curves, open
// AppDir/masks/patterndefine.ini when it exists. Missing install files are not errors.
void InitializeAppState(TAppState& state, const std::filesystem::path& appDir);

// Folder of the running executable, without a trailing separator; the current folder
// when the system cannot say.
std::filesystem::path ExecutableDir();

// The install folder (AppDir) of a program in programDir: programDir itself when it
// holds the data (the build tree, an installed folder), otherwise the data folder of a
// system install beside it (programDir/../share/tessaro, as a package lays it out),
// otherwise programDir. Found from where the program is, never from a path fixed at
// build time, so an install unpacked into another root works as well.
std::filesystem::path InstallDataDir(const std::filesystem::path& programDir);

// Install-folder names.
std::filesystem::path PatternDefinitionFile(const std::filesystem::path& appDir);

}  // namespace tessaro
