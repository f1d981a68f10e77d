// The mosaic view of the main window: white, the view cache at (0, 0) at the view's
// scale, the cell frames over it; the mouse and wheel go to the main window, which
// scrolls, zooms (Ctrl+wheel) or hands them to the selected tool.
#pragma once

#include <QWidget>

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class TMainWindow;

class TMosaicView final : public QWidget {
  Q_OBJECT

 public:
  TMosaicView(TAppState& state, TMainWindow& form, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QPoint DevicePosition(const QPointF& p) const;
  TAppState& state_;
  TMainWindow& form_;
};

}  // namespace tessaro::ui
