// The project API's entries that run the render job: resuming a project and drawing
// all its pages again.
#include <cstdint>
#include <string>

#include "library/app_state.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"

namespace tessaro {

TRenderJobResult ResumeProject(TAppState& state, IJobProgress& progress) {
  render_detail::TEngineGuard guard(state);
  const TtsProject07& p = state.CurrentProject;
  // The job would do nothing at an unknown stage and report success.
  if (!render_detail::IsKnownStage(p.StageFlags))
    throw TRenderError("The project's stage (StageFlags " + std::to_string(p.StageFlags) +
                       ") is not one this program knows; it cannot be resumed");
  CheckProjectGeometry(p);
  return render_detail::RunRenderJobHeld(state, progress);
}

TRenderJobResult RedrawAllPages(TAppState& state, IJobProgress& progress) {
  render_detail::TEngineGuard guard(state);
  TtsProject07& p = state.CurrentProject;
  if (!render_detail::HasAssignedCells(p.StageFlags))
    throw TRenderError(render_detail::CellsNotAssignedText(p));
  CheckProjectGeometry(p);
  // Drawing from cells that cannot be read would save empty pages over the mosaic.
  if (!render_detail::AssignedCellsInMemory(p)) render_detail::CheckCellFile(p);

  const std::int32_t before = p.StageFlags;
  p.StageFlags = kStageRedrawRequested;
  TRenderJobResult result = render_detail::RunRenderJobHeld(state, progress);
  if (!result.Finished && p.StageFlags == kStageRedrawRequested) p.StageFlags = before;
  return result;
}

}  // namespace tessaro
