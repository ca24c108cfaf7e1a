#pragma once
// The progress window that turns a finished recording into a movie file. The stop command shows
// it modally; one second after it opens it writes "Screen movie N.mov" into the destination
// folder, re-timing the captured frames onto the frame-rate grid while its progress bar follows,
// and closes itself. When the destination folder cannot take the movie, it says so and writes the
// movie into the first of the Desktop, home and temporary folders that can. It reads App's
// recorded size and capture lists and the settings in place and changes none of them.

#include "framework/Window.h"

#include <cstdint>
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

  // How one attempt to write the movie into one folder ended.
  struct SaveAttempt {
    enum class Result { Written, NothingToWrite, NotCreated, NoTrack, NotWritten };
    Result result;
    // The movie's number in that folder: the one it was written under, or the one that failed.
    std::int32_t number;
    // The system's or the library's own words for a failure.
    std::string reason;
  };
  SaveAttempt writeMovieInto(const std::string& folder);

  // Timers are not controls in this framework: the window holds its one-shot timer itself.
  std::shared_ptr<fw::Timer> savingTimer_;
};

// The open progress window, or a new, invisible one.
std::shared_ptr<class SavingWindow> SavingWindow();
