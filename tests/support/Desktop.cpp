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

DesktopServices::~DesktopServices() {
  // The compositor first: it gives the windows back to the server; then the window manager, which
  // hands its windows back to the root window as it ends.
  if (compositor_) compositor_->stop();
  if (windowManager_) windowManager_->stop();
}

}  // namespace testsupport
