#pragma once
// Private to the framework: the toolkit's own X11 connection and small X11 services.

#include <string>

typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;
class QWidget;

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

// Sets a UTF-8 text property on the widget's X window (creating the window when needed). Tests
// read a message box's text this way ("_SCREENREEL_MESSAGE", with xprop).
void setWindowTextProperty(QWidget* widget, const char* property, const std::string& text);

}  // namespace fw::detail
