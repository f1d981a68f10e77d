// What the status bar says about a cell of the finished mosaic: its position, how many
// pictures would fit it, its final difference, how often its picture is used and the
// picture's file. The texts are the status bar's own, panel by panel.
//
// Errors. Nothing here throws for bad input: a picture index outside the picture list
// names no file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/layers.h"
#include "image/bitmap32.h"

namespace tessaro {

struct TAppState;
class TtsProject07;

inline constexpr int kStatusPanelCount = 5;
// The five panels of the main window's status bar, 0..4, in order.
using TStatusPanels = std::array<std::string, kStatusPanelCount>;

// The number of assigned cells of the active layers whose PictureIndex is picture.
std::int32_t CountPictureUse(const TtsProject07& project, std::int32_t picture);

std::string CellPositionText(const TMosaicCell& cell);        // panel 0
std::string GoodPictureCountText(std::int32_t count);         // panel 1
std::string FinalDifferenceText(const TMosaicCell& cell);     // panel 2
std::string FileRepeatText(std::int32_t uses);                // panel 3
std::string FileNameText(const TAppState& state, std::int32_t picture);  // panel 4

// The cell information at mosaicPoint: Selected cleared everywhere; when a cell is
// hit, it is selected and all five panels are filled (the candidate count from
// ChoosePicture with the cell counted as free; the cell keeps its picture). Returns
// the hit cell; when nothing is hit the panels keep their texts.
TCellLocation ShowCellInfo(TAppState& state, TPoint mosaicPoint, TStatusPanels& panels);

}  // namespace tessaro
