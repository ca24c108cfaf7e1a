#pragma once
// What the X server says of a window: where it is, whether it is mapped, and how the top-level
// windows are stacked; and whether a window manager and a compositor run. Windows are named by their ids as xdotool
// prints them (decimal) or in hex.

#include "tests/support/XServer.h"

#include <optional>
#include <string>

namespace testsupport {

struct WindowPlace {
  int left = 0, top = 0;  // global screen pixels of the window's own top-left corner
  int width = 0, height = 0;
  bool viewable = false;
  bool overrideRedirect = false;
};

// The window's place and state, without any frame a window manager put around it.
std::optional<WindowPlace> windowPlace(const XServer& server, const std::string& window);
// The place of what holds the window on the screen: the window manager's frame around it, or the
// window itself where there is none.
std::optional<WindowPlace> framePlace(const XServer& server, const std::string& window);

// The first value of the window's CARDINAL property `name`, or nothing when it has none.
std::optional<unsigned long> cardinalProperty(const XServer& server, const std::string& window,
                                              const std::string& name);

// Whether `upper` is stacked above `lower` on the screen: compares the root window's children that
// hold them (their frames, under a window manager).
bool stackedAbove(const XServer& server, const std::string& upper, const std::string& lower);

// Whether a window manager announces itself on `server` (its check window names itself).
bool windowManagerReady(const XServer& server);
// Whether a compositing manager owns the screen's _NET_WM_CM_S0 selection.
bool compositorReady(const XServer& server);

}  // namespace testsupport
