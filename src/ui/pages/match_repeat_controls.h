// The matching and repeat controls of the tile "Render Option", Advanced "Render
// Option" and Master "Cell Options" pages: one class, told by each page which rows it
// shows, under which machine names and captions, and into which of its forms.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "panels/panel_fields.h"

class QCheckBox;
class QFormLayout;
class QSpinBox;
class QWidget;

namespace tessaro::ui {

class TRandomLevelRow;

enum class TMatchRepeatField {
  RepeatRadius,
  LimitRepeat,
  MaxRepeatTimes,
  MinRepeatTimes,
  SmartMaxRepeat,
  ShapeDiff,
  ColorDiffAverage,
  ColorDiffSingle,
  RandomizeLevel,  // the randomize level slider, which names its own parts
};

struct TMatchRepeatRow {
  TMatchRepeatField Field;
  const char* Name = nullptr;  // objectName
  QString Caption;             // also the accessible name
  int Low = 0, High = 0;       // a box's range
  int Start = 0;               // a box's value; a check box is ticked when not 0
  int Form = 0;                // which of the page's forms holds the row
  bool Shown = true;           // a hidden row is built, keeps its value and is never laid out
};

// The rows' values; none for a field the page has no row for.
struct TMatchRepeatValues {
  std::optional<int> RepeatRadius;
  std::optional<bool> LimitRepeat;
  std::optional<int> MaxRepeatTimes, MinRepeatTimes;
  std::optional<bool> SmartMaxRepeat;
  std::optional<int> ShapeDiff, ColorDiffAverage, ColorDiffSingle;
  std::optional<int> RandomizeLevel;
};

// The values into the fields of the same names that controls has (a panel's controls
// or the creation controls); a field without a row keeps its value there.
template <class Controls>
void FillFields(const TMatchRepeatValues& v, Controls& c) {
#define TESSARO_FILL(field) \
  if constexpr (requires { c.field = *v.field; }) \
    if (v.field) c.field = *v.field;
  TESSARO_FILL(RepeatRadius)
  TESSARO_FILL(LimitRepeat)
  TESSARO_FILL(MaxRepeatTimes)
  TESSARO_FILL(MinRepeatTimes)
  TESSARO_FILL(SmartMaxRepeat)
  TESSARO_FILL(ShapeDiff)
  TESSARO_FILL(ColorDiffAverage)
  TESSARO_FILL(ColorDiffSingle)
  TESSARO_FILL(RandomizeLevel)
#undef TESSARO_FILL
}

class TMatchRepeatControls {
 public:
  // Appends the rows, in order, to forms[row.Form], parented to that form's widget.
  TMatchRepeatControls(const std::vector<QFormLayout*>& forms,
                       const std::vector<TMatchRepeatRow>& rows);

  TMatchRepeatValues Values() const;
  template <class Controls>
  void Fill(Controls& c) const {
    FillFields(Values(), c);
  }
  // The rules a taken repeat fix left, without signalling a change.
  void ShowRepeatRules(const TRepeatRules& rules);

 private:
  QSpinBox* Box(TMatchRepeatField field) const;

  struct TBox {
    TMatchRepeatField Field;
    QSpinBox* Box;
  };
  std::vector<TBox> boxes_;
  QCheckBox* limitRepeatBox_ = nullptr;
  QCheckBox* smartRepeatBox_ = nullptr;
  TRandomLevelRow* randomLevel_ = nullptr;
};

}  // namespace tessaro::ui
