// The movie's per-cell flight, kept in the last 104 bytes of TMosaicCell
// (AnimationState, offset 472) so it is saved with the cells like the rest of the
// record. TCellAnimation is that block field by field; its offsets are those of the
// record less 472. Read and write through the two functions below: the cell record
// is 4-byte aligned and the block holds doubles.
//
// Errors. Plain records: nothing here fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/layer_records.h"

namespace tessaro {

enum TAnimState : std::int32_t { asWaiting = 0, asFlying = 1, asLanded = 2 };

struct TCellAnimation {
  std::int32_t AnimStartFrame = 0;  // frame in which the cell starts flying
  std::int32_t AnimFrames = 0;      // flight length in frames
  std::int32_t AnimState = asWaiting;
  std::int32_t AnimStartX = 0, AnimStartY = 0;    // start of the flight (centre)
  std::int32_t AnimPosX = 0, AnimPosY = 0;        // current centre
  std::int32_t AnimTargetX = 0, AnimTargetY = 0;  // centre of Bounds
  TRect AnimRect;                                 // drawn into in the current frame
  TRect AnimHome;                                 // Bounds when scheduled
  std::int32_t Reserved68 = 0;
  double AnimVelX = 0, AnimVelY = 0;  // pixels per frame
  double AnimStartScale = 1;
  std::int32_t AnimOrder = 0;  // draw order among flying cells
  std::int32_t Reserved100 = 0;
};

static_assert(std::is_trivially_copyable_v<TCellAnimation>);
static_assert(sizeof(TCellAnimation) == sizeof(TMosaicCell::AnimationState));
static_assert(offsetof(TCellAnimation, AnimStartFrame) == 472 - 472);
static_assert(offsetof(TCellAnimation, AnimFrames) == 476 - 472);
static_assert(offsetof(TCellAnimation, AnimState) == 480 - 472);
static_assert(offsetof(TCellAnimation, AnimStartX) == 484 - 472);
static_assert(offsetof(TCellAnimation, AnimPosX) == 492 - 472);
static_assert(offsetof(TCellAnimation, AnimTargetX) == 500 - 472);
static_assert(offsetof(TCellAnimation, AnimRect) == 508 - 472);
static_assert(offsetof(TCellAnimation, AnimHome) == 524 - 472);
static_assert(offsetof(TCellAnimation, AnimVelX) == 544 - 472);
static_assert(offsetof(TCellAnimation, AnimVelY) == 552 - 472);
static_assert(offsetof(TCellAnimation, AnimStartScale) == 560 - 472);
static_assert(offsetof(TCellAnimation, AnimOrder) == 568 - 472);

inline TCellAnimation ReadCellAnimation(const TMosaicCell& cell) {
  TCellAnimation a;
  std::memcpy(&a, cell.AnimationState, sizeof a);
  return a;
}

inline void WriteCellAnimation(TMosaicCell& cell, const TCellAnimation& a) {
  std::memcpy(cell.AnimationState, &a, sizeof a);
}

}  // namespace tessaro
