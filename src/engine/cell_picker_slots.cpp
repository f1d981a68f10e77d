// The pictures and labels of the picker's four slots.
#include <cstddef>

#include "core/project_record.h"
#include "engine/assignment_internal.h"
#include "engine/cell_hit_test.h"
#include "engine/cell_picker.h"
#include "engine/mosaic_drawing_internal.h"
#include "image/image_functions.h"
#include "library/app_state.h"

namespace tessaro {

namespace {

// The picked cell, or null when it is no cell of the project (any more).
const TMosaicCell* PickedCell(const TAppState& state, const TCellPicker& picker) {
  // The layer is checked against 1..kLayerCount before Layers is indexed. The index is checked
  // against Cells.size(), not CellCount.
  const int l = picker.PickedCellLayer;
  if (l < 1 || l > kLayerCount) return nullptr;
  const TTSLayer& layer = state.CurrentProject.Layers[std::size_t(l)];
  if (picker.PickedCellIndex < 0 || std::size_t(picker.PickedCellIndex) >= layer.Cells.size())
    return nullptr;
  return &layer.Cells[std::size_t(picker.PickedCellIndex)];
}

}  // namespace

// The slot is filled grey first, so every early return below hands back a grey picture.
TPickerSlot DrawPickerSlot(TAppState& state, const TCellPicker& picker, int slot) {
  TPickerSlot out;
  out.Picture.SetSize(kPickerSlotSize, kPickerSlotSize);
  out.Picture.Clear(kPickerSlotGrey);
  const std::int32_t k = SlotCandidate(picker, slot);
  const TMosaicCell* cell = PickedCell(state, picker);
  // A slot with no candidate and a picked cell that is gone both keep Candidate at -1 and an empty
  // label.
  if (k < 0 || !cell) return out;
  const TCandidate& c = picker.CandidateList.Slots[std::size_t(k)];
  out.Candidate = k;
  // The label is set before the picture loads, so a picture that fails to load still shows its
  // difference over grey.
  out.Label = AbsoluteDifferenceText(c.Difference);

  const std::int32_t pictures = assign_detail::PictureCount(state);
  const std::string* file = drawing_internal::CellPictureFile(state, c.PictureIndex);
  TBitmap32 picture;
  // The index bound is checked before LibImageInfos is read below.
  if (c.PictureIndex >= pictures || !file ||
      !drawing_internal::LoadCellPicture(
          state.CurrentProject, *file,
          drawing_internal::CellPictureNeed(kPickerSlotSize, kPickerSlotSize), picture))
    return out;
  // The corrections the pick would give the cell, computed the one way the engine does.
  TMosaicCell corrected = *cell;
  SetColourShifts(corrected, state.Library.LibImageInfos[std::size_t(c.PictureIndex)].Signature.Average,
                  cell->Signature.Average, state.CurrentProject);
  // The shifts are negated, which takes back the correction the cell would apply.
  ShiftChannels(picture, picture, -corrected.EnhanceR, -corrected.EnhanceG, -corrected.EnhanceB);
  CopyFlipped(picture, picture, c.FlipHorz != 0, c.FlipVert != 0);
  TBitmap32 preview;
  FitPreview(picture, preview, out.Picture.BoundsRect());
  // When FitPreview yields nothing, the slot stays grey.
  if (!preview.Empty()) {
    preview.DrawTo(out.Picture, 0, 0);
  }
  return out;
}

}  // namespace tessaro
