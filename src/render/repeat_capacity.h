// Whether the repeat rules let a new project's cells all be filled, asked before a
// mode creates the project, and why a finished job left cells empty.
#pragma once

#include <cstdint>
#include <string>

#include "render/render_job.h"

namespace tessaro {

class TtsProject07;
struct TTSPattern;

// The largest 'Max repeat time' the panels' boxes take.
inline constexpr std::int32_t kMaxRepeatBox = 999;

struct TRepeatCapacity {
  std::int64_t Cells = 0;
  std::int64_t Pictures = 0;
  std::int32_t MaxRepeatTimes = 0;  // the count limit the job will use; 0: none
  std::int64_t EmptyByLimit = 0;    // cells beyond pictures x MaxRepeatTimes (exact)
  bool RadiusBinds = false;         // the radius reaches as many cells as there are pictures
  std::int64_t EmptyCells = 0;      // both rules together (EstimateRepeatFill)
  // The fix: a higher 'Max repeat time', no count limit at all when the box cannot
  // hold enough, and a smaller repeat radius; each only when it is needed.
  std::int32_t SuggestedMaxRepeat = 0;  // 0: keep
  bool SuggestNoLimit = false;
  std::int32_t SuggestedRadius = -1;    // -1: keep
  // Empty when every cell can be filled. Otherwise the question for the user,
  // answered Yes (ApplyRepeatCapacityFix, then create), No (create as it is) or
  // Cancel (create nothing); when no fix helps it ends "Create it anyway?" and only
  // Yes and No make sense.
  std::string Question;
  bool HasFix() const { return SuggestedMaxRepeat > 0 || SuggestNoLimit || SuggestedRadius >= 0; }
};

// For a panel's working project with the pattern it will be built with and the
// pictures it will list. autoRepeatLimit is the request's AutoRepeatLimit: the job then
// sets the count limit itself (four uses per cell and picture), so only the radius
// can leave cells empty. The cells are laid out as the job lays them out, without a
// division map.
TRepeatCapacity CheckRepeatCapacity(const TtsProject07& project, const TTSPattern& pattern,
                                    std::int64_t pictures, bool autoRepeatLimit);

// The Yes answer: the suggested values into the working project.
void ApplyRepeatCapacityFix(TtsProject07& project, const TRepeatCapacity& capacity);

// Why a finished job left cells without a picture ("" when it left none):
// "104,596 of 105,196 cells have no picture: 600 pictures may each be used once
// ('Max repeat time' 1)." RunRenderJob logs it and puts it into the closing question.
std::string EmptyCellsText(const TRenderJobResult& result);

// The pictures a finished job could not use ("" when none): "120 pictures could not
// be decoded and were left out. 12 pictures could no longer be read; 51 cells got the
// best picture that can still be read instead."
std::string PicturesLeftOutText(const TRenderJobResult& result);

// The closing question of a finished job: "Mosaic Created, Open the output
// directory?", or with empty cells "Mosaic created, but " + the reason + " Open the
// output directory?"; PicturesLeftOutText comes before "Open".
std::string JobEndQuestion(const TRenderJobResult& result);

}  // namespace tessaro
