#pragma once
// Waiting for a condition in an in-process test while the toolkit runs its events (X11 input,
// timers, queued calls) on this, the main thread.

#include "framework/Dispatch.h"
#include "tests/support/Process.h"

namespace testsupport {

template <typename F>
bool waitProcessingEvents(F condition, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  return waitUntil(
      [&] {
        fw::RuntimeBackgroundTask();
        return condition();
      },
      limit);
}

// Runs a command to its end (no shell) while the toolkit runs its events, as it does while a person
// clicks or types; answers whether the command ended within `limit`.
inline bool runProcessingEvents(const std::vector<std::string>& argv,
                                const std::map<std::string, std::string>& environment,
                                std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  Process command(argv, environment);
  return waitProcessingEvents([&] { return !command.running(); }, limit);
}

}  // namespace testsupport
