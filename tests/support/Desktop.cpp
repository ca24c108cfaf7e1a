#include "tests/support/Desktop.h"

#include "tests/support/WindowInfo.h"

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

}  // namespace

std::string desktopName(Desktop desktop) { return desktop == Desktop::Bare ? "Bare" : "OpenboxPicom"; }

std::ostream& operator<<(std::ostream& out, Desktop desktop) { return out << desktopName(desktop); }

DesktopServices::DesktopServices(const XServer& server, Desktop desktop) {
  if (desktop == Desktop::Bare) return;
  windowManager_ = startReady(server, {"openbox", "--sm-disable"}, [&] { return windowManagerReady(server); });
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
