// What the job and the project API read before they draw: the pattern, the picture
// signatures and the saved cells, each refused with a clear error when it cannot be
// used, rather than drawn as an empty mosaic.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "library/app_state.h"
#include "core/project_files.h"
#include "engine/cell_assignment.h"
#include "engine/layers.h"
#include "engine/pattern_definitions.h"
#include "library/library_signatures.h"
#include "render/render_job.h"
#include "render/render_job_internal.h"

namespace tessaro::render_detail {

// True only for the seven stage constants listed; any other StageFlags value, such as one read
// from a damaged project, counts as unknown.
bool IsKnownStage(std::int32_t stage) {
  switch (stage) {
    case kStageNew:
    case kStageLoadedFinished:
    case kStageLibraryReady:
    case kStagePatternApplied:
    case kStageCellsAssigned:
    case kStageDrawn:
    case kStageRedrawRequested:
      return true;
    default:
      return false;
  }
}

// Stages whose layers hold assigned cells: assignment, drawing, a requested redraw, and
// kStageLoadedFinished as well; the new, library-ready and pattern-applied stages give false.
bool HasAssignedCells(std::int32_t stage) {
  return stage == kStageCellsAssigned || stage == kStageDrawn ||
         stage == kStageRedrawRequested || stage == kStageLoadedFinished;
}

// Scans layers 1 to kLayerCount, skipping inactive ones, and stops at the first cell whose
// Assigned is 1; index 0 of Layers is never looked at, and no active cell at all gives false.
bool AssignedCellsInMemory(const TtsProject07& project) {
  for (int l = 1; l <= kLayerCount; ++l) {
    const TTSLayer& layer = project.Layers[std::size_t(l)];
    if (!layer.Active) continue;
    for (const TMosaicCell& c : layer.Cells)
      if (c.Assigned == 1) return true;
  }
  return false;
}

void CheckPatternGivesCells(const TtsProject07& p, const TTSPattern& pattern) {
  // Without cells every later step would run and leave an empty mosaic.
  if (CountPatternCells(p, pattern) <= 0)
    throw TRenderError("The cell pattern (shape " + std::to_string(p.PatternGroup) +
                       ", pattern " + std::to_string(p.PatternIndex) +
                       ") gives no cells for a " + std::to_string(p.MosaicWidth) + " x " +
                       std::to_string(p.MosaicHeight) + " mosaic of " +
                       std::to_string(p.CellWidth) + " x " + std::to_string(p.CellHeight) +
                       " cells");
}

// The pattern is loaded into a local first, so a throwing LoadPattern leaves p.Pattern as it was;
// the cell count is checked after the move, so a pattern giving no cells is already stored when it
// throws, and mask signatures are computed only for one that gives cells.
void PreparePattern(TAppState& state) {
  TtsProject07& p = state.CurrentProject;
  p.BuildCurveTables();
  TTSPattern pattern;
  LoadPattern(state, p.PatternGroup, p.PatternIndex, pattern);
  p.Pattern = std::move(pattern);
  CheckPatternGivesCells(p, p.Pattern);
  ComputeLayerMaskSignatures(state);
}

std::string CellsNotAssignedText(const TtsProject07& project) {
  return "The project's cells are not assigned yet (StageFlags " +
         std::to_string(project.StageFlags) + "); render it to the end first";
}

// Checks the layers file without loading it: the header is read as little-endian 32-bit words,
// each positive word a byte count adding count / sizeof(TMosaicCell) cells, rounded down, while
// zero or negative words add nothing; extra bytes after the promised cells are allowed.
void CheckCellFile(const TtsProject07& project) {
  const std::filesystem::path file = ProjectFile(project, kProjectLayersFileName);
  const std::string cannot = "The project's cells cannot be read: " + file.string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw TRenderError(cannot + " is missing");
  std::ifstream in(file, std::ios::binary);
  unsigned char header[kLayerFileHeaderSize];
  if (!in) throw TRenderError(cannot + " is unreadable");
  if (!in.read(reinterpret_cast<char*>(header), sizeof header))
    throw TRenderError(cannot + " is too short for its header");
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) throw TRenderError(cannot + " is unreadable");

  constexpr std::uint64_t kCellBytes = sizeof(TMosaicCell);
  std::uint64_t cells = 0;
  for (std::size_t i = 0; i < kLayerFileHeaderSize / 4; ++i) {
    const std::uint32_t u = std::uint32_t(header[4 * i]) | std::uint32_t(header[4 * i + 1]) << 8 |
                            std::uint32_t(header[4 * i + 2]) << 16 |
                            std::uint32_t(header[4 * i + 3]) << 24;
    const std::int32_t bytes = std::int32_t(u);
    if (bytes > 0) cells += std::uint64_t(bytes) / kCellBytes;
  }
  if (cells == 0) throw TRenderError(cannot + " holds no cell");
  // Say the header were 16 bytes and a cell 40: words 400 and 0 promise 10 cells, so the file
  // needs at least 16 + 400 = 416 bytes.
  const std::uint64_t promised = kLayerFileHeaderSize + cells * kCellBytes;
  if (size < promised)
    throw TRenderError(cannot + " is shorter than its header says (" + std::to_string(size) +
                       " of " + std::to_string(promised) + " bytes); it was cut off");
}

namespace {

bool HasLibraryFiles(const TtsProject07& project) {
  std::error_code ec;
  return std::filesystem::exists(ProjectFile(project, "LibInfo.cls"), ec) ||
         std::filesystem::exists(ProjectFile(project, "LibInfo_R.cls"), ec);
}

// What the tile preview's assignment leaves: every cell assigned, none with a picture.
bool LooksLikeTilePreview(const TtsProject07& project) {
  // any stays false when no active layer has a cell, so an empty project is not taken for a tile
  // preview; one unassigned cell, or one with a picture index of 0 or more, refutes it at once.
  bool any = false;
  for (int l = 1; l <= kLayerCount; ++l) {
    const TTSLayer& layer = project.Layers[std::size_t(l)];
    if (!layer.Active) continue;
    for (const TMosaicCell& c : layer.Cells) {
      if (c.Assigned != 1 || c.PictureIndex >= 0) return false;
      any = true;
    }
  }
  return any;
}

}  // namespace

// The library is read only when TilePreviewOnly is clear and a LibInfo file exists; the cell file
// is checked and the pattern reapplied before LoadLayers. Without library files, cells that the
// stage marks as assigned and that all look like a tile preview set TilePreviewOnly instead of
// failing.
void LoadLibraryAndCells(TAppState& state, TStepTracker* step) {
  TtsProject07& p = state.CurrentProject;
  auto enter = [step](const char* name) {
    if (step) step->Enter(name);
  };
  bool libraryRead = p.TilePreviewOnly != 0;
  if (!libraryRead && HasLibraryFiles(p)) {
    enter(kStepLoadImageLib);
    LoadLibraryInfo(state);
    libraryRead = true;
  }
  enter(kStepLoadLayers);
  CheckCellFile(p);
  ReapplyPattern(p);
  LoadLayers(state);
  if (!libraryRead) {
    if (HasAssignedCells(p.StageFlags) && LooksLikeTilePreview(p)) {
      p.TilePreviewOnly = 1;
    } else {
      enter(kStepLoadImageLib);
      LoadLibraryInfo(state);  // raises: the files are missing
    }
  }
  RecountUsage(state);
}

}  // namespace tessaro::render_detail
