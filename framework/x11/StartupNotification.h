#pragma once
// Private to the framework: start-up notification as freedesktop.org describes it. A launcher that
// shows the program as starting (a busy pointer, a task bar entry) hands it an id in the
// environment variable DESKTOP_STARTUP_ID, and the program says "remove" for that id on the root
// window once its start-up has finished.

#include <string>

namespace fw::detail {

// Takes the launcher's id out of the environment, empty when there is none. Called before the
// toolkit starts: the toolkit would otherwise announce the end of start-up as soon as it shows a
// first window (the settings window of a first launch, a message box), and programs started from
// here would inherit an id that is not theirs.
std::string takeStartupId();

// Tells the launcher that start-up has finished: the "remove" message for `id`, sent to the root
// window of the toolkit's X display. Nothing for an empty id or without an X display.
void announceStartupFinished(const std::string& id);

}  // namespace fw::detail
