/*
 * Builds the matching and repeat rows a page asks for and reads them back as one set of optional
 * values. The constructor places each row in the form it names. It keeps the two check boxes and
 * the randomize level row in members, and records every other field's spin box in boxes_. Values
 * and ShowRepeatRules reach fields only through Box or those three pointers, so a field the page
 * never asked for is skipped and its optional stays empty.
 */
#include "ui/pages/match_repeat_controls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>

#include "ui/widgets/cell_look_controls.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/form_rows.h"

namespace tessaro::ui {

TMatchRepeatControls::TMatchRepeatControls(const std::vector<QFormLayout*>& forms,
                                           const std::vector<TMatchRepeatRow>& rows) {
  for (const TMatchRepeatRow& row : rows) {
    // forms.at throws std::out_of_range when a row names a form index the page did not pass.
    QFormLayout* form = forms.at(row.Form);
    QWidget* parent = form->parentWidget();
    switch (row.Field) {
      case TMatchRepeatField::RandomizeLevel:
        randomLevel_ = new TRandomLevelRow(parent);
        AddRow(form, row.Caption, randomLevel_);
        break;
      case TMatchRepeatField::LimitRepeat:
      case TMatchRepeatField::SmartMaxRepeat: {
        // A check box's Start is used as a flag: Start 3 ticks it, Start 0 leaves it clear.
        QCheckBox* box = Check(parent, row.Name, row.Caption, row.Start != 0);
        (row.Field == TMatchRepeatField::LimitRepeat ? limitRepeatBox_ : smartRepeatBox_) = box;
        // A hidden check box is still kept in its member, so Values reports its ticked state
        // although the form never lays it out.
        if (row.Shown)
          form->addRow(box);
        else
          box->hide();
        break;
      }
      // Every other field becomes a spin box over Low..High starting at Start, and its entry in
      // boxes_ is what Box searches.
      default: {
        QSpinBox* box = Spin(parent, row.Name, row.Caption, row.Low, row.High, row.Start);
        boxes_.push_back({row.Field, box});
        if (row.Shown)
          AddRow(form, row.Caption, box);
        else
          box->hide();
      }
    }
  }
}

// Linear search in construction order; with two rows for one field the first box wins, and a field
// with no spin box gives nullptr.
QSpinBox* TMatchRepeatControls::Box(TMatchRepeatField field) const {
  for (const TBox& b : boxes_)
    if (b.Field == field) return b.Box;
  return nullptr;
}

TMatchRepeatValues TMatchRepeatControls::Values() const {
  TMatchRepeatValues v;
  // Only a field that has a spin box sets its optional, so FillFields leaves the target's matching
  // field untouched for the rest.
  auto read = [this](TMatchRepeatField field, std::optional<int>& value) {
    if (const QSpinBox* box = Box(field)) value = box->value();
  };
  read(TMatchRepeatField::RepeatRadius, v.RepeatRadius);
  read(TMatchRepeatField::MaxRepeatTimes, v.MaxRepeatTimes);
  read(TMatchRepeatField::MinRepeatTimes, v.MinRepeatTimes);
  read(TMatchRepeatField::ShapeDiff, v.ShapeDiff);
  read(TMatchRepeatField::ColorDiffAverage, v.ColorDiffAverage);
  read(TMatchRepeatField::ColorDiffSingle, v.ColorDiffSingle);
  if (limitRepeatBox_) v.LimitRepeat = limitRepeatBox_->isChecked();
  if (smartRepeatBox_) v.SmartMaxRepeat = smartRepeatBox_->isChecked();
  if (randomLevel_) v.RandomizeLevel = randomLevel_->Value();
  return v;
}

void TMatchRepeatControls::ShowRepeatRules(const TRepeatRules& rules) {
  if (limitRepeatBox_) {
    const QSignalBlocker blocker(limitRepeatBox_);
    limitRepeatBox_->setChecked(rules.LimitRepeat);
  }
  // Only these two spin boxes are written; QSpinBox::setValue clamps a rule outside the box's
  // range to its Low or High.
  for (const auto& [field, value] : {std::pair{TMatchRepeatField::MaxRepeatTimes, rules.MaxRepeatTimes},
                                     std::pair{TMatchRepeatField::RepeatRadius, rules.RepeatRadius}})
    if (QSpinBox* box = Box(field)) {
      const QSignalBlocker blocker(box);
      box->setValue(value);
    }
}

}  // namespace tessaro::ui
