#pragma once
// The About window: the application's name and version, the maker and the website's address on a
// fixed picture. It fades in, waits ten seconds, fades out and closes itself; a click on it during
// the wait starts the fade-out at once, a click on the address opens the website. Not modal.
// Everything here runs on the main thread.

#include "framework/Label.h"
#include "framework/Timer.h"
#include "framework/Window.h"

#include <cstdint>
#include <memory>
#include <string>

class AboutWindow : public fw::Window {
 public:
  AboutWindow() : fw::Window("AboutWindow") {}

  void Layout() override;
  void CreateControls() override;
  virtual void _CreateControls0();

  std::shared_ptr<fw::Label> NameLabel() const;
  std::shared_ptr<fw::Label> DevelopedLabel() const;
  std::shared_ptr<fw::Label> URLLabel() const;
  std::shared_ptr<fw::Timer> FadeInTimer() const { return fadeInTimer_; }
  std::shared_ptr<fw::Timer> AboutTimer() const { return aboutTimer_; }
  std::shared_ptr<fw::Timer> FadeOutTimer() const { return fadeOutTimer_; }

  virtual void NameLabel_Open(fw::Label& label);
  virtual void URLLabel_MouseEnter(fw::Label& label);
  virtual void URLLabel_MouseExit(fw::Label& label);
  virtual bool URLLabel_MouseDown(fw::Label& label, int x, int y);
  virtual void FadeInTimer_Action(fw::Timer& timer);
  virtual void AboutTimer_Action(fw::Timer& timer);
  virtual void FadeOutTimer_Action(fw::Timer& timer);
  void Event_Open() override;
  bool Event_MouseDown(int x, int y) override;

 private:
  static std::string DevelopedLabelText();

  // The transparency the next fade step applies (0 opaque to 255 invisible): 255 when the window
  // opens, going down while fading in, 0 for the wait, going up while fading out.
  std::int32_t timerCounter_ = 0;
  // The window's timers; they live and die with the window.
  std::shared_ptr<fw::Timer> fadeInTimer_;
  std::shared_ptr<fw::Timer> aboutTimer_;
  std::shared_ptr<fw::Timer> fadeOutTimer_;
};

// The open About window, or a new invisible one.
std::shared_ptr<class AboutWindow> AboutWindow();
