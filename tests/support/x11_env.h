#pragma once
// The X server of an x11_tests process (started by its main before any test runs).

#include "tests/support/EventWait.h"
#include "tests/support/XServer.h"

namespace testsupport {
extern XServer* gXServer;
inline XServer& xserver() { return *gXServer; }

// xdotool with these arguments against that server, run while the toolkit handles its events, as
// it does while a person clicks or types; answers whether it ended.
inline bool xdotoolProcessingEvents(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  return runProcessingEvents(arguments, {{"DISPLAY", xserver().display()}});
}
}  // namespace testsupport
