#pragma once
// What runs on a test's X server around the program: nothing (a bare server), or a window manager
// (openbox) with a compositing manager (picom), as on the desktops people use.

#include "tests/support/Process.h"
#include "tests/support/XServer.h"

#include <memory>
#include <ostream>
#include <string>

namespace testsupport {

enum class Desktop { Bare, OpenboxPicom };

// "Bare" or "OpenboxPicom": for parameterised test names.
std::string desktopName(Desktop desktop);
std::ostream& operator<<(std::ostream& out, Desktop desktop);

// The desktop's window manager and compositor on `server`, started ready and ended with the object.
// Ready means: the window manager has announced itself through _NET_SUPPORTING_WM_CHECK (it then
// redirects the mapping of every new window) and has taken a new window into its care, and the
// compositor owns _NET_WM_CM_S0.
class DesktopServices {
 public:
  DesktopServices(const XServer& server, Desktop desktop);
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

 private:
  std::unique_ptr<Process> compositor_;
  std::unique_ptr<Process> windowManager_;
};

// Moves a top-level window as its user does, so that what holds it on the screen (its frame under a
// window manager) comes to (left, top): drags its title bar with the pointer where a window manager
// draws one, else (a bare server has no title bars) has another client move it. Answers whether it
// arrived there.
bool moveAsTheUser(const XServer& server, const std::string& window, int left, int top);

}  // namespace testsupport
