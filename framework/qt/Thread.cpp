#include "framework/Thread.h"

#include "framework/Dispatch.h"
#include "framework/qt/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

namespace fw {
namespace {

// The stop request of the thread that runs the caller; null on threads not started by Run.
thread_local const std::atomic<bool>* tStopRequest = nullptr;

// Every thread started by Run, until it has been joined.
class Owner {
 public:
  static Owner& instance() {
    static Owner owner;
    return owner;
  }
  // A process that never ran the application (a test) ends its threads here, at exit.
  ~Owner() { endAll(); }

  void start(const std::shared_ptr<Thread>& thread, const std::function<void()>& body) {
    joinFinished();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    started_.push_back({thread, stop, std::thread([stop, body] {
                          tStopRequest = stop.get();
                          body();
                        })});
  }

  void endAll() {
    std::vector<Started> started;
    {
      std::lock_guard lock(mutex_);
      started.swap(started_);
    }
    for (auto& entry : started) *entry.stop = true;
    for (auto& entry : started) entry.handle.join();
  }

 private:
  struct Started {
    std::shared_ptr<Thread> thread;  // kept alive until joined
    std::shared_ptr<std::atomic<bool>> stop;
    std::thread handle;
  };

  // Threads whose Event_Run has returned end at once: joining them costs nothing.
  void joinFinished() {
    std::vector<Started> finished;
    {
      std::lock_guard lock(mutex_);
      for (auto it = started_.begin(); it != started_.end();) {
        if (it->thread->isRunning()) {
          ++it;
        } else {
          finished.push_back(std::move(*it));
          it = started_.erase(it);
        }
      }
    }
    for (auto& entry : finished) entry.handle.join();
  }

  std::mutex mutex_;
  std::vector<Started> started_;
};

}  // namespace

void Thread::Run() {
  if (running_) return;
  running_ = true;
  auto self = shared_from_this();
  Owner::instance().start(self, [this] {
    guarded([this] { Event_Run(); });
    running_ = false;
  });
}

void Thread::PostToMainThread(std::function<void()> work) {
  detail::handOverToMainThread([work = std::move(work)] { guarded(work); });
}

bool Thread::StopRequested() { return tStopRequest && tStopRequest->load(); }

namespace detail {
void endThreads() { Owner::instance().endAll(); }
}  // namespace detail

}  // namespace fw
