#include "ui_fixtures.h"

#include "ui/workspace/render_monitor.h"
#include "ui/workspace/main_window.h"

namespace tessaro::ui_testing {

QImage GrabView(ui::TDesktop& desktop) {
  QWidget* view = desktop.MainWindow().findChild<QWidget*>("dd1");
  return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb Rgb(const TBitmap32& bitmap, int x, int y) { return bitmap.Pixel(x, y) | 0xFF000000u; }

}  // namespace tessaro::ui_testing
