/*
 * Wraps a TBitmap32's pixels as a QImage without copying, with rows of width times four bytes.
 * Pixmap builds from a deep copy of that view, and both functions give empty results for an empty
 * bitmap.
 */
#include "ui/widgets/bitmap_view.h"

namespace tessaro::ui {

QImage BitmapView(const TBitmap32& bitmap) {
  if (bitmap.Empty()) return QImage();
  return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                qsizetype(bitmap.Width()) * 4, QImage::Format_RGB32);
}

QPixmap Pixmap(const TBitmap32& bitmap) {
  if (bitmap.Empty()) return QPixmap();
  // copy() detaches the image from the bitmap's buffer before the pixmap is made.
  return QPixmap::fromImage(BitmapView(bitmap).copy());
}

}  // namespace tessaro::ui
