// A row of a form: the caption is written once and serves as the row's label and as
// the control's accessible name, so the two cannot drift apart.
#pragma once

#include <QFormLayout>
#include <QLayout>
#include <QString>
#include <QWidget>

#include <concepts>

namespace tessaro::ui {

template <std::derived_from<QWidget> W>
W* AddRow(QFormLayout* form, const QString& caption, W* control) {
  control->setAccessibleName(caption);
  form->addRow(caption, control);
  return control;
}

// A row of several controls (a value with its unit, a slider with its read-out); each
// control keeps the accessible name it was built with.
inline void AddRow(QFormLayout* form, const QString& caption, QLayout* controls) {
  form->addRow(caption, controls);
}

}  // namespace tessaro::ui
