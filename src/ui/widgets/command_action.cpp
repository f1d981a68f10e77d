/*
 * Creates a named QAction owned by owner. When themeIcon is given, the icon comes from the desktop
 * theme, or else from the style's fallbackIcon; with a null themeIcon no icon is set.
 */
#include "ui/widgets/command_action.h"

#include <QAction>
#include <QApplication>
#include <QIcon>

namespace tessaro::ui {

QAction* NewCommandAction(QObject* owner, const char* name, const QString& text,
                          const char* themeIcon, QStyle::StandardPixmap fallbackIcon) {
  auto* action = new QAction(text, owner);
  action->setObjectName(name);
  if (themeIcon)
    action->setIcon(QIcon::fromTheme(themeIcon, QApplication::style()->standardIcon(fallbackIcon)));
  return action;
}

}  // namespace tessaro::ui
