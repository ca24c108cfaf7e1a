#include "framework/qt/Toolkit.h"

#include "framework/qt/WindowMarks.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace fw::detail {

bool Toolkit::notify(QObject* receiver, QEvent* event) {
  QWidget* popup = activePopupWidget();
  if (event->type() == QEvent::ApplicationDeactivate && popup && popup->property(kStatusMenuProperty).toBool()) {
    // Delivered as any other event is, without the closing of the popups that QApplication adds.
    return QGuiApplication::notify(receiver, event);
  }
  return QApplication::notify(receiver, event);
}

}  // namespace fw::detail
