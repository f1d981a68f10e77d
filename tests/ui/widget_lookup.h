// What every window test uses, with or without the whole program: finding a control by
// its objectName, and QStrings printed as text in failures.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <ostream>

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

}  // namespace tessaro::ui_testing
