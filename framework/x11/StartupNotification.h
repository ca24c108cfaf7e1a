#pragma once
// Private to the framework: start-up notification as freedesktop.org describes it. A launcher that
// shows the program as starting (a busy pointer, a task bar entry) hands it an id in the
// environment variable DESKTOP_STARTUP_ID, and the program says "remove" for that id on the root
// window once its start-up has finished.

#include <string>

namespace fw::detail {

// Takes the launcher's id out of the environment and keeps it for finishStartup(). Called before
// the toolkit starts: the toolkit would otherwise announce the end of start-up as soon as it shows
// a first window, and programs started from here would inherit an id that is not theirs.
void takeStartupId();

// Tells the launcher that start-up has finished: the "remove" message for the kept id, sent to the
// root window of the toolkit's X display. Called when the program has opened, and before a message
// box shows during the opening (the box waits for the user, and the launcher would otherwise go on
// showing the program as starting). Only the first call sends; nothing without an id or a display.
void finishStartup();

}  // namespace fw::detail
