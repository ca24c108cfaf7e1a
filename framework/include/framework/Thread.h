#pragma once
// A thread of the program. Run starts Event_Run on a new thread; the object stays alive until
// Event_Run has returned, even when the caller lets go of it. Only the update check uses one.

#include <atomic>
#include <memory>

namespace fw {

class Thread : public std::enable_shared_from_this<Thread> {
public:
  virtual ~Thread() = default;
  // Starts the thread. The caller must hold the object in a shared_ptr.
  void Run();
  virtual void Event_Run() {}
  bool isRunning() const { return running_; }

private:
  std::atomic<bool> running_ = false;
};

}  // namespace fw
