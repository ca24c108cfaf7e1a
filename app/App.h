#pragma once
// The application object: one instance for the whole run. It owns the recording state (the
// recorded rectangle, the captured frames and their times, the capture timer, the status-bar item
// and its menu entries, the hot keys), answers the application events and carries the menu
// handlers. Everything here runs on the main thread; displayMessage may also be called from the
// update thread.

#include "framework/Application.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class Picture;
class StatusItem;
class HotKey;
}  // namespace fw

class MainTimer;
class NSMenuItem;
class CarbonApplicationEvents;

class App : public fw::Application {
 public:
  App();
  ~App() override;

  void Event_Close() override;
  void Event_Open() override;
  bool Event_HandleAppleEvent(const fw::AppleEvent& event, const std::string& eventClass,
                              const std::string& eventID) override;
  bool Event_UnhandledException(const fw::RuntimeException* error) override;
  // Stops a running recording that would leave the computer short of memory, and says so.
  void Event_LowMemory() override;

  // Menu handlers, bound by menu item name at start-up; each answers whether it handled the command.
  virtual bool _HelpDocumentation_Action();
  virtual bool _AppleAbout_Action();
  virtual bool _HelpTranslate_Action();
  virtual bool _AppleQuit_Action();
  virtual bool _ApplePreferences_Action();
  virtual bool _HelpContact_Action();
  virtual bool _HelpWebsite_Action();
  virtual bool _RecordStart_Action();
  virtual bool _RecordStop_Action();

  // Brings the application to the front, beeps and shows `message` in a modal message box.
  virtual void displayMessage(const std::string& message);
  virtual void startRecording();
  virtual void quitApplication();
  virtual void stopRecording();
  virtual void addScreenshotToMovie();
  virtual void Constructor() {}

  // The recorded rectangle, in global screen pixels (origin at the main screen's top left, y down).
  // Written by the region selection; read by frame capture and movie writing.
  std::int32_t selectionLeft_ = 0;
  std::int32_t selectionTop_ = 0;
  std::int32_t selectionWidth_ = 0;
  std::int32_t selectionHeight_ = 0;
  // The time of each captured frame (Ticks, sixtieths of a second) and the frames, same index.
  std::vector<std::int32_t> tickList_;
  std::vector<std::shared_ptr<fw::Picture>> pictureList_;

 private:
  friend struct AppTestAccess;

  void createStatusItem();
  void setStatusItemGreen();
  void setStatusItemRed();
  void setStatusItemYellow();
  void createHotKeys();
  void createMainTimer();

  // Declaration order is the order in which the destructor lets them go.
  std::array<std::shared_ptr<NSMenuItem>, 7> nSMenuItem_;
  std::shared_ptr<fw::StatusItem> nSStatusItem_;
  std::shared_ptr<MainTimer> mainTimer_;
  std::shared_ptr<CarbonApplicationEvents> carbonApplicationEvents_;
  std::array<std::shared_ptr<fw::HotKey>, 2> carbonHotKey_;
  // A quit asked for while a movie was being written: the stop command quits once it is written.
  bool quitWhenSaved_ = false;
};

// The registered application object; NilObjectException before it exists.
App& app();

// Creates the application object, installs the menu bar and binds the menu handlers.
std::unique_ptr<fw::Application> createApplication();
