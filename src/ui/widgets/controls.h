// Small builders for the windows' controls: every control gets its objectName and,
// where it has a caption, the caption as its accessible name.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "image/bitmap32.h"
#include "ui/widgets/bitmap_view.h"

namespace tessaro::ui {

inline constexpr int kCurvePreview = 96;

// Fixed size, centred content and a styled frame; callers that want no frame, such as the curve
// editor, turn it off afterwards.
inline QLabel* PreviewLabel(QWidget* parent, const char* name, int w, int h) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setFixedSize(w, h);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::StyledPanel);
  return label;
}

template <class W>
inline W* Named(W* widget, const char* name, const QString& accessible = QString()) {
  widget->setObjectName(name);
  if (!accessible.isEmpty()) widget->setAccessibleName(accessible);
  return widget;
}

// Labels get only an objectName here, with no accessible name.
inline QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text = QString()) {
  return Named(new QLabel(text, parent), name);
}

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  // The caption serves as both the button text and its accessible name.
  return Named(new QPushButton(caption, parent), name, caption);
}

inline QCheckBox* Check(QWidget* parent, const char* name, const QString& caption, bool on) {
  auto* box = Named(new QCheckBox(caption, parent), name, caption);
  box->setChecked(on);
  return box;
}

inline QSpinBox* Spin(QWidget* parent, const char* name, const QString& caption, int low, int high,
                      int value) {
  auto* box = Named(new QSpinBox(parent), name, caption);
  // The range is set before the value, because setValue clamps to the current range, which for a
  // new QSpinBox is 0..99.
  box->setRange(low, high);
  box->setValue(value);
  box->setMaximumWidth(90);
  return box;
}

// A row of a size grid: the caption, the pixel box, its size in inches and in cm.
inline void AddSizeRow(QGridLayout* grid, int row, const QString& caption, QLineEdit* pixels,
                       QLabel* inch, QLabel* cm) {
  // The caption label takes the pixel box's parent widget, and the four widgets fill columns 0 to
  // 3 of the given row.
  grid->addWidget(new QLabel(caption, pixels->parentWidget()), row, 0);
  grid->addWidget(pixels, row, 1);
  grid->addWidget(inch, row, 2);
  grid->addWidget(cm, row, 3);
}

inline void ShowSwatch(QPushButton* swatch, const QColor& colour) {
  // Replaces the button's whole style sheet; colour.name() gives the #rrggbb form.
  swatch->setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
}

inline TCanvasColor QColorCanvas(const QColor& c) {
  // Packs red into bits 0-7, green into 8-15 and blue into 16-23, the layout LevelColour unpacks.
  // For example, QColor(255, 128, 0) gives 0x0080FF.
  return TCanvasColor(c.red()) | TCanvasColor(c.green()) << 8 | TCanvasColor(c.blue()) << 16;
}

}  // namespace tessaro::ui
