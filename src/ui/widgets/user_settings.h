// What the desktop program remembers between runs (window places, the folder each kind
// of file dialog used last, the recent projects) lives in one QSettings file in the
// user's configuration folder: organisation and application "Tessaro", so
// $XDG_CONFIG_HOME/Tessaro/Tessaro.conf (~/.config/Tessaro/Tessaro.conf). Nothing of a
// project is kept there; a missing or unreadable file only means nothing is remembered.
// Tests point QSettings' user path at a folder of their own (QSettings::setPath).
#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace tessaro::ui {

std::unique_ptr<QSettings> UserSettings();

// The kinds of file a dialog asks for; each starts in the folder its kind used last.
enum class TFolderKind {
  MainImage,      // a panel's main image
  Pictures,       // own pictures and picture folders
  PictureLists,   // "Save FileList", "Load FileList"
  Projects,       // "Load", "Open Project": the folder holding the project folders
  SavedPictures,  // "Save .bmp", "Save Picture As"
  Curves,         // the curve editor's point files
  Maps,           // the priority and division map pictures
  Exports,        // "Export..."
};

// The folder the next dialog of kind starts in: the one used last when it still
// exists, else fallback.
QString LastFolder(TFolderKind kind, const QString& fallback);

// Remembers where chosen (what a dialog of kind answered: a file, then its folder, or a
// folder) lies; an empty answer (cancelled) changes nothing.
void RememberFolder(TFolderKind kind, const QString& chosen);

}  // namespace tessaro::ui
