/*
 * Reads the live state of Qt's tooltip, the active popup menu and the application's activity
 * straight from the toolkit.
 */
#include "framework/testing/Popups.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QToolTip>

namespace fw::testing {

std::string shownToolTip() { return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string(); }

bool popupMenuShown() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }

std::string highlightedMenuEntry() {
  // Only a QMenu counts; any other active popup gives an empty title as well.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu || !menu->activeAction()) return {};
  // The keys shown beside a title follow it after a tab.
  return menu->activeAction()->text().section(QLatin1Char('\t'), 0, 0).toStdString();
}

bool applicationActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

}  // namespace fw::testing
