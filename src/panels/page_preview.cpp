// The size page's preview: the paper in its box and the main image placed on it.
#include "image/canvas.h"
#include "image/image_functions.h"
#include "image/picture_files.h"
#include "panels/mosaic_size.h"

namespace tessaro {

namespace {

constexpr TColor32 kPreviewGrey = Color32(0x80, 0x80, 0x80);
constexpr TCanvasColor kPreviewRed = 0x0000FF;  // 0x00BBGGRR
constexpr TCanvasColor kPreviewOutline = 0x000000;

}  // namespace

// Resizing and clearing first means each call redraws the whole box, so nothing from an earlier
// preview survives; without a page only the grey box is left.
void DrawPagePreview(const TPagePreview& preview, const TBitmap32* mainImage, TBitmap32& box) {
  box.SetSize(preview.BoxWidth, preview.BoxHeight);
  box.Clear(kPreviewGrey);
  if (!preview.HasPage) return;
  box.FillRectS(preview.Page, clWhite32);
  if (!preview.HasImage) return;
  TCanvas& canvas = box.Canvas();
  canvas.Pen = TPen{kPreviewOutline, 1, psSolid};
  canvas.Brush = TBrush{kPreviewRed, bsSolid};
  // The rectangle is filled red with a one-pixel black outline; the picture is then drawn over
  // ImageArea, so the red stays visible wherever no picture is drawn.
  canvas.Rectangle(preview.Image);
  const TRect& area = preview.ImageArea;
  if (mainImage == nullptr || mainImage->Empty() || area.IsEmpty()) return;
  TBitmap32 fitted;
  // The picture is scaled to exactly the area's width and height.
  StretchBitmap(*mainImage, fitted, area.Width(), area.Height());
  fitted.DrawTo(box, area.Left, area.Top);
}

bool PreparePreviewImage(const std::string& file, bool monochrome, bool stretch, int mosaicWidth,
                         int mosaicHeight, TBitmap32& image) {
  // Emptied before and after loading, so a picture that cannot be decoded leaves the image empty
  // rather than holding the previous picture.
  image.SetSize(0, 0);
  if (LoadPicture(image, file) != TPictureLoad::Decoded) {
    image.SetSize(0, 0);
    return false;
  }
  if (monochrome) GreyBitmap(image, image, 1);
  if (stretch) {
    TBitmap32 cropped;
    CropToAspect(image, cropped, mosaicWidth, mosaicHeight);
    // When cropping gives nothing, the uncropped picture is kept instead of an empty one.
    if (!cropped.Empty()) image.SwapPixels(cropped);
  }
  return true;
}

}  // namespace tessaro
