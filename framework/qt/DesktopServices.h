#pragma once
// Private to the framework: what the program asks of the person at the screen and of the desktop
// around it (a message box, the beep, the browser, the folder chooser) and where it finds its
// resources and the maker's website. The framework reaches these only through desktopServices();
// the program runs with SystemDesktop (SystemDesktop.h). A build that stands in for the person or
// the desktop installs another implementation before the toolkit starts.

#include <optional>
#include <string>

class QWidget;

namespace fw::detail {

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  // Shows `text` to the user in a modal message box, as MsgBox does (System.h), threads included.
  virtual void showMessage(const std::string& text) = 0;
  // Main thread: `box` shows `text` and is about to wait for its answer.
  virtual void messageBoxShown(QWidget& box, const std::string& text) = 0;
  // Sounds the system beep; any thread.
  virtual void beep() = 0;
  // Opens a scheme-less web address ("host[:port]/path") in the browser as an http address.
  virtual void openURL(const std::string& address) = 0;
  // Main thread: the folder the user chooses, or nothing when the chooser is cancelled.
  virtual std::optional<std::string> chooseFolder() = 0;
  // The folder of the pictures and translations; any thread.
  virtual std::string resourcesFolder() = 0;
  // The maker's website: host name without scheme, possibly with ":port"; any thread.
  virtual std::string websiteHost() = 0;
};

// The services in use: SystemDesktop unless another was installed.
DesktopServices& desktopServices();

// Uses `services` from now on (null: SystemDesktop again). It must outlive its use.
void useDesktopServices(DesktopServices* services);

}  // namespace fw::detail
