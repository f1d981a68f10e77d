#include "image/cell_picture_form.h"

#include <cstdint>
#include <memory>

#include "image/decoded_picture_cache.h"
#include "image/halftone.h"
#include "image/image_functions.h"

namespace tessaro {

void MakeCellPictureForm(TBitmap32& picture, const TCellPictureForm& form) {
  if (form.Crop) CropToAspect(picture, picture, form.AspectWidth, form.AspectHeight);
  // Every step of every cell (colour shift, flips, measures, the main image patch,
  // rotation, mask, placement) runs on this picture: brought down by area averaging
  // to the smallest size that is still twice the need on both axes, as the DCT
  // scaling would have it, the steps cost the cell's size rather than the photo's.
  const TPictureNeed need = form.Need;
  if (!need.FullSize() && !FullSizeDecoding()) {
    const std::int64_t pw = picture.Width(), ph = picture.Height();
    const std::int64_t nw = 2 * std::int64_t(need.Width), nh = 2 * std::int64_t(need.Height);
    if (pw > nw && ph > nh) {
      // The larger of the two axis ratios keeps both at least twice the need.
      std::int64_t w = nw, h = (ph * nw + pw - 1) / pw;
      if (h < nh) {
        h = nh;
        w = (pw * nh + ph - 1) / ph;
      }
      if (w < pw && h < ph) HalftoneResize(picture, picture, int(w), int(h));
    }
  }
  if (form.Grey) GreyBitmap(picture, picture, 1);
}

TPictureLoad LoadPictureInForm(TBitmap32& target, const std::filesystem::path& fileName,
                               const TCellPictureForm& form) {
  TPictureNeed need = form.Need;
  const std::shared_ptr<TDecodedPictureCache> cache =
      need.FullSize() ? nullptr : CurrentPictureCache();
  if (cache && cache->FindForm(fileName, form, target)) return TPictureLoad::Decoded;
  if (FullSizeDecoding()) need = TPictureNeed{};
  TBitmap32 picture;
  // A picture kept as decoded (before the job named its cells' form) serves as well.
  if (!cache || !cache->Find(fileName, need, picture)) {
    const TPictureLoad load = DecodePicture(picture, fileName, need);
    if (load != TPictureLoad::Decoded) return load;
  }
  if (!picture.Empty()) {
    MakeCellPictureForm(picture, form);
    if (cache) cache->StoreForm(fileName, form, picture);
  }
  target.SwapPixels(picture);
  return TPictureLoad::Decoded;
}

}  // namespace tessaro
