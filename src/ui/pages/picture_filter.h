// The file dialogs' filters for pictures and picture lists, shared by the pages that
// choose them.
#pragma once

#include <QString>

namespace tessaro::ui {

inline const QString kPictureFilter = QStringLiteral(
    "All (*.dib *.jpg *.jpeg *.bmp);;Device Independent Bitmap (*.dib);;"
    "JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");
inline const QString kFileListFilter = QStringLiteral("File lists (*.lst *.txt);;All files (*)");

}  // namespace tessaro::ui
