/*
 * Answers questions about windows on a test X server, each on a short-lived Xlib connection opened
 * by ask, which installs an error handler that swallows X errors and syncs before restoring the
 * previous one. A window that has vanished therefore yields no answer or false instead of ending
 * the process. Window ids arrive as strings; idOf parses them with base 0, so decimal and
 * 0x-prefixed hex both work. topLevelOf climbs to the root window's child, which framePlace and
 * stackedAbove use to reach a window manager's frame, while windowManagerReady and compositorReady
 * read the EWMH check property and the compositing selection.
 */
#include "tests/support/WindowInfo.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>
#include <vector>

namespace testsupport {
namespace {

// Returning 0 lets Xlib carry on after an error; Xlib's default handler would print it and exit
// the process.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Runs `question` on a connection of its own, with X errors (a window that is gone) ignored.
template <typename T>
std::optional<T> ask(const XServer& server, const std::function<std::optional<T>(Display*)>& question) {
  Display* display = XOpenDisplay(server.display().c_str());
  if (!display) return std::nullopt;
  auto previous = XSetErrorHandler(ignoreErrors);
  auto answer = question(display);
  // XSync makes the server report errors from the question's requests while ignoreErrors is still
  // installed; without it they could arrive after the previous handler is back.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return answer;
}

// The window that `window`'s WINDOW property names, or None.
::Window namedWindow(Display* display, ::Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  ::Window named = None;
  // Only one 32-bit item of type WINDOW counts; any other type, format or count, or a failed read
  // on a gone window, leaves named as None.
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                         &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data) {
    // Xlib delivers format-32 items as longs, so the id is read as an unsigned long.
    named = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return named;
}

::Window idOf(const std::string& window) { return static_cast<::Window>(std::stoul(window, nullptr, 0)); }

// A window that cannot be queried gives no place; otherwise width and height are its inside size,
// without the border.
std::optional<WindowPlace> placeOf(Display* display, ::Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  int left = 0, top = 0;
  ::Window child = None;
  // Translating the window's origin (0, 0) to root coordinates gives its global position even when
  // it sits inside a frame; if the call fails, left and top stay 0.
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
  return WindowPlace{left,
                     top,
                     attributes.width,
                     attributes.height,
                     attributes.map_state == IsViewable,
                     attributes.override_redirect == True};
}

// The root window's child that holds `window`, or None.
::Window topLevelOf(Display* display, ::Window window) {
  ::Window root = DefaultRootWindow(display);
  // Climbs one parent at a time until the parent is the root. For example, a client inside frame F
  // under the root returns F, and a client mapped straight on the root returns itself.
  while (window != None) {
    ::Window rootReturn = None, parent = None, *children = nullptr;
    unsigned count = 0;
    // A failed query, such as for a window that is gone, ends the climb with None.
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return None;
    if (children) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
  return None;
}

}  // namespace

std::optional<WindowPlace> windowPlace(const XServer& server, const std::string& window) {
  return ask<WindowPlace>(server, [&](Display* display) { return placeOf(display, idOf(window)); });
}

std::optional<WindowPlace> framePlace(const XServer& server, const std::string& window) {
  return ask<WindowPlace>(server, [&](Display* display) -> std::optional<WindowPlace> {
    ::Window frame = topLevelOf(display, idOf(window));
    // A window with no top-level (gone, or a failed tree query) gives no answer rather than a
    // place.
    if (frame == None) return std::nullopt;
    return placeOf(display, frame);
  });
}

std::optional<unsigned long> cardinalProperty(const XServer& server, const std::string& window,
                                              const std::string& name) {
  return ask<unsigned long>(server, [&](Display* display) -> std::optional<unsigned long> {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    // XInternAtom with False creates the atom when it is unknown, so an unknown name just finds no
    // property and the answer is empty.
    if (XGetWindowProperty(display, idOf(window), XInternAtom(display, name.c_str(), False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &remaining, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1 && data) {
      // Xlib hands 32-bit items over as longs, sign-extended.
      value = *reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFFul;
    }
    if (data) XFree(data);
    return value;
  });
}

bool stackedAbove(const XServer& server, const std::string& upper, const std::string& lower) {
  auto answer = ask<bool>(server, [&](Display* display) -> std::optional<bool> {
    ::Window upperFrame = topLevelOf(display, idOf(upper)), lowerFrame = topLevelOf(display, idOf(lower));
    ::Window rootReturn = None, parent = None, *children = nullptr;
    unsigned count = 0;
    // A failed query of the root's children answers false, so value_or below applies only when no
    // connection opens.
    if (!XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children, &count)) return false;
    // Bottom-most first.
    std::vector<::Window> stack(children, children + count);
    if (children) XFree(children);
    int upperIndex = -1, lowerIndex = -1;
    // Indices follow XQueryTree's bottom-to-top order, so a larger index means higher. For
    // example, with stack [a, b, c], upper in c and lower in a gives 2 > 0, so true. A window not
    // among the root's children keeps index -1 and makes the answer false.
    for (int i = 0; i < static_cast<int>(stack.size()); ++i) {
      if (stack[i] == upperFrame) upperIndex = i;
      if (stack[i] == lowerFrame) lowerIndex = i;
    }
    return upperIndex >= 0 && lowerIndex >= 0 && upperIndex > lowerIndex;
  });
  return answer.value_or(false);
}

bool windowManagerReady(const XServer& server) {
  auto ready = ask<bool>(server, [](Display* display) -> std::optional<bool> {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    ::Window child = namedWindow(display, DefaultRootWindow(display), check);
    // The root names a check window that must name itself through the same property. A property
    // left behind by a manager that has exited fails the second read, because that window is gone.
    return child != None && namedWindow(display, child, check) == child;
  });
  return ready.value_or(false);
}

bool compositorReady(const XServer& server) {
  auto ready = ask<bool>(server, [](Display* display) -> std::optional<bool> {
    // Any owner of screen 0's compositing manager selection counts as ready.
    return XGetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False)) != None;
  });
  return ready.value_or(false);
}

}  // namespace testsupport
