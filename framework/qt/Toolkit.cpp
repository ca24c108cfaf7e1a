#include "framework/qt/Toolkit.h"

#include "framework/qt/WindowMarks.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace fw::detail {

bool Toolkit::notify(QObject* receiver, QEvent* event) {
  if (event->type() == QEvent::ApplicationDeactivate) {
    QWidget* popup = activePopupWidget();
    // Delivered as any other event is, without the closing of the popups that QApplication adds.
    if (popup && popup->property(kStatusMenuProperty).toBool()) return QGuiApplication::notify(receiver, event);
  }
  return QApplication::notify(receiver, event);
}

}  // namespace fw::detail
