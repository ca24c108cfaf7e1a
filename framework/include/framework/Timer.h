#pragma once
// A timer on the main thread's event loop.

#include <functional>
#include <memory>

namespace fw {

class Timer {
 public:
  // Mode: 0 off, 1 fire once and then be off, 2 repeating.
  enum { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

  Timer();
  virtual ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int Mode() const { return mode_; }
  // Setting a mode other than off (re)starts the countdown from now.
  void setMode(int mode);

  // Milliseconds between firings. A period of 0 or less fires as often as the event loop allows
  // while still serving every other event (a 1 ms period), never in a busy loop.
  int Period() const { return periodMs_; }
  void setPeriod(int periodMs);

  // Called at each firing, after the mode has been updated (a single-shot timer is off by then).
  // Subclasses override Event_Action; others set Action.
  virtual void Event_Action();
  std::function<void(Timer&)> Action;

  // Fires now, as the event loop would (tests).
  void fire();
  // Milliseconds until the next firing; 0 when off or due.
  int remainingMs() const;

 private:
  void apply();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  int mode_ = ModeOff;
  int periodMs_ = 1000;
};

}  // namespace fw
