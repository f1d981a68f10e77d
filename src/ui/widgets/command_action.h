// A command of the windows as a QAction: its objectName the machine name, its icon the
// desktop theme's where there is one, else the style's own.
#pragma once

#include <QString>
#include <QStyle>

class QAction;
class QObject;

namespace tessaro::ui {

// themeIcon null: an action without an icon (a menu item).
QAction* NewCommandAction(QObject* owner, const char* name, const QString& text,
                          const char* themeIcon = nullptr,
                          QStyle::StandardPixmap fallbackIcon = QStyle::SP_CustomBase);

}  // namespace tessaro::ui
