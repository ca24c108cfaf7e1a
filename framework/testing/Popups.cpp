#include "framework/testing/Popups.h"

#include <QApplication>
#include <QMenu>
#include <QToolTip>

namespace fw::testing {

std::string shownToolTip() { return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string(); }

bool popupMenuShown() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }

}  // namespace fw::testing
