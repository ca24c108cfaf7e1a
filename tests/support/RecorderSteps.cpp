/*
 * Builds on RecorderSession for the end-to-end tests. It spots the selection overlay by window
 * size and repeats the hot key until that overlay appears before dragging. It also reads a
 * settings file back into a map and finds the X server's process through its socket.
 */
#include "tests/support/RecorderSteps.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace testsupport {

using namespace std::chrono_literals;

bool overlayShown(RecorderSession& session) {
  // A window counts as the overlay when its geometry text contains the screen's size, such as
  // "1280x1024".
  const std::string size = std::to_string(session.x().width()) + "x" + std::to_string(session.x().height());
  for (const auto& window : session.visibleWindows()) {
    if (session.x().xdotool({"getwindowgeometry", window}).output.find(size) != std::string::npos) return true;
  }
  return false;
}

bool recordRegion(RecorderSession& session, int x1, int y1, int x2, int y2) {
  // Each round presses the key and waits up to 5 s for the overlay; rounds repeat until 90 s have
  // passed.
  bool opened = waitUntil(
      [&] {
        session.pressStartHotKey();
        return waitUntil([&] { return overlayShown(session); }, 5s);
      },
      90s);
  if (!opened) return false;
  session.drag(x1, y1, x2, y2);
  return waitUntil([&] { return !overlayShown(session); }, 20s);
}

std::map<std::string, std::string> settingsIn(const std::string& path) {
  std::map<std::string, std::string> values;
  std::istringstream lines(readFile(path));
  for (std::string line; std::getline(lines, line);) {
    // Splits at the first " = ", so a value may itself contain " = ". Lines without it are
    // skipped, and a repeated key keeps its last value.
    auto split = line.find(" = ");
    if (split != std::string::npos) values[line.substr(0, split)] = line.substr(split + 3);
  }
  return values;
}

int xServerPid(const std::string& display) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // `display` must be ":N": its first character is skipped, so ":5" gives /tmp/.X11-unix/X5.
  std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%s", display.c_str() + 1);
  ucred peer{};
  socklen_t length = sizeof peer;
  // SO_PEERCRED gives the credentials of the process at the other end; the answer is -1 when
  // socket, connect or getsockopt fails.
  bool known = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
  ::close(fd);
  return known ? peer.pid : -1;
}

}  // namespace testsupport
