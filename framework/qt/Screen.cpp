/*
 * Answers the program's questions about the displays: how many there are and, for a number, that
 * display's rectangle in the program's global pixels. Number 0 is always the primary display.
 * Rectangles pass through fromToolkit, so they count from the primary display's top-left corner.
 */
#include "framework/Screen.h"

#include "framework/Errors.h"
#include "framework/qt/ScreenFrame.h"

#include <QGuiApplication>
#include <QScreen>

namespace fw {

namespace detail {

// Without an application object or a primary screen this gives 0, 0, so the conversions then leave
// positions unchanged.
QPoint mainScreenOrigin() {
  QScreen* main = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  return main ? main->geometry().topLeft() : QPoint(0, 0);
}

}  // namespace detail

ScreenInfo Screen(int index) {
  auto screens = QGuiApplication::screens();
  if (index < 0 || index >= screens.size())
    throw NilObjectException("There is no screen " + std::to_string(index) + ".");
  // Screen 0 is the main screen: the primary one.
  QScreen* screen = index == 0 ? QGuiApplication::primaryScreen() : screens.at(index);
  // The primary screen and the one listed first trade places: with screens [A, B] and B primary,
  // index 0 gives B and index 1 gives A.
  if (index > 0 && screens.at(index) == QGuiApplication::primaryScreen()) screen = screens.at(0);
  // In program pixels screen 0 always starts at 0, 0.
  QRect geometry = detail::fromToolkit(screen->geometry());
  return ScreenInfo{geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

int centredOrigin(int screenExtent, int windowExtent) {
  // C++ integer division truncates toward zero: -101 / 2 is -50.
  return (screenExtent - windowExtent) / 2;
}

int ScreenCount() { return static_cast<int>(QGuiApplication::screens().size()); }

}  // namespace fw
