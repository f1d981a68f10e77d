// The cell information of the status bar.
#include "engine/cell_info.h"

#include <cstddef>

#include "core/project_record.h"
#include "engine/cell_assignment.h"
#include "engine/cell_hit_test.h"
#include "library/app_state.h"

namespace tessaro {

std::int32_t CountPictureUse(const TtsProject07& project, std::int32_t picture) {
  std::int32_t n = 0;
  for (int l = 1; l <= kLayerCount; ++l) {
    const TTSLayer& layer = project.Layers[std::size_t(l)];
    if (!layer.Active) continue;
    for (const TMosaicCell& cell : layer.Cells)
      if (cell.Assigned && cell.PictureIndex == picture) ++n;
  }
  return n;
}

std::string CellPositionText(const TMosaicCell& cell) {
  return "Cell Position: x" + std::to_string(cell.Bounds.Left) + " y" +
         std::to_string(cell.Bounds.Top);
}

std::string GoodPictureCountText(std::int32_t count) {
  return "Good pic count = " + std::to_string(count);
}

std::string FinalDifferenceText(const TMosaicCell& cell) {
  return "Final Difference: " + std::to_string(cell.FinalDifference);
}

std::string FileRepeatText(std::int32_t uses) { return "file repeat: " + std::to_string(uses); }

std::string FileNameText(const TAppState& state, std::int32_t picture) {
  const bool listed = picture >= 0 && std::size_t(picture) < state.RenderCellImgList.size();
  return "file name: " + (listed ? state.RenderCellImgList[std::size_t(picture)] : std::string());
}

TCellLocation ShowCellInfo(TAppState& state, TPoint mosaicPoint, TStatusPanels& panels) {
  TtsProject07& project = state.CurrentProject;
  const TCellLocation hit = SelectHitCell(project, mosaicPoint);
  if (!hit.Valid()) return hit;
  TMosaicCell& cell = CellOf(project, hit);
  cell.Selected = 1;
  panels[0] = CellPositionText(cell);

  // Counted as free, so the count says how many pictures could take its place.
  const std::uint8_t assigned = cell.Assigned;
  cell.Assigned = 0;
  const TPictureChoice choice = ChoosePicture(state, hit.Layer, hit.Index);
  cell.Assigned = assigned;
  // The search counted the uses without this cell; the counts stay true for the
  // reports and the next edit.
  RecountUsage(state);
  panels[1] = GoodPictureCountText(choice.Count);

  panels[2] = FinalDifferenceText(cell);
  panels[3] = FileRepeatText(CountPictureUse(project, cell.PictureIndex));
  panels[4] = FileNameText(state, cell.PictureIndex);
  return hit;
}

}  // namespace tessaro
