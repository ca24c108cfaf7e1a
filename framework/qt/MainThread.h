#pragma once
// Private to the framework: running work on the main (GUI) thread.

#include <functional>

namespace fw::detail {

bool onMainThread();
// Runs `work` on the main thread: at once when called there, otherwise queued (not waited for).
void postToMainThread(std::function<void()> work);
// Runs `work` on the main thread once the current event is done, also when called there.
void queueToMainThread(std::function<void()> work);
// Runs `work` on the main thread and waits for it (at once when called there).
void runOnMainThread(const std::function<void()>& work);

}  // namespace fw::detail
