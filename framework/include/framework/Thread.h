#pragma once
// A thread of the program. Run starts Event_Run on a new thread. Only the update check uses one.
//
// Threads: Event_Run shares no changing state with the main thread. It hands its results over
// with PostToMainThread: a queued call that the main thread runs from its event loop, owning
// copies of what it needs. The framework owns every thread started: at quit it asks those still
// running to stop (a wait of HTTPSocket::Get on such a thread then ends within a fraction of a
// second) and joins them, before the application object goes.

#include <atomic>
#include <functional>
#include <memory>

namespace fw {

class Thread : public std::enable_shared_from_this<Thread> {
 public:
  virtual ~Thread() = default;
  // Starts the thread. The caller must hold the object in a shared_ptr; the framework keeps it
  // until the thread has been joined, so the caller may let go of it.
  void Run();
  virtual void Event_Run() {}
  bool isRunning() const { return running_; }

  // Any thread: runs `work` on the main thread from the event loop, later, and returns at once.
  // Work still waiting when the event loop ends is dropped. An error escaping `work` goes to the
  // application's Event_UnhandledException.
  static void PostToMainThread(std::function<void()> work);

  // On a thread started by Run: whether the framework has asked it to stop (at quit). False on
  // any other thread.
  static bool StopRequested();

 private:
  std::atomic<bool> running_ = false;
};

}  // namespace fw
