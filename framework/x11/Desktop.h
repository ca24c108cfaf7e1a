#pragma once
// Private to the framework: what the X11 desktop around the program provides. Each call asks the
// X server afresh, since a compositor or window manager may start or stop at any time.

namespace fw::detail {

// A compositing manager owns _NET_WM_CM_S<screen>: only then does window opacity show what lies
// beneath a window. False when the toolkit does not run on X11.
bool compositorRunning();

// A window manager that draws title bars announces itself through _NET_SUPPORTING_WM_CHECK on
// the root window (naming a window that carries the same property). True when the toolkit does
// not run on X11: there is nothing for the program to draw then.
bool windowManagerRunning();

}  // namespace fw::detail
