// The mosaic view: white, the view cache at (0, 0) at the view's scale, the cell
// frames over it. It draws and says what the mouse and wheel did (positions in device
// pixels); the viewport around it scrolls and zooms, the cell tools act.
#pragma once

#include <QWidget>

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class TJobRunner;

class TMosaicView final : public QWidget {
  Q_OBJECT

 public:
  TMosaicView(TAppState& state, const TJobRunner& jobs, QWidget* parent);

 signals:
  void mousePressed(QPoint position, Qt::MouseButton button);
  void mouseMoved(QPoint position, Qt::MouseButtons buttons);
  void mouseReleased(QPoint position, Qt::MouseButton button);
  // steps notches of the wheel (up: positive), across the view when horizontal.
  void wheelTurned(int steps, bool horizontal);
  // Ctrl+wheel: a zoom step in or out about position.
  void zoomWheelTurned(QPoint position, bool in);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QPoint DevicePosition(const QPointF& position) const;
  TAppState& state_;
  const TJobRunner& jobs_;
};

}  // namespace tessaro::ui
