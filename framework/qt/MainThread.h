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

// Queues `work` that another thread hands over: nobody waits for it. While it runs on the main
// thread, inHandedOverWork() holds, so that a message box it asks for comes up as one asked for by
// that thread would (MessageBoxes.h).
void handOverToMainThread(std::function<void()> work);
// Whether the main thread runs handed-over work now, outside any modal wait that work began.
bool inHandedOverWork();
// While it lives, the main thread's events count as its own again: a modal wait inside
// handed-over work runs every other event of the program.
class OwnWork {
 public:
  OwnWork();
  ~OwnWork();
  OwnWork(const OwnWork&) = delete;
  OwnWork& operator=(const OwnWork&) = delete;

 private:
  int saved_;
};

// Main thread, at quit: asks every thread started by fw::Thread to stop and joins it.
void endThreads();

}  // namespace fw::detail
