#pragma once
// Private to the framework: timers fired without the event loop, for when none can run.

namespace fw::detail {

// Fires the armed single-shot timer that is due first, at once; answers false when none is armed.
bool fireNextSingleShotTimer();

}  // namespace fw::detail
