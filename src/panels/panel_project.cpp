/*
 * Runs a panel's create command as ordered checks ending in one CreateNewProject call, and answers
 * the repeat-capacity question asked before it. Both create entry points go through CreateChecked,
 * which stops at the first refusal: the picture test result handed in, then the main image, then
 * the request is built and the project created. The panel and tile versions differ only in the
 * picture test and the request builder they pass. Exceptions from building the request or creating
 * come back as a Refusal and are not thrown on.
 */
#include "panels/panel_project.h"

#include <exception>

#include "core/messages.h"
#include "library/app_state.h"
#include "render/project_api.h"
#include "render/project_creation.h"
#include "panels/tile_panel_fields.h"

namespace tessaro {

TRepeatCapacity PanelRepeatCapacity(const TAppState& state, const TtsProject07& collected,
                                    const TPanelProjectInput& in, const TTSPattern& pattern) {
  const TNewProjectRequest request = PanelCreateRequest(in.Mode, in.Controls, state, collected);
  std::int64_t pictures = 0;
  // A list that cannot be built gives an empty TRepeatCapacity, and the creation reports the error
  // later.
  try {
    pictures = std::int64_t(RequestPictureList(request).Paths.size());
  } catch (const std::exception&) {
    return TRepeatCapacity();
  }
  // Zero pictures likewise gives the empty result rather than a capacity check against nothing.
  if (pictures == 0) return TRepeatCapacity();
  return CheckRepeatCapacity(collected, pattern, pictures, request.AutoRepeatLimit);
}

namespace {

// The checks after the picture test and the creation, shared by every panel.
template <class MakeRequest>
TPanelProjectResult CreateChecked(TAppState& state, TtsProject07& collected,
                                  const TPanelProjectInput& in, const std::tm& localTime,
                                  std::optional<TMessage> pictureRefusal,
                                  MakeRequest makeRequest) {
  TPanelProjectResult result;
  if (pictureRefusal) {
    result.Refusal = std::move(pictureRefusal);
    return result;
  }
  // Without a main image there is nothing to make a mosaic of: refused rather than
  // starting a job on whatever project the panel held before.
  if (in.MainImageFile.empty()) {
    result.Refusal = TMessage{"Load a main image first.", LangText(9864234)};
    return result;
  }
  // This is set before makeRequest runs, so a request built from collected, as PanelCreateRequest
  // is, sees the chosen main image.
  collected.OrgMainimageFilename = in.MainImageFile;
  try {
    // The request is built inside the try, so a builder that throws also ends as a refusal, and it
    // is built only once the earlier checks have passed.
    const TNewProjectRequest request = makeRequest();
    const TNewProjectResult created = CreateNewProject(state, collected, request, localTime);
    if (!created.Created) {
      result.Refusal = TMessage{created.Error, LangText(9864234)};
      return result;
    }
  } catch (const std::exception& e) {
    result.Refusal = TMessage{e.what(), LangText(766554)};
    return result;
  }
  result.Created = true;
  return result;
}

}  // namespace

TPanelProjectResult CreatePanelProject(TAppState& state, TtsProject07& collected,
                                       const TPanelProjectInput& in, const std::tm& localTime) {
  return CreateChecked(state, collected, in, localTime,
                       PictureTestMessage(in.Mode, in.SelectedPhotoTotal, in.TilePreviewOnly),
                       [&] { return PanelCreateRequest(in.Mode, in.Controls, state, collected); });
}

TPanelProjectResult CreateTilePanelProject(TAppState& state, TtsProject07& collected,
                                           const TPanelProjectInput& in,
                                           const std::tm& localTime) {
  return CreateChecked(state, collected, in, localTime,
                       TilePictureTestMessage(in.SelectedPhotoTotal),
                       [&] { return TileCreateRequest(in.Controls); });
}

}  // namespace tessaro
