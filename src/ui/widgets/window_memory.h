// Windows that come back where they were left: a window's place (its client rectangle
// and whether it was maximised) is written to the user settings, under its objectName,
// each time it is hidden (closing hides it) and read back each time it is shown. A
// place no current screen shows is not restored (RestoredWindowRect).
#pragma once

class QWidget;

namespace tessaro::ui {

// Starts remembering window's place. With nothing remembered yet (a first start) the
// window keeps its own size, grown to suit the screen when growToScreen (and then
// centred on it), and in every case cut to the screen's available area.
void RememberWindowPlace(QWidget& window, bool growToScreen = false);

}  // namespace tessaro::ui
