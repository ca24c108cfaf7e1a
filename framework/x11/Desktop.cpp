#include "framework/x11/Desktop.h"

#include "framework/x11/X11Display.h"
#include "framework/x11/XErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace fw::detail {
namespace {

// The window named by `window`'s property `property` (of type WINDOW), or None. A window that has
// gone meanwhile answers None instead of ending the program through Xlib's default error handler.
::Window windowProperty(Display* display, ::Window window, Atom property) {
  XErrorTrap trap;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  ::Window named = None;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                         &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data) {
    named = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  XSync(display, False);
  return named;
}

}  // namespace

bool compositorRunning() {
  Display* display = toolkitDisplay();
  if (!display) return false;
  std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
}

bool windowManagerRunning() {
  Display* display = toolkitDisplay();
  if (!display) return true;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  ::Window child = windowProperty(display, DefaultRootWindow(display), check);
  // A manager that died leaves the root's property behind; its check window went with it.
  return child != None && windowProperty(display, child, check) == child;
}

}  // namespace fw::detail
