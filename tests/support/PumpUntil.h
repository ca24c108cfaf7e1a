#pragma once
// Waiting in-process for something the toolkit does: the event loop runs while the condition is
// polled, so windows, menus and timers go on.

#include "framework/Dispatch.h"
#include "tests/support/Process.h"

#include <functional>

namespace testsupport {

inline bool pumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  return waitUntil(
      [&] {
        fw::RuntimeBackgroundTask();
        return condition();
      },
      limit);
}

}  // namespace testsupport
