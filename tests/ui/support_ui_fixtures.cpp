#include "ui_fixtures.h"

#include "ui/RenderMonitor.h"
#include "ui/workspace/Unit1.h"

namespace tessaro::ui_testing {

QImage GrabView(ui::TDesktop& desktop) {
  QWidget* view = desktop.Form1().findChild<QWidget*>("dd1");
  return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb Rgb(const TBitmap32& bitmap, int x, int y) { return bitmap.Pixel(x, y) | 0xFF000000u; }

}  // namespace tessaro::ui_testing
