#pragma once

#include "framework/Timer.h"

// The capture timer. Its mode is the recording state: 0 (off) while idle, while the region is
// chosen and while the movie is written; 2 (repeating) exactly while recording.
class MainTimer : public fw::Timer {
 public:
  MainTimer() { Constructor(); }
  void Constructor();
  // Captures one frame: App.addScreenshotToMovie.
  void Event_Action() override;
};
