// The desktop services of test builds: the program's own, each of which a test may replace with a
// hook of its own (TestHooks.h), and message boxes marked with their text for tests to read.
#include "framework/testing/TestHooks.h"

#include "framework/qt/MainThread.h"
#include "framework/qt/SystemDesktop.h"
#include "framework/x11/X11Display.h"

#include <QWidget>

#include <X11/Xlib.h>

#include <mutex>

namespace fw::testing {
namespace {

// Sets a UTF-8 text property on the widget's X window (creating the window when needed).
void setWindowTextProperty(QWidget& widget, const char* property, const std::string& text) {
  Display* display = detail::toolkitDisplay();
  if (!display) return;
  auto window = static_cast<::Window>(widget.winId());
  Atom name = XInternAtom(display, property, False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, name, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
  XFlush(display);
}

struct Hooks {
  std::function<void(const std::string&)> messageBox;
  std::function<void()> beep;
  std::function<void(const std::string&)> showURL;
  std::function<std::optional<std::string>()> selectFolder;
  std::optional<std::string> resourcesFolder;
  std::optional<std::string> websiteHost;
};

// Threads: hooks are set on the test's thread and read on any (the update thread reads the host),
// hence the lock; each hook runs outside it.
class TestDesktop : public detail::SystemDesktop {
 public:
  // The test desktop, in use from this call on.
  static TestDesktop& installed() {
    // Never destroyed: a thread may still ask for the website host while the process exits.
    static auto* desktop = new TestDesktop;
    detail::useDesktopServices(desktop);
    return *desktop;
  }

  template <typename Value>
  void set(Value Hooks::*slot, Value value) {
    std::lock_guard lock(mutex_);
    hooks_.*slot = std::move(value);
  }

  void showMessage(const std::string& text) override {
    if (auto hook = get(&Hooks::messageBox)) return detail::runOnMainThread([&] { hook(text); });
    SystemDesktop::showMessage(text);
  }
  void messageBoxShown(QWidget& box, const std::string& text) override {
    setWindowTextProperty(box, kMessageProperty, text);
  }
  void beep() override {
    if (auto hook = get(&Hooks::beep)) return detail::runOnMainThread(hook);
    SystemDesktop::beep();
  }
  void openURL(const std::string& address) override {
    if (auto hook = get(&Hooks::showURL)) return hook(address);
    SystemDesktop::openURL(address);
  }
  std::optional<std::string> chooseFolder() override {
    if (auto hook = get(&Hooks::selectFolder)) return hook();
    return SystemDesktop::chooseFolder();
  }
  std::string resourcesFolder() override {
    if (auto path = get(&Hooks::resourcesFolder)) return *path;
    return SystemDesktop::resourcesFolder();
  }
  std::string websiteHost() override {
    if (auto host = get(&Hooks::websiteHost)) return *host;
    return SystemDesktop::websiteHost();
  }

 private:
  TestDesktop() = default;

  template <typename Value>
  Value get(Value Hooks::*slot) {
    std::lock_guard lock(mutex_);
    return hooks_.*slot;
  }

  std::mutex mutex_;
  Hooks hooks_;
};

}  // namespace

void useTestDesktop() { TestDesktop::installed(); }

void setMessageBoxHook(std::function<void(const std::string&)> hook) {
  TestDesktop::installed().set(&Hooks::messageBox, std::move(hook));
}
void setBeepHook(std::function<void()> hook) { TestDesktop::installed().set(&Hooks::beep, std::move(hook)); }
void setShowURLHook(std::function<void(const std::string&)> hook) {
  TestDesktop::installed().set(&Hooks::showURL, std::move(hook));
}
void setSelectFolderHook(std::function<std::optional<std::string>()> hook) {
  TestDesktop::installed().set(&Hooks::selectFolder, std::move(hook));
}
void setResourcesFolder(std::optional<std::string> path) {
  TestDesktop::installed().set(&Hooks::resourcesFolder, std::move(path));
}
void setWebsiteHost(std::optional<std::string> host) {
  TestDesktop::installed().set(&Hooks::websiteHost, std::move(host));
}

}  // namespace fw::testing
