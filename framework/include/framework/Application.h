#pragma once
// The application object base, the event loop and quit.
//
// Everything here runs on the main thread. Program code subclasses Application once; runApplication
// builds the toolkit, creates that object, raises Event_Open once the loop runs and Event_Close when
// the application quits. SIGTERM, SIGINT and SIGHUP arrive as the quit Apple event ("aevt"/"quit").

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class MenuBar;
class RuntimeException;

// An Apple event as delivered to Event_HandleAppleEvent; its class and identifier are passed beside it.
struct AppleEvent {
  std::string eventClass;
  std::string eventID;
};

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual void Event_Open() {}
  virtual void Event_Close() {}
  // Answers whether the event was handled; an unhandled quit event still quits.
  virtual bool Event_HandleAppleEvent(const AppleEvent& event, const std::string& eventClass,
                                      const std::string& eventID);
  // The captured frames the program keeps would soon leave the computer short of memory: it should
  // stop keeping more. Raised on the main thread, from the event loop.
  virtual void Event_LowMemory() {}
  // `error` is null when the error carried no object. Answers whether it counts as handled.
  virtual bool Event_UnhandledException(const RuntimeException* error);

  // Binds a menu item's Name to a handler that answers whether it handled the command.
  void _AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  // Runs the handler bound to the item's Name; false when none is bound.
  bool dispatchMenuItem(const std::string& itemName);

  void setMenuBar(std::shared_ptr<MenuBar> bar);
  const std::shared_ptr<MenuBar>& menuBar() const { return menuBar_; }

  const int MajorVersion;
  const int MinorVersion;

  // Asks the application to quit: Event_Close runs from the event loop, then every running loop
  // ends and the process exits with `code`. Later calls while quitting change nothing.
  void Quit(int code = 0);
  bool isQuitting() const { return quitting_; }

 private:
  std::vector<std::pair<std::string, std::function<bool()>>> menuHandlers_;
  std::shared_ptr<MenuBar> menuBar_;
  bool quitting_ = false;
  std::uint64_t serial_;
};

// The registered application object, or null before it exists.
Application* currentApplication();

// Toolkit platform for runApplication: the real X11 screen, or no screen at all (logic tests).
enum class Platform { X11, Offscreen };

struct RunOptions {
  Platform platform = Platform::X11;
  // Deliver SIGTERM, SIGINT and SIGHUP as the quit Apple event.
  bool handleSignals = true;
};

// Takes SIGTERM, SIGINT and SIGHUP from now on as a request to quit, kept until the application
// can act on it; call it first in main, so that no moment of the start-up dies of such a signal.
// A request that comes before Event_Open has begun ends the run at once with status 0: nothing has
// been read then, so the Close event, which would write what was read, is not raised either. One
// that comes while Event_Open runs is delivered as the quit Apple event once Event_Open returns.
// From the request on, open message boxes are closed and every further message goes to standard
// error, so that nothing waits for a person who is logging out. A broken pipe (SIGPIPE) no longer
// ends the program either: the write fails instead.
void catchQuitSignals();

// Builds the toolkit, creates the application through `create`, registers it, runs the event loop
// and returns the exit status. With no reachable X display it prints one line and returns 1.
// An error escaping Event_Open is reported, and the run then ends with status 1 without the Close
// event: the application never opened, and its settings may be half read.
// When the X connection breaks, Event_Close is raised without a display (no window shows, no
// message box waits; messages go to standard error) and the process then exits with status 1.
// Once Event_Open has returned, a launcher that follows the program's start-up (freedesktop.org
// start-up notification, DESKTOP_STARTUP_ID) is told that start-up has finished.
int runApplication(int argc, char** argv, const std::function<std::unique_ptr<Application>()>& create,
                   const RunOptions& options = {});

// Makes sure a toolkit application object exists (for tests that build windows without a loop).
void ensureToolkit(Platform platform);

// Sets up an application object without running the loop (tests); returns it registered.
void registerApplication(Application* app);

// The application's name and creator code, as the bundle gives them.
std::string ApplicationName();
std::string ApplicationCreatorCode();
// Four characters to a 32-bit code, the first character in the highest byte.
std::uint32_t OSTypeFromString(const std::string& code);

// Brings the application to the front: windows hidden by HideApplication come back and the front
// window is raised and activated.
void BringApplicationToFront();
// Hides every visible window of the application, to be shown again by BringApplicationToFront.
void HideApplication();

}  // namespace fw
