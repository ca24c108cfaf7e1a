#include "framework/Timer.h"

#include "framework/Dispatch.h"
#include "framework/x11/X11Display.h"

#include <QTimer>

namespace fw {

struct Timer::Impl {
  QTimer timer;
};

Timer::Timer() : impl_(std::make_unique<Impl>()) {
  impl_->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] { fire(); });
}

Timer::~Timer() = default;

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

}  // namespace fw
