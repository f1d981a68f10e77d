// The project-level layer operations: applying the pattern, counting and describing it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>

#include "core/job_progress.h"
#include "core/project_files.h"
#include "engine/layers.h"
#include "engine/map_painting.h"
#include "engine/pattern_definitions.h"
#include "library/app_state.h"

namespace tessaro {

void ApplyPattern(TAppState& state, IJobProgress* progress, int threadCount) {
  TtsProject07& project = state.CurrentProject;
  // A project resumed in a new run has its maps in its folder only.
  LoadProjectMaps(state);
  // PlanPatternCells reads state.DivisionMap, so the maps are loaded first.
  const TCellPlan plan = PlanPatternCells(project, project.Pattern, state.DivisionMap);
  // This check comes before any layer is cleared, so a plan over the limit throws and leaves every
  // layer as it was.
  if (!plan.Error.empty()) throw TCellLimitError(plan.Error);
  PrepareMainImage(state);
  // Every layer is cleared before the first is built, so no layer of the previous pattern survives
  // a build.
  for (int n = 1; n <= kMaxPatternLayers; ++n) ClearLayer(project.Layers[std::size_t(n)]);
  for (int n = 1; n <= kMaxPatternLayers; ++n) {
    if (progress) progress->SetDetail("Layer " + std::to_string(n));
    BuildLayer(state, project.Layers[std::size_t(n)], project.Pattern.Layers[std::size_t(n)],
               project.MosaicWidth, project.MosaicHeight, project.CellWidth, project.CellHeight,
               progress, threadCount);
  }
}

// Rebuilds only the layers' geometry from the stored pattern, with no main image, maps or
// progress, for a project whose cells are read in afterwards.
void ReapplyPattern(TtsProject07& project) {
  for (int n = 1; n <= kMaxPatternLayers; ++n) ClearLayer(project.Layers[std::size_t(n)]);
  for (int n = 1; n <= kMaxPatternLayers; ++n)
    BuildLayerGeometry(project.Layers[std::size_t(n)], project.Pattern.Layers[std::size_t(n)],
                       project.MosaicWidth, project.MosaicHeight, project.CellWidth,
                       project.CellHeight, EdgeCoverOf(project));
}

std::int32_t TotalCellCount(const TtsProject07& project) {
  std::int64_t n = 0;
  for (int l = 1; l <= kLayerCount; ++l) n += project.Layers[std::size_t(l)].CellCount;
  // The sum runs in 64 bits, then is clamped to 0..INT32_MAX, so a very large total cannot wrap to
  // a negative count.
  return std::int32_t(std::clamp<std::int64_t>(n, 0, INT32_MAX));
}

std::int32_t CountPatternCells(const TtsProject07& project, const TTSPattern& pattern) {
  std::int64_t n = 0;  // at most six layers of kMaxLayerCells: fits 32 bits
  for (int l = 1; l <= kMaxPatternLayers; ++l)
    n += CountLayerCells(pattern.Layers[std::size_t(l)], project.MosaicWidth, project.MosaicHeight,
                         project.CellWidth, project.CellHeight, EdgeCoverOf(project));
  return std::int32_t(n);
}

std::string DescribePatternCells(const TtsProject07& project, const TTSPattern& pattern) {
  std::string text;
  for (int l = 1; l <= kMaxPatternLayers; ++l) {
    const TLayerGrid g = ComputeLayerGrid(pattern.Layers[std::size_t(l)], project.MosaicWidth,
                                          project.MosaicHeight, project.CellWidth,
                                          project.CellHeight, EdgeCoverOf(project));
    // A layer with no buildable grid leaves no entry, so the text is empty when none is buildable.
    if (!g.Buildable) continue;
    // For example a layer 1 grid of 12 columns by 8 rows adds "Layer1:12X8  ", two spaces
    // included.
    text += "Layer" + std::to_string(l) + ":" + std::to_string(g.Columns) + "X" +
            std::to_string(g.Rows) + "  ";
  }
  return text;
}

void LoadLayers(TAppState& state) {
  TtsProject07& project = state.CurrentProject;
  // With no project folder or no layers file the project is left untouched.
  if (project.Projectpath.empty()) return;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(project.Projectpath) / kProjectLayersFileName, ec))
    return;
  // A fresh record, so a pattern with no layers leaves an empty pattern instead of the previous
  // one.
  TTSPattern pattern;
  LoadPattern(state, project.PatternGroup, project.PatternIndex, pattern);
  project.Pattern = std::move(pattern);
  // ReapplyPattern clears and rebuilds every layer, so the cells are read only after it.
  ReapplyPattern(project);
  ReadLayerCells(project);
}

}  // namespace tessaro
