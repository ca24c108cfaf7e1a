#pragma once
// Waiting for a condition in an in-process test while the toolkit runs its events (X11 input,
// timers, queued calls) on this, the main thread.

#include "framework/Dispatch.h"
#include "tests/support/Process.h"

namespace testsupport {

template <typename F>
bool waitProcessingEvents(F condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  return waitUntil(
      [&] {
        fw::RuntimeBackgroundTask();
        return condition();
      },
      limit);
}

}  // namespace testsupport
