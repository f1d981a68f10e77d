// Helpers shared by the render job's driver, its steps and the page drawing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "image/bitmap32.h"
#include "image/decoded_picture_cache.h"

namespace tessaro {

struct TAppState;
class IJobProgress;
class TtsProject07;
struct TRenderJobResult;
struct TTSPattern;

namespace render_detail {

// The file name in the project folder.
std::filesystem::path ProjectFile(const TtsProject07& project, const std::string& name);

// StageFlags := stage, then SaveProject. When the save fails the previous value comes
// back before the error goes on: memory keeps the stage of the last step whose
// files are on disk.
void AdvanceStage(TtsProject07& project, std::int32_t stage);

// Held by every entry of the project API and by RunRenderJob for the length of the
// call: a second entry on the same state (from a pending message that the job's
// ProcessMessages lets run) raises TEngineBusyError instead of working on the state
// under the running call.
class TEngineGuard {
 public:
  explicit TEngineGuard(TAppState& state);
  ~TEngineGuard();
  TEngineGuard(const TEngineGuard&) = delete;
  TEngineGuard& operator=(const TEngineGuard&) = delete;

 private:
  TAppState& state_;
  // Every job keeps the pictures it decodes for its own later steps.
  std::optional<TPictureCacheScope> pictures_;
};

// RunRenderJob's body, for a caller that holds the TEngineGuard.
TRenderJobResult RunRenderJobHeld(TAppState& state, IJobProgress& progress);

// The StageFlags values the job knows, and those at which every cell has been through
// the assignment (the cells can be drawn).
bool IsKnownStage(std::int32_t stage);
bool HasAssignedCells(std::int32_t stage);

// At least one cell of the active layers is assigned: the state holds a project's
// cells, not just the empty layers of one that was only opened.
bool AssignedCellsInMemory(const TtsProject07& project);

// True when at least one picture of the list decodes. Stops at the first that does,
// so a usable list costs one extra decode.
bool AnyPictureDecodes(const std::vector<std::string>& list);
// The refusal of a list of which no picture decodes.
std::string NoUsablePictureText(std::size_t pictures);

// Raises TRenderError when pattern gives the project no cell.
void CheckPatternGivesCells(const TtsProject07& project, const TTSPattern& pattern);

// The refusal of a drawing that needs assigned cells, for a project before that stage.
std::string CellsNotAssignedText(const TtsProject07& project);

// BuildCurveTables, Pattern from PatternGroup and PatternIndex (TRenderError when it
// gives no cells), the layers' mask weights: what drawing needs besides the cells.
void PreparePattern(TAppState& state);

// Raises TRenderError unless "project.LYS" exists, is as long as its header promises
// and holds at least one cell.
void CheckCellFile(const TtsProject07& project);

// The job names the step it is in, so a failure can say where it happened.
class TStepTracker {
 public:
  void Enter(const char* step) { step_ = step; }
  const std::string& Current() const { return step_; }

 private:
  std::string step_;
};

// The picture signatures ("LibInfo.cls", "LibInfo_R.cls"), then the saved cells
// (CheckCellFile, ReapplyPattern, LoadLayers), then the usage counts recounted from
// the cells: the library file holds those of its own save, made before any cell had a
// picture. A tile preview has no library files: a project without them whose cells
// are all assigned and none has a picture is one, and gets TilePreviewOnly (a
// run-time field, not saved); any other project without them is refused with the
// library's error. step, when given, follows "Load image Lib" and "Load Layers".
void LoadLibraryAndCells(TAppState& state, TStepTracker* step = nullptr);

// Page (col, row) of the mosaic in mosaic pixels: left col x PageWidth, right
// min((col + 1) x PageWidth, MosaicWidth), top and bottom alike; empty (right = left,
// bottom = top) for a page outside the mosaic. Formed in 64 bits and clamped, so no
// column number overflows.
TRect PageRectOf(const TtsProject07& project, int col, int row);

// Page (col, row) drawn into OutputBitmap as DrawAllPages draws it: canvas colour, the
// main image behind when the project wants it, the assigned cells of the active layers.
// OutputPageCol and OutputPageRow name it. progress may be null.
void DrawPageFromCells(TAppState& state, int col, int row, IJobProgress* progress);

// Writes bitmap as the 32-bit BMP stamped with dpi through a temporary file renamed
// over target, so an interrupted save never leaves half a page in place of a good one.
void SavePageAtomically(TBitmap32& bitmap, const std::filesystem::path& target, int dpi);

}  // namespace render_detail
}  // namespace tessaro
