#pragma once
// Private to the framework: the toolkit's own X11 connection and small X11 services.

typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;

namespace fw::detail {

// The toolkit's Xlib display, or null when the toolkit does not run on X11.
Display* toolkitDisplay();
// The same connection seen through XCB, or null. Its checked requests hand their error back to
// the caller, with no process-wide Xlib error handler to swap in and out.
xcb_connection_t* toolkitConnection();

// Sends what the toolkit has queued for the X server. The toolkit sends its requests when it
// handles X events; a change made from a timer (an opacity, a raise) would otherwise wait for the
// next event to arrive, which on a quiet desktop may never come.
void flushToolkitRequests();

}  // namespace fw::detail
