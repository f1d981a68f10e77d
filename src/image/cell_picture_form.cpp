#include "image/cell_picture_form.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "image/decoded_picture_cache.h"
#include "image/halftone.h"
#include "image/image_functions.h"

namespace tessaro {

void MakeCellPictureForm(const TBitmap32& decoded, TBitmap32& out, const TCellPictureForm& form) {
  // Each step writes a bitmap of its own from the last one's result, so none has to
  // copy its source first (as the in-place forms of the resamplers do); the same
  // pixels as cutting and resizing in place.
  TBitmap32 made;
  const TBitmap32* current = &decoded;
  if (form.Crop && form.AspectWidth > 0 && form.AspectHeight > 0 && !decoded.Empty()) {
    CropToAspect(decoded, made, form.AspectWidth, form.AspectHeight);
    current = &made;
  }
  // Every step of every cell (colour shift, flips, measures, the main image patch,
  // rotation, mask, placement) runs on this picture: brought down by area averaging
  // to the smallest size that still keeps form.Keep on both axes, the steps cost the
  // cell's size rather than the photo's.
  if (!form.Need.FullSize() && !form.Keep.FullSize() && !FullSizeDecoding()) {
    const std::int64_t pw = current->Width(), ph = current->Height();
    const std::int64_t nw = form.Keep.Width, nh = form.Keep.Height;
    if (pw > nw && ph > nh) {
      // The larger of the two axis ratios keeps both axes at least form.Keep.
      std::int64_t w = nw, h = (ph * nw + pw - 1) / pw;
      if (h < nh) {
        h = nh;
        w = (pw * nh + ph - 1) / ph;
      }
      if (w < pw && h < ph) {
        TBitmap32 reduced;
        HalftoneResize(*current, reduced, int(w), int(h));
        made.SwapPixels(reduced);
        current = &made;
      }
    }
  }
  if (current == &made) {
    out.SwapPixels(made);
  } else if (&out != &decoded) {
    out.SetSizeForOverwrite(decoded.Width(), decoded.Height());
    if (!decoded.Empty())
      std::memcpy(out.Bits(), decoded.Bits(),
                  std::size_t(decoded.Width()) * std::size_t(decoded.Height()) * sizeof(TColor32));
  }
  if (form.Grey) GreyBitmap(out, out, 1);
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
    MakeCellPictureForm(picture, picture, form);
    if (cache) cache->StoreForm(fileName, form, picture);
  }
  target.SwapPixels(picture);
  return TPictureLoad::Decoded;
}

}  // namespace tessaro
