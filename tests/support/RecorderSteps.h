#pragma once
// Steps that several end-to-end tests take with the real program: starting a recording with real
// input, reading the settings file it left, finding the X server's process.

#include "tests/support/Recorder.h"

#include <map>
#include <string>

namespace testsupport {

// Whether the program shows its full-screen selection overlay.
bool overlayShown(RecorderSession& session);

// Opens the selection with the start hot key and drags from (x1, y1) to (x2, y2); answers whether
// the overlay came and went, that is whether the recording runs. The key is pressed again while no
// overlay shows: a press before the program has grabbed the key goes elsewhere, and one while the
// selection is open is ignored.
bool recordRegion(RecorderSession& session, int x1, int y1, int x2, int y2);

// The "KEY = value" lines of a settings file, by key.
std::map<std::string, std::string> settingsIn(const std::string& path);

// The process id of the X server of `display` (":N"): the peer of a connection to its socket.
int xServerPid(const std::string& display);

}  // namespace testsupport
