// "Create Photo Mosaic" of a mode panel, as one engine call: the project the panel's
// CollectAll has written goes through the checks in the program's order (pictures,
// then the main image, then what CreateNewProject checks: the folder and the
// geometry) and is created. A refusal comes back as the message the panel shows.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "render/repeat_capacity.h"
#include "panels/panel_fields.h"

namespace tessaro {

struct TAppState;

struct TPanelProjectInput {
  TWizardMode Mode = TWizardMode::Beginner;
  TCreateControls Controls;
  std::string MainImageFile;           // as chosen in the panel; empty: none yet
  std::int64_t SelectedPhotoTotal = 0;  // libraries ticked plus own pictures
  bool TilePreviewOnly = false;         // "Tile Preview only"
};

struct TPanelProjectResult {
  bool Created = false;
  std::optional<TMessage> Refusal;  // when not created: what to tell the user
};

// Whether the project the panel is about to create can fill its cells under its repeat
// rules (CheckRepeatCapacity), with the pictures the request would list; asked before
// CreatePanelProject. No question when the list cannot be built: the creation says why.
TRepeatCapacity PanelRepeatCapacity(const TAppState& state, const TtsProject07& collected,
                                    const TPanelProjectInput& in, const TTSPattern& pattern);

// collected: the panel's working project after CollectAll; it becomes the project's
// record when created. Nothing is written on disk when refused.
TPanelProjectResult CreatePanelProject(TAppState& state, TtsProject07& collected,
                                       const TPanelProjectInput& in, const std::tm& localTime);

// "Create Mosaic" of the tile panel: the same order of checks, with the tile picture
// test (a tile total above 0, also for "Tile Preview only") and the tile request
// (every listed file, no AutoRepeatLimit). in.Mode is not read.
TPanelProjectResult CreateTilePanelProject(TAppState& state, TtsProject07& collected,
                                           const TPanelProjectInput& in,
                                           const std::tm& localTime);

}  // namespace tessaro
