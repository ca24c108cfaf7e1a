/*
 * Opens a separate X connection, makes a 1 by 1 root child window, makes it owner of the screen's
 * compositing-manager selection, and syncs so the server has handled this before construction
 * ends; destruction closes the connection.
 */
#include "tests/support/CompositorStandIn.h"

#include <X11/Xlib.h>

#include <stdexcept>
#include <string>

namespace testsupport {

CompositorStandIn::CompositorStandIn(const XServer& server) : display_(XOpenDisplay(server.display().c_str())) {
  if (!display_) throw std::runtime_error("cannot reach the X server " + server.display());
  ::Window owner = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display_));
  XSetSelectionOwner(display_, XInternAtom(display_, selection.c_str(), False), owner, CurrentTime);
  XSync(display_, False);
}

CompositorStandIn::~CompositorStandIn() { XCloseDisplay(display_); }

}  // namespace testsupport
