// What the window tests share: scripted answers to every dialog, a desktop built over
// an install folder of the test's own, and waiting for the render monitor's jobs.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <QString>

#include <filesystem>
#include <ostream>
#include <memory>

#include "image/bitmap32.h"
#include "ui/desktop/desktop.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/scripted_dialogs.h"

// Failures print QStrings as text, not as bytes (found by argument lookup in Qt's
// namespace, the global one).
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace tessaro::ui_testing {

// The control called name inside window; a missing one fails the test.
template <class T>
T* Find(QWidget& window, const char* name) {
  T* found = window.findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name;
  return found;
}

using ui::TScriptedDialogs;

using ui::WaitForJobs;

// The view's pixels as shown (a grab of dd1).
QImage GrabView(ui::TDesktop& desktop);

// bitmap's pixel (x, y) as an opaque QColor, for comparing with grabs.
QRgb Rgb(const TBitmap32& bitmap, int x, int y);

}  // namespace tessaro::ui_testing
