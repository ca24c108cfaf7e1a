#include "framework/Thread.h"

#include "framework/Dispatch.h"

#include <thread>

namespace fw {

void Thread::Run() {
  if (running_) return;
  running_ = true;
  auto self = shared_from_this();
  // Detached: the process may end while the thread still waits on the network.
  std::thread([self] {
    guarded([&] { self->Event_Run(); });
    self->running_ = false;
  }).detach();
}

}  // namespace fw
