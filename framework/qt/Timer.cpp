#include "framework/Timer.h"

#include "framework/Dispatch.h"
#include "framework/qt/PendingTimers.h"
#include "framework/x11/X11Display.h"

#include <QTimer>

#include <algorithm>
#include <vector>

namespace fw {
namespace {

// Every timer that exists, for firing them without the event loop. Main thread only.
std::vector<Timer*>& liveTimers() {
  static std::vector<Timer*> timers;
  return timers;
}

}  // namespace

struct Timer::Impl {
  QTimer timer;
};

Timer::Timer() : impl_(std::make_unique<Impl>()) {
  impl_->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] { fire(); });
  liveTimers().push_back(this);
}

Timer::~Timer() { liveTimers().erase(std::remove(liveTimers().begin(), liveTimers().end(), this), liveTimers().end()); }

void Timer::setMode(int mode) {
  mode_ = mode;
  apply();
}

void Timer::setPeriod(int periodMs) {
  periodMs_ = periodMs;
  if (mode_ != ModeOff) apply();
}

void Timer::apply() {
  impl_->timer.stop();
  if (mode_ == ModeOff) return;
  impl_->timer.setSingleShot(mode_ == ModeSingle);
  impl_->timer.start(periodMs_ > 0 ? periodMs_ : 1);
}

void Timer::Event_Action() {
  if (Action) Action(*this);
}

void Timer::fire() {
  if (mode_ == ModeSingle) {
    mode_ = ModeOff;
    impl_->timer.stop();
  }
  guarded([this] { Event_Action(); });
  // What the action changed on the screen goes to the X server now, not with the next X event.
  detail::flushToolkitRequests();
}

namespace detail {

bool fireNextSingleShotTimer() {
  Timer* next = nullptr;
  int nextDueMs = 0;
  for (Timer* timer : liveTimers()) {
    if (timer->Mode() != Timer::ModeSingle) continue;
    int dueMs = timer->remainingMs();
    if (!next || dueMs < nextDueMs) {
      next = timer;
      nextDueMs = dueMs;
    }
  }
  if (!next) return false;
  next->fire();
  return true;
}

}  // namespace detail

int Timer::remainingMs() const { return std::max(0, impl_->timer.remainingTime()); }

}  // namespace fw
