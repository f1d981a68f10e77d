// What a job's cells make of a decoded picture before any step of their own: cut to
// the cells' aspect, brought down to the smallest size that still keeps twice the
// cells' size (and the signature's reduction) on both axes, greyed. A library picture
// kept in this form costs a fraction of its decoded size, and a cell drawn from it is
// the cell drawn from the file, because both come from the one function below.
#pragma once

#include <filesystem>

#include "image/bitmap32.h"
#include "image/picture_files.h"

namespace tessaro {

struct TCellPictureForm {
  TPictureNeed Need;  // the decode's need: the cells' size, at least the signature's reduction
  TPictureNeed Keep;  // the least the form keeps on each axis
  bool Crop = false;  // cut to AspectWidth : AspectHeight
  int AspectWidth = 0, AspectHeight = 0;
  bool Grey = false;

  bool operator==(const TCellPictureForm& o) const {
    return Need.Width == o.Need.Width && Need.Height == o.Need.Height &&
           Keep.Width == o.Keep.Width && Keep.Height == o.Keep.Height && Crop == o.Crop &&
           AspectWidth == o.AspectWidth && AspectHeight == o.AspectHeight && Grey == o.Grey;
  }
};

// out becomes decoded, a picture decoded for form.Need (LoadPicture), in the form;
// out may be decoded. With full-size decoding (FullSizeDecoding) the picture keeps
// the size the crop leaves. Only the pixels of out change, not its drawing properties.
void MakeCellPictureForm(const TBitmap32& decoded, TBitmap32& out, const TCellPictureForm& form);

// LoadPicture for form.Need followed by MakeCellPictureForm. Inside a job the form
// comes from the job's cache when it was kept (by this or by the signature's load of
// the file), and is kept there when made here. Only Decoded changes target.
TPictureLoad LoadPictureInForm(TBitmap32& target, const std::filesystem::path& fileName,
                               const TCellPictureForm& form);

}  // namespace tessaro
