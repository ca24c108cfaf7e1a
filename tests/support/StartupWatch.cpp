/*
 * Keeps its own Xlib connection listening on the root window and turns what arrives into an
 * ordered log. The log holds window creations, new property values (which serve as marks) and
 * start-up messages joined from client-message chunks. Every query first drains pending events
 * through read(), so the log grows only while the watch is asked. mark() writes a property and
 * waits for its echo, which fences everything the server did before it.
 */
#include "tests/support/StartupWatch.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

StartupWatch::StartupWatch(const XServer& server) {
  static int count = 0;
  // The process id and a per-process counter make each watch's id distinct, so removes sent for
  // other watches' ids are not counted.
  id_ = "screenreel-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + "_TIME0";
  display_ = XOpenDisplay(server.display().c_str());
  if (!display_) throw std::runtime_error("cannot reach " + server.display());
  // Start-up messages come as client messages to listeners of property changes on the root window.
  XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask | SubstructureNotifyMask);
  // XSync makes the selection take effect before the constructor returns, so nothing sent
  // afterwards is missed.
  XSync(display_, False);
}

StartupWatch::~StartupWatch() { XCloseDisplay(display_); }

void StartupWatch::read() {
  const Atom begin = XInternAtom(display_, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(display_, "_NET_STARTUP_INFO", False);
  // XPending does not block, so read() takes only what has already arrived.
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == CreateNotify) {
      events_.push_back({Event::Created, event.xcreatewindow.window, {}});
    } else if (event.type == PropertyNotify && event.xproperty.state == PropertyNewValue) {
      char* name = XGetAtomName(display_, event.xproperty.atom);
      events_.push_back({Event::Mark, 0, name ? name : ""});
      if (name) XFree(name);
    } else if (event.type == ClientMessage && event.xclient.format == 8 &&
               (event.xclient.message_type == begin || event.xclient.message_type == more)) {
      // Chunks are joined per sending window, and a BEGIN chunk starts afresh. A message ends at
      // its first NUL byte; text without a NUL so far stays in partial_ for the next chunk.
      auto& text = partial_[event.xclient.window];
      if (event.xclient.message_type == begin) text.clear();
      for (char c : event.xclient.data.b) {
        if (c == '\0') {
          events_.push_back({Event::Message, event.xclient.window, text});
          partial_.erase(event.xclient.window);
          break;
        }
        text += c;
      }
    }
  }
}

const std::vector<StartupWatch::Event>& StartupWatch::events() {
  read();
  return events_;
}

// Answers the first matching position.
int StartupWatch::indexOf(Event::Kind kind, const std::string& text) {
  read();
  for (size_t i = 0; i < events_.size(); ++i) {
    if (events_[i].kind == kind && events_[i].text == text) return static_cast<int>(i);
  }
  return -1;
}

int StartupWatch::finishedAt() { return indexOf(Event::Message, "remove: ID=" + id_); }

int StartupWatch::markedAt(const std::string& name) { return indexOf(Event::Mark, name); }

int StartupWatch::finishedCount() {
  read();
  int count = 0;
  // Counts every remove for this id, so a repeated message shows as more than 1.
  for (const auto& event : events_) count += event.kind == Event::Message && event.text == "remove: ID=" + id_;
  return count;
}

bool StartupWatch::waitUntilFinished(std::chrono::milliseconds limit) {
  return waitUntil([&] { return finishedAt() >= 0; }, limit);
}

void StartupWatch::mark(const std::string& name) {
  Atom property = XInternAtom(display_, name.c_str(), False);
  unsigned char value = 1;
  XChangeProperty(display_, DefaultRootWindow(display_), property, property, 8, PropModeReplace, &value, 1);
  // XFlush sends the request at once. The wait then reads events until this property's
  // notification is logged, and throws after 60 s.
  XFlush(display_);
  if (!waitUntil([&] { return markedAt(name) >= 0; }, std::chrono::seconds(60)))
    throw std::runtime_error("the mark " + name + " never showed");
}

}  // namespace testsupport
