// The about box's text and the application icon.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace tessaro::ui {

// Name, version, and the libraries used with their licences.
QString AboutText();

// The icon: a small mosaic of coloured tiles on a rounded square, drawn at size x size.
QImage TessaroIconImage(int size);
QIcon TessaroIcon();

}  // namespace tessaro::ui
