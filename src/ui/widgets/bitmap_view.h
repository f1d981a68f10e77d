// The one way a window shows a TBitmap32: its 32-bit pixels read as Qt's RGB32 (the
// alpha byte is no transparency in a bitmap of this program).
#pragma once

#include <QImage>
#include <QPixmap>

#include "image/bitmap32.h"

namespace tessaro::ui {

// A QImage over bitmap's own pixels, no copy: valid while bitmap keeps its size and
// lives, which is the length of a paint event.
QImage BitmapView(const TBitmap32& bitmap);

// A pixmap of its own, copied from bitmap; empty for an empty bitmap.
QPixmap Pixmap(const TBitmap32& bitmap);

}  // namespace tessaro::ui
