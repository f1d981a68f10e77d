// What each mode panel asks of the project creation.
#include "core/messages.h"
#include "library/app_state.h"
#include "panels/panel_fields.h"

namespace tessaro {

namespace {

// Ids passed to LangText for the no-pictures text and its caption.
constexpr int kMsgNoPictures = 7763437;
constexpr int kMsgCaution = 9864234;

}  // namespace

std::optional<TMessage> PictureTestMessage(TWizardMode mode, std::int64_t selectedPhotoTotal,
                                           bool tilePreviewOnly) {
  switch (mode) {
    case TWizardMode::Beginner:
      // Any positive total passes; zero or a negative count brings the message, with a translated
      // caption.
      if (selectedPhotoTotal > 0) return std::nullopt;
      return TMessage{LangText(kMsgNoPictures), LangText(kMsgCaution)};
    case TWizardMode::Advanced:
      // Advanced also lets creation go ahead with no pictures when only the tile preview is
      // wanted, and its caption is the fixed "Caution!" text.
      if (selectedPhotoTotal > 0 || tilePreviewOnly) return std::nullopt;
      return TMessage{LangText(kMsgNoPictures), "Caution!"};
    case TWizardMode::Master:
      // Master runs no picture test, so it falls through to no message.
      break;
  }
  return std::nullopt;
}

TNewProjectRequest PanelCreateRequest(TWizardMode mode, const TCreateControls& c,
                                      const TAppState& state, const TtsProject07& wizard) {
  TNewProjectRequest r;
  r.ProjectDirBox = c.ProjectDirBox;
  switch (mode) {
    case TWizardMode::Beginner:
    case TWizardMode::Advanced:
      r.Libraries = c.TickedLibraries;
      r.OwnPictures = c.OwnPictures;
      // Only Advanced restricts the request to accepted picture types.
      r.AcceptedTypesOnly = mode == TWizardMode::Advanced;
      // Beginner always asks for the automatic repeat limit; Advanced only when "Smart MaxRepeat
      // Control" is ticked.
      r.AutoRepeatLimit = mode == TWizardMode::Beginner || c.SmartMaxRepeat;
      r.SafeModeRendering = c.SafeMode;
      r.FastModeRendering = c.FastMode;
      break;
    case TWizardMode::Master:
      // Master names the project by clock only and takes its pictures from the shown library's
      // grid, not from ticked libraries.
      r.Naming = TProjectNaming::ClockOnly;
      r.ShownLibraryGrid = c.ShownLibraryGrid;
      r.ShownLibraryCfg = c.ShownLibraryCfg;
      // The Master panel has neither box: both stay as the program has them.
      r.AutoRepeatLimit = wizard.AutoRepeatLimit != 0;
      r.SafeModeRendering = state.Library.SafeModeRendering != 0;
      r.FastModeRendering = state.Library.FastModeRendering != 0;
      break;
  }
  return r;
}

}  // namespace tessaro
