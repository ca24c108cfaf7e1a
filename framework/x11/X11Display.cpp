#include "framework/x11/X11Display.h"

#include "framework/qt/QuitState.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xatom.h>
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

void setWindowTextProperty(QWidget* widget, const char* property, const std::string& text) {
  Display* display = toolkitDisplay();
  if (!display || !widget) return;
  auto window = static_cast<Window>(widget->winId());
  Atom name = XInternAtom(display, property, False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, name, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  XFlush(display);
}

}  // namespace fw::detail
