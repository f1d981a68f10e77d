// What the window tests share: scripted answers to every dialog, a desktop built over
// an install folder of the test's own, and waiting for the render monitor's jobs.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap32.h"
#include "ui/desktop/desktop.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/scripted_dialogs.h"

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

// A library of the install folder listing pictures by full path (PathType 0), with a
// coltype line when coltype is not -1.
void WriteLibrary(const std::filesystem::path& appDir, const std::string& name,
                  const std::vector<std::string>& pictures, int photoCount, int coltype = -1);

// The view's pixels as shown (a grab of dd1).
QImage GrabView(ui::TDesktop& desktop);

// bitmap's pixel (x, y) as an opaque QColor, for comparing with grabs.
QRgb Rgb(const TBitmap32& bitmap, int x, int y);

}  // namespace tessaro::ui_testing
