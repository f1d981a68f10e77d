/*
 * Supplies the about text, with the version from TESSARO_VERSION and the running Qt version. It
 * also draws the application icon in code at any size, and TessaroIcon collects seven sizes of it
 * into one QIcon.
 */
#include "ui/widgets/about.h"

#include <QPainter>
#include <QPainterPath>

namespace tessaro::ui {

QString AboutText() {
  return QString(
             "Tessaro %1\n"
             "A photomosaic program: a picture built from many small pictures.\n\n"
             "Libraries used:\n"
             "Qt %2 (GNU Lesser General Public License, version 3)\n"
             "libjpeg-turbo (IJG License and modified BSD License)")
      .arg(TESSARO_VERSION, qVersion());
}

QImage TessaroIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Margin and corner radius scale with size: at 64 the margin is 4 and the radius 8.
  const qreal margin = size / 16.0, radius = size / 8.0;
  const QRectF square(margin, margin, size - 2 * margin, size - 2 * margin);
  QPainterPath clip;
  clip.addRoundedRect(square, radius, radius);
  // The rounded clip trims the corners of the background and of the corner tiles alike.
  painter.setClipPath(clip);
  painter.fillRect(square, QColor(40, 40, 48));
  // A 4 x 4 mosaic whose tiles shade from warm to cool, like a picture's colours.
  constexpr int kTiles = 4;
  // The tile side is the square's width minus five gaps, divided by four. At 64 the square is 56
  // wide and the gap 1.6, so a tile is (56 - 8) / 4 = 12.
  const qreal gap = size / 40.0, tile = (square.width() - gap * (kTiles + 1)) / kTiles;
  for (int row = 0; row < kTiles; ++row)
    for (int column = 0; column < kTiles; ++column) {
      // The hue steps 19 degrees per tile in reading order, starting at 20: tile 0 has hue 20 and
      // tile 15 has hue 305.
      const int hue = (20 + (row * kTiles + column) * 19) % 360;
      // Saturation cycles through 170, 190 and 210 along the diagonals, and the value drops by 0
      // to 45 with row * column mod 4.
      const QColor colour = QColor::fromHsv(hue, 170 + 20 * ((row + column) % 3),
                                            230 - 15 * ((row * column) % 4));
      const QRectF cell(square.left() + gap + column * (tile + gap),
                        square.top() + gap + row * (tile + gap), tile, tile);
      painter.fillRect(cell, colour);
    }
  return image;
}

QIcon TessaroIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(TessaroIconImage(size)));
  return icon;
}

}  // namespace tessaro::ui
