// The cell page: the cell size boxes with their inch and cm labels and aspect, the
// cell shape and pattern lists with their pictures, and the cell count. It hands back
// what it shows (and the selected pattern, read through the engine) and shows the
// size calculator's labels.
#pragma once

#include <QWidget>

#include <string>

#include "engine/layers.h"
#include "panels/mosaic_size.h"
#include "panels/panel_fields.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

struct TCellSizeValues {
  std::string CellWidthText, CellHeightText;  // ecw, ech; empty without the boxes
  TPatternChoice Pattern;                     // the shape and pattern lists
  std::string ShapeName, PatternName;         // as listed
  // The selected pattern, owned by the page and valid while it is shown; null when
  // none is selected.
  const TTSPattern* Loaded = nullptr;
};

class TCellSizePage final : public QWidget {
  Q_OBJECT

 public:
  // sizeBoxes: the cell size group (the Master panel sets the cell size on its cell
  // count page and shows the count only). mode words the pattern count.
  TCellSizePage(const TAppState& state, TWizardMode mode, bool sizeBoxes,
                QWidget* parent = nullptr);

  // The shape list from the pattern definitions, the first shape selected; returns
  // the shape count.
  int FillShapes();
  // The titles of the shape and pattern groups ("Cell Shape", "Cell Pattern" at start).
  void SetGroupTitles(const QString& shape, const QString& pattern);
  TCellSizeValues Values() const;
  void ShowCellSize(const TCellSizeLabels& labels);

 signals:
  // A cell box, the shape or the pattern changed.
  void valuesChanged();
  // A cell box was left or Return pressed in it: the time to say it cannot be read.
  void sizeEdited();

 private:
  void ShapeChanged();
  void PatternChanged();

  const TAppState& state_;
  const TWizardMode mode_;
  TTSPattern pattern_;
  bool patternLoaded_ = false;
  QLineEdit *cellWidthEdit_ = nullptr, *cellHeightEdit_ = nullptr;
  QLabel *cellWidthInchLabel_ = nullptr, *cellHeightInchLabel_ = nullptr, *cellWidthCmLabel_ = nullptr, *cellHeightCmLabel_ = nullptr;
  QLabel *cellAspectLabel_ = nullptr, *cellCountLabel_;
  QComboBox *shapeCombo_, *patternCombo_;
  QLabel *shapeCountLabel_, *patternCountLabel_, *shapePreview_, *patternPreview_;
  QGroupBox *shapeGroup_, *patternGroup_;
};

}  // namespace tessaro::ui
