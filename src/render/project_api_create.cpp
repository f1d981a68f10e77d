// Creating a new project through the project API: what the project needs to be drawn
// is checked before the folder is made.
#include <string>
#include <vector>

#include "library/app_state.h"
#include "engine/cell_edit_record.h"
#include "engine/layers.h"
#include "engine/map_painting.h"
#include "engine/pattern_definitions.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"

namespace tessaro {

TNewProjectResult CreateNewProject(TAppState& state, TtsProject07& wizardProject,
                                   const TNewProjectRequest& request, const std::tm& localTime) {
  render_detail::TEngineGuard guard(state);
  DecodeMainImage(wizardProject.OrgMainimageFilename);
  CheckProjectGeometry(wizardProject);
  if (ReadMaskCount(state) <= 0)
    throw TRenderError("There are no cell patterns: " + PatternDefinitionFile(state.AppDir).string() +
                       " is missing or lists no mask");
  TTSPattern pattern;
  LoadPattern(state, wizardProject.PatternGroup, wizardProject.PatternIndex, pattern);
  render_detail::CheckPatternGivesCells(wizardProject, pattern);
  // A division over the cell budget is refused before the folder exists.
  if (const TCellPlan plan = PlanPatternCells(wizardProject, pattern, state.DivisionMap);
      !plan.Error.empty())
    throw TRenderError(plan.Error);

  // A list of which nothing decodes would make a folder the job can only fail in.
  if (wizardProject.TilePreviewOnly == 0) {
    std::vector<std::string> pictures;
    try {
      pictures = RequestPictureList(request).Paths;
    } catch (const TLibraryFileError&) {
      // CreateProject refuses a corrupt library list with its own words.
    }
    if (!pictures.empty() && !render_detail::AnyPictureDecodes(pictures))
      throw TRenderError(render_detail::NoUsablePictureText(pictures.size()) +
                         ". No project was created.");
  }

  TNewProjectResult created = CreateProject(state, wizardProject, request, localTime);
  if (!created.Created) throw TRenderError(created.Error);
  // A resumed project builds its cells from the same maps.
  SaveProjectMaps(state);
  // The cells in memory are an earlier project's; the job builds this one's.
  for (int l = 1; l <= kLayerCount; ++l) ClearLayer(state.CurrentProject.Layers[std::size_t(l)]);
  ForgetCellChanges(state);
  return created;
}

}  // namespace tessaro
