#include "framework/x11/StartupNotification.h"

#include "framework/x11/X11Display.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace fw::detail {
namespace {

// A value with a blank, a quote or a backslash goes in quotes, the last two escaped.
std::string quoted(const std::string& value) {
  if (value.find_first_of(" \"\\") == std::string::npos) return value;
  std::string text = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

std::string& keptId() {
  static std::string id;
  return id;
}

}  // namespace

void takeStartupId() {
  const char* id = std::getenv("DESKTOP_STARTUP_ID");
  keptId() = id ? id : "";
  ::unsetenv("DESKTOP_STARTUP_ID");
}

void finishStartup() {
  Display* display = toolkitDisplay();
  if (keptId().empty() || !display) return;
  const std::string id = std::exchange(keptId(), std::string());
  // The message, with its closing nul, goes in chunks of 20 bytes: the first as
  // _NET_STARTUP_INFO_BEGIN, the rest as _NET_STARTUP_INFO, all naming one window of the sender's
  // so that a listener can put them together again.
  const std::string message = "remove: ID=" + quoted(id);
  const size_t length = message.size() + 1;
  ::Window root = DefaultRootWindow(display);
  ::Window sender = XCreateSimpleWindow(display, root, -100, -100, 1, 1, 0, 0, 0);
  Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  for (size_t at = 0; at < length; at += 20) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = sender;
    event.xclient.message_type = at == 0 ? begin : more;
    event.xclient.format = 8;
    std::memcpy(event.xclient.data.b, message.c_str() + at, std::min<size_t>(20, length - at));
    XSendEvent(display, root, False, PropertyChangeMask, &event);
  }
  XDestroyWindow(display, sender);
  XFlush(display);
}

}  // namespace fw::detail
