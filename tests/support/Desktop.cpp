#include "tests/support/Desktop.h"

#include "tests/support/WindowInfo.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>
#include <stdexcept>

namespace testsupport {
namespace {

using namespace std::chrono_literals;

// Starts `argv` on `server` and waits until `ready`; throws when it ends or times out first.
std::unique_ptr<Process> startReady(const XServer& server, std::vector<std::string> argv,
                                    const std::function<bool()>& ready) {
  const std::string name = argv.front();
  auto process =
      std::make_unique<Process>(std::move(argv), std::map<std::string, std::string>{{"DISPLAY", server.display()}});
  bool up = waitUntil([&] { return ready() || !process->running(); }, 30s) && process->running();
  if (!up) throw std::runtime_error(name + " did not become ready");
  return process;
}

// Whether the window manager takes a new window into its care (gives it WM_STATE) within `limit`.
// Openbox announces itself before it has finished starting, and what reaches it meanwhile (a map
// request) can be left in its own event queue, unhandled until some later event wakes it: a window
// mapped then stays unmapped (30 s and more on a loaded machine, until the test's next key press),
// and a window mapped right after the announcement is never managed without a wake. While the probe
// window is not managed, a property change on the root window (which the window manager listens to)
// wakes it, as a user's next input would.
bool managesNewWindows(const XServer& server, std::chrono::milliseconds limit) {
  Display* display = XOpenDisplay(server.display().c_str());
  if (!display) return false;
  const ::Window root = DefaultRootWindow(display);
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  const Atom wake = XInternAtom(display, "_SCREENREEL_TEST_WAKE", False);
  ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  XMapWindow(display, probe);
  XSync(display, False);
  long wakes = 0;
  auto managed = [&] {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, probe, wmState, 0, 2, False, wmState, &type, &format, &count, &remaining, &data);
    if (data) XFree(data);
    if (type == wmState) return true;
    ++wakes;
    XChangeProperty(display, root, wake, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&wakes), 1);
    XSync(display, False);
    return false;
  };
  const bool ready = waitUntil(managed, limit);
  XDestroyWindow(display, probe);
  XDeleteProperty(display, root, wake);
  XSync(display, False);
  XCloseDisplay(display);
  return ready;
}

}  // namespace

std::string desktopName(Desktop desktop) { return desktop == Desktop::Bare ? "Bare" : "OpenboxPicom"; }

std::ostream& operator<<(std::ostream& out, Desktop desktop) { return out << desktopName(desktop); }

DesktopServices::DesktopServices(const XServer& server, Desktop desktop) {
  if (desktop == Desktop::Bare) return;
  windowManager_ = startReady(server, {"openbox", "--sm-disable"}, [&] { return windowManagerReady(server); });
  if (!managesNewWindows(server, 30s)) throw std::runtime_error("openbox did not manage a new window");
  // No configuration file of the machine's: the compositor's defaults (no shadows, no fading).
  compositor_ = startReady(server, {"picom", "--backend", "xrender", "--config", "/dev/null"},
                           [&] { return compositorReady(server); });
}

bool moveAsTheUser(const XServer& server, const std::string& window, int left, int top) {
  auto arrived = [&] {
    auto frame = framePlace(server, window);
    return frame && frame->left == left && frame->top == top;
  };
  if (!windowManagerReady(server)) {
    server.xdotool({"windowmove", "--sync", window, std::to_string(left), std::to_string(top)});
    return waitUntil(arrived, 30s);
  }
  auto frame = framePlace(server, window);
  auto client = windowPlace(server, window);
  if (!frame || !client || client->top <= frame->top) return false;
  // The middle of the title bar, above the window's own top edge.
  const int x = frame->left + frame->width / 2, y = (frame->top + client->top) / 2;
  const int dx = left - frame->left, dy = top - frame->top;
  server.xdotool({"mousemove", std::to_string(x), std::to_string(y)});
  server.xdotool({"mousedown", "1"});
  const int steps = 5;
  for (int i = 1; i <= steps; ++i)
    server.xdotool({"mousemove", std::to_string(x + dx * i / steps), std::to_string(y + dy * i / steps)});
  server.xdotool({"mouseup", "1"});
  return waitUntil(arrived, 30s);
}

DesktopServices::~DesktopServices() {
  // The compositor first: it gives the windows back to the server; then the window manager, which
  // hands its windows back to the root window as it ends.
  if (compositor_) compositor_->stop();
  if (windowManager_) windowManager_->stop();
}

}  // namespace testsupport
