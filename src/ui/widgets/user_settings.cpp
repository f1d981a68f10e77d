/*
 * Gives each folder kind its own key under "folders/" in the user settings. A stored path is
 * returned only while it is still a directory, and whatever a dialog returned is stored as a
 * folder.
 */
#include "ui/widgets/user_settings.h"

#include <QFileInfo>
#include <QSettings>

namespace tessaro::ui {

namespace {

QString FolderKey(TFolderKind kind) {
  switch (kind) {
    case TFolderKind::MainImage: return "folders/mainImage";
    case TFolderKind::Pictures: return "folders/pictures";
    case TFolderKind::PictureLists: return "folders/pictureLists";
    case TFolderKind::Projects: return "folders/projects";
    case TFolderKind::SavedPictures: return "folders/savedPictures";
    case TFolderKind::Curves: return "folders/curves";
    case TFolderKind::Maps: return "folders/maps";
    case TFolderKind::Exports: return "folders/exports";
  }
  // Reached only for a value outside the listed enumerators, since every case returns.
  return "folders/other";
}

}  // namespace

std::unique_ptr<QSettings> UserSettings() {
  // Each call opens a new QSettings object on the same organisation, application, scope and
  // format, so all of them share one store.
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Tessaro",
                                     "Tessaro");
}

QString LastFolder(TFolderKind kind, const QString& fallback) {
  const QString last = UserSettings()->value(FolderKey(kind)).toString();
  return !last.isEmpty() && QFileInfo(last).isDir() ? last : fallback;
}

void RememberFolder(TFolderKind kind, const QString& chosen) {
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  // A path that is not an existing directory is stored as its parent, e.g. "/a/b/c.png" becomes
  // "/a/b".
  UserSettings()->setValue(FolderKey(kind),
                           info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

}  // namespace tessaro::ui
