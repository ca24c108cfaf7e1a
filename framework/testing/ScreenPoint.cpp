/*
 * Maps a point of a control into global screen pixels through Qt.
 */
#include "framework/testing/ScreenPoint.h"

#include "framework/Control.h"
#include "framework/qt/Peers.h"

namespace fw::testing {

ScreenPoint screenPointOf(const Control& control, int x, int y) {
  QWidget* widget = control.peer().widget;
  // Without a widget, the origin (0, 0) comes back.
  if (!widget) return {};
  QPoint global = widget->mapToGlobal(QPoint(x, y));
  return {global.x(), global.y()};
}

}  // namespace fw::testing
