// How far the repeat rules let the assignment fill a project's cells, worked out from
// the cells' geometry alone, before any picture is matched: the same radius test and
// repeat count as the assignment, run over the cells in a random order with a picture
// chosen at random among those the rules leave usable.
#pragma once

#include <cstdint>

#include "core/project_record.h"

namespace tessaro {

struct TRepeatFill {
  std::int64_t Cells = 0;
  // The most other cells inside one cell's repeat radius: with more pictures than
  // this the radius alone never leaves a cell empty.
  std::int32_t MostNeighbours = 0;
  // Cells more than pictures x maxRepeat: never filled, whatever is matched.
  std::int64_t EmptyByLimit = 0;
  // Cells left empty by both rules together. Exact when only the count limit binds;
  // when the radius binds it is the empty cells of one random filling, which the real
  // assignment (best match instead of a random picture, pictures first placed in
  // their best cell) matches within a few percent.
  std::int64_t EmptyCells = 0;
};

// Over the cells of the project's active layers as they are (geometry is enough;
// ReapplyPattern lays it out). maxRepeat 0 means no count limit; radius is
// RepeatRadius. The random order comes from seed, so equal input gives equal output.
TRepeatFill EstimateRepeatFill(const TtsProject07& project, std::int64_t pictures,
                               std::int32_t maxRepeat, std::int32_t radius,
                               std::uint64_t seed = 1);

// The most other cells inside one cell's repeat radius, for radius (0 when there are
// no cells).
std::int32_t MostCellsWithinRadius(const TtsProject07& project, std::int32_t radius);

}  // namespace tessaro
