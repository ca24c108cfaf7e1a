#pragma once
// The update check's thread: fetches the version text from the maker's website once and tells the
// user when it names the application but not the running version.
//
// Threads: Event_Run runs on its own thread. It reads only the application's name and version
// (fixed for the run) and owns its socket; it hands the notice's text to the main thread with a
// queued call, and the main thread shows it through App::displayMessage.

#include "framework/Thread.h"

#include <string>

class CheckForUpdateThread : public fw::Thread {
 public:
  void Event_Run() override;

 private:
  static std::string NewVersionAvailableMessage();
};
