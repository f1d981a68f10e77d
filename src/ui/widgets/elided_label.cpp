/*
 * Paints the frame, then the text elided in the middle to fit, left-aligned and vertically
 * centred; text() itself stays whole.
 */
#include "ui/widgets/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace tessaro::ui {

void TElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  // The contents area is inset by the margin, plus 2 pixels on each side.
  const QRect area = contentsRect().adjusted(margin() + 2, margin(), -margin() - 2, -margin());
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
  style()->drawItemText(&painter, area, int(Qt::AlignLeft | Qt::AlignVCenter), palette(),
                        isEnabled(), shown, foregroundRole());
}

}  // namespace tessaro::ui
