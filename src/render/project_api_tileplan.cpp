// The tile plan through the project API: the tile book, the sample sheets and the
// construction plan of every page, from the assigned cells.
#include <filesystem>
#include <string>

#include "library/app_state.h"
#include "core/job_progress.h"
#include "engine/cell_assignment.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"
#include "render/report_text.h"
#include "render/reports.h"

namespace tessaro {

namespace {

// The cells and the picture list in memory, with usage counts taken from them.
void PrepareTilePlan(TAppState& state) {
  const TtsProject07& p = state.CurrentProject;
  if (!render_detail::HasAssignedCells(p.StageFlags))
    throw TRenderError(render_detail::CellsNotAssignedText(p));
  CheckProjectGeometry(p);
  if (!render_detail::AssignedCellsInMemory(p)) {
    render_detail::CheckCellFile(p);
    render_detail::PreparePattern(state);
    render_detail::LoadLibraryAndCells(state);
  }
  // The workspace may have changed cells, or layers, since the counts were taken.
  RecountUsage(state);
}

}  // namespace

std::filesystem::path WriteTilePlan(TAppState& state, IJobProgress& progress,
                                    const std::string& folder, int fileNameMode) {
  render_detail::TEngineGuard guard(state);
  PrepareTilePlan(state);
  progress.SetStep("Tile Plan");
  WriteTileCountReport(state, fileNameMode, folder);
  WriteTileSamples(state, fileNameMode, folder);
  DrawConstructionPlanPages(state, &progress, folder);
  return report_text::TilePlanFolder(state, folder);
}

std::filesystem::path WriteTilePlanDocument(TAppState& state, IJobProgress& progress,
                                            TTilePlanDocument document,
                                            const std::string& folder, int fileNameMode) {
  render_detail::TEngineGuard guard(state);
  PrepareTilePlan(state);
  switch (document) {
    case TTilePlanDocument::TextBook:
      WriteTileCountReport(state, fileNameMode, folder);
      break;
    case TTilePlanDocument::GraphicBook:
      WriteTileSamples(state, fileNameMode, folder);
      break;
    case TTilePlanDocument::ConstructionPlan:
      DrawConstructionPlanPages(state, &progress, folder);
      break;
  }
  return report_text::TilePlanFolder(state, folder);
}

}  // namespace tessaro
