// The picture picker of the workspace: the compatible pictures of one cell, four at a
// time in picture slots, and the arithmetic of its scroll bar and labels. The window
// holds a TCellPicker and shows what these functions compute.
//
// Errors. Nothing here throws for bad input: a cell or candidate that no longer exists
// (a project opened since) is ignored, a picture that cannot be decoded leaves its
// slot grey. Only memory exhaustion reaches the caller.
#pragma once

#include <cstdint>
#include <string>

#include "engine/cell_assignment.h"
#include "engine/layers.h"
#include "image/bitmap32.h"

namespace tessaro {

struct TAppState;

inline constexpr int kPickerSlots = 4;
inline constexpr int kPickerSlotSize = 128;  // pixels, square
inline constexpr TColor32 kPickerSlotGrey = 0xFF808080u;

struct TCellPicker {
  std::int32_t PickedCellLayer = 0;   // 1..7; 0 while no cell was picked
  std::int32_t PickedCellIndex = -1;
  TCandidateList CandidateList;       // valid entries at the front, Count of them
  std::int32_t PickerScrollPos = 0;   // the candidate in slot 0
};

// The picker opened at mosaicPoint: Selected cleared everywhere; when an assigned cell
// is hit it becomes the picked cell and CandidateList its unfiltered candidates,
// searched with the cell counted as free (its flag and usage count are back as they
// were afterwards), and the scroll position 0. Returns the hit cell; when nothing is
// hit the picker keeps what it held.
TCellLocation OpenPicker(TAppState& state, TCellPicker& picker, TPoint mosaicPoint);

// The scroll bar's maximum for count candidates: count - 3 when count > 3, else 0.
std::int32_t PickerScrollMaximum(std::int32_t count);
// PickerScrollPos := position clamped to 0 .. PickerScrollMaximum.
void ScrollPicker(TCellPicker& picker, std::int32_t position);
// The candidate slot i shows (PickerScrollPos + i), or -1 when that is no candidate.
std::int32_t SlotCandidate(const TCellPicker& picker, int slot);

// "Total Count =" + count.
std::string TotalCountText(std::int32_t count);
// "Absolute Difference: " + trunc(sqrt(difference / 64)).
std::string AbsoluteDifferenceText(std::int32_t difference);

struct TPickerSlot {
  std::int32_t Candidate = -1;  // -1: an empty slot
  std::string Label;            // empty for an empty slot
  TBitmap32 Picture;            // kPickerSlotSize square: grey, the preview top-left
};

// Slot i as the picker shows it: the candidate's picture cropped and greyed as the
// project draws cells, its colour correction for the picked cell taken back, mirrored
// by the candidate's flips and fitted into the slot; the label its absolute
// difference. A slot beyond the candidates stays grey with an empty label.
TPickerSlot DrawPickerSlot(TAppState& state, const TCellPicker& picker, int slot);

}  // namespace tessaro
