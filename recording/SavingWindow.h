#pragma once
// The progress window that turns a finished recording into a movie file. The stop command shows
// it modally; one second after it opens it writes "Screen movie N.mov" into the destination
// folder, re-timing the captured frames onto the frame-rate grid while its progress bar follows,
// and closes itself. It reads App's recorded size and capture lists and the settings in place and
// changes none of them.

#include "framework/Window.h"

#include <memory>
#include <string>

namespace fw {
class Label;
class ProgressBar;
class Timer;
}  // namespace fw

class SavingWindow : public fw::Window {
public:
  SavingWindow();
  ~SavingWindow() override;

  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();
  std::shared_ptr<fw::Label> SavingLabel() const;
  std::shared_ptr<fw::ProgressBar> SavingProgressBar() const;
  std::shared_ptr<fw::Timer> SavingTimer() const;
  void SavingTimer_Action(fw::Timer& sender);
  void Event_Open() override;
  // The whole save; every way out of it closes the window.
  void saveMovieToDisk();

private:
  static std::string SavingMessage();

  // Timers are not controls in this framework: the window holds its one-shot timer itself.
  std::shared_ptr<fw::Timer> savingTimer_;
};

// The open progress window, or a new, invisible one.
std::shared_ptr<class SavingWindow> SavingWindow();
