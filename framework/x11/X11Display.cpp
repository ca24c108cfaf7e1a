#include "framework/x11/X11Display.h"

#include "framework/qt/QuitState.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace fw::detail {

Display* toolkitDisplay() {
  // Once the connection is gone every request would end in the I/O error handler.
  if (displayLost()) return nullptr;
  auto* app = qGuiApp;
  if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

xcb_connection_t* toolkitConnection() {
  if (!toolkitDisplay()) return nullptr;
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

void flushToolkitRequests() {
  if (Display* display = toolkitDisplay()) XFlush(display);
}

}  // namespace fw::detail
