// The tile panel's "Advance Control" page: whether tiles may be turned, and by which
// angles (15 to 345 degrees and 360).
#pragma once

#include <QWidget>

#include <array>

#include "panels/tile_panel_fields.h"

class QCheckBox;

namespace tessaro::ui {

class TTileRotationPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TTileRotationPage(QWidget* parent = nullptr);

  void Fill(TTileControls& c) const;

 private:
  QCheckBox* rotateBox_;
  std::array<QCheckBox*, kRotationBoxCount + 1> angles_{};  // index k = box k
};

}  // namespace tessaro::ui
