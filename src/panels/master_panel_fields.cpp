// The Master panel's cell options. The panel accumulates into its working project:
// nothing is reset first.
#include <algorithm>

#include "core/project_record.h"
#include "image/bitmap32.h"
#include "panels/panel_fields.h"

namespace tessaro {

TCollectResult CollectAllMaster(const TMasterControls& c, TtsProject07& project) {
  project.UseAllPhotos = c.UseAllPhotos ? 1 : 0;
  project.LimitRepeat = c.LimitRepeat ? 1 : 0;
  // Each bound is clamped to 1..999 on its own; their order is not compared here.
  project.MinRepeatTimes = std::clamp(c.MinRepeatTimes, 1, 999);
  project.MaxRepeatTimes = std::clamp(c.MaxRepeatTimes, 1, 999);
  // The limit here is 80, while the Advanced and Beginner panels allow up to 100.
  project.RandomizeLevel = std::clamp(c.RandomizeLevel, 1, 80);
  project.ColorEnhance = std::clamp(c.ColorEnhance, 0, 100);
  project.AlphaBlendMain = std::clamp(c.AlphaBlendMain, 0, 255);
  project.AlphaBlendPen = std::clamp(c.AlphaBlendPen, 0, 255);
  project.PaletteMatchOnly = c.PaletteMatchOnly ? 1 : 0;
  // Set to sfSpline on every collect, whatever the project held.
  project.StretchFilter = sfSpline;
  project.CoverEdges = c.CoverEdges ? 1 : 0;
  TCollectResult r;
  r.RepeatFixed = TakeRepeatFix(c.RepeatFix, project);
  return r;
}

}  // namespace tessaro
