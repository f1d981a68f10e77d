// A label that keeps its whole text (for the accessibility bus, tooltips and tests)
// but draws it shortened in the middle when it is wider than the label, so both ends
// of a long path stay readable.
#pragma once

#include <QLabel>

namespace tessaro::ui {

class TElidedLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tessaro::ui
