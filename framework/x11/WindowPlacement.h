#pragma once
// Private to the framework: how a top-level window of the program came to its place, told by the
// X events of its window.
//
// A window manager places a window as it takes it into its care at each showing: it reparents the
// window into a frame, reports the place (a sent ConfigureNotify) and then maps the frame, so that
// the window becomes visible (its first Expose). The window itself may be mapped inside the frame
// before the place is reported; so the window counts as shown from its first Expose after being
// mapped. A change of place reported while the window is shown comes from outside its showing:
// the user dragging its title bar or moving it by keyboard, another program, or the program itself.

#include <functional>

namespace fw::detail {

// Starts following the X events of the program's windows (once; the toolkit must run).
void followWindowPlacements();

// Whether the X window `window` was reported at a new place while it was shown since the last
// call; forgets it.
bool takeMoveWhileShown(unsigned long window);

// Runs `action` from the event loop once the X window `window` is next shown: placed by the window
// manager, if one runs.
void whenShown(unsigned long window, std::function<void()> action);

// Where what holds the X window `window` on the screen stands (its frame under a reparenting window
// manager, else the window itself), in root-window pixels; false when the server does not say.
bool framePosition(unsigned long window, int& left, int& top);

// Whether the X window `window` asks its window manager for static gravity: a place it asks for is
// then that of the window itself, not of its frame.
bool hasStaticGravity(unsigned long window);

}  // namespace fw::detail
