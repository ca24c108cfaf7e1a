#include "framework/Application.h"

#include "framework/BundleInfo.h"
#include "framework/Dispatch.h"
#include "framework/Errors.h"
#include "framework/qt/MainThread.h"
#include "framework/qt/Toolkit.h"
#include "framework/qt/WindowMarks.h"
#include "framework/x11/StartupNotification.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cxxabi.h>
#include <typeinfo>

namespace fw {
namespace {

Application* gApplication = nullptr;
int gSignalPipe[2] = {-1, -1};
// Off until Event_Open has returned. Event_Open may run events itself (RuntimeBackgroundTask, a
// message box), and a quit signal taken there would run Event_Close on a half-opened application
// (writing settings that were never loaded); the signal waits in the pipe instead.
QPointer<QSocketNotifier> gSignalNotifier;
// Per thread: the update thread may report while the main thread does.
thread_local bool gReporting = false;
std::uint64_t gApplicationSerial = 0;

std::string demangle(const char* name) {
  int status = 0;
  char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = status == 0 && text ? text : name;
  std::free(text);
  return result;
}

void reportUnhandled(const RuntimeException* error) {
  bool handled = false;
  if (gApplication && !gReporting) {
    gReporting = true;
    try {
      handled = gApplication->Event_UnhandledException(error);
    } catch (...) {
      handled = false;
    }
    gReporting = false;
  }
  if (!handled) {
    std::fprintf(stderr, "%s: unhandled error %s: %s\n", bundle::kApplicationName,
                 error ? error->typeName().c_str() : "(none)", error ? error->what() : "");
  }
}

void signalHandler(int signal) {
  unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] auto written = ::write(gSignalPipe[1], &byte, 1);
}

void deliverQuitAppleEvent() {
  if (!gApplication) return;
  AppleEvent event{"aevt", "quit"};
  bool handled = guardedBool(
      [&] { return gApplication->Event_HandleAppleEvent(event, event.eventClass, event.eventID); }, false);
  if (!handled) gApplication->Quit(0);
}

void installSignalHandlers() {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, qApp);
  notifier->setEnabled(false);
  gSignalNotifier = notifier;
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    unsigned char byte = 0;
    if (::read(gSignalPipe[0], &byte, 1) == 1) deliverQuitAppleEvent();
  });
  struct sigaction action {};
  action.sa_handler = signalHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// Device pixels everywhere: the capture, the pointer and the windows share X11's coordinates.
void prepareToolkitEnvironment(Platform platform) {
  qputenv("QT_QPA_PLATFORM", platform == Platform::X11 ? "xcb" : "offscreen");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
}

// Windows hidden by HideApplication, shown again by BringApplicationToFront.
std::vector<QPointer<QWidget>>& hiddenWindows() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}

}  // namespace

bool guarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const RuntimeException& error) {
    reportUnhandled(&error);
  } catch (const std::exception& error) {
    ForeignException wrapped(demangle(typeid(error).name()), error.what());
    reportUnhandled(&wrapped);
  } catch (...) {
    reportUnhandled(nullptr);
  }
  return false;
}

bool guardedBool(const std::function<bool()>& handler, bool fallback) {
  bool answer = fallback;
  guarded([&] { answer = handler(); });
  return answer;
}

void RuntimeBackgroundTask() {
  if (!detail::onMainThread()) return;
  // Painting and timers at most every 15 ms keep the windows alive without slowing a tight loop.
  static QElapsedTimer sinceLast;
  if (sinceLast.isValid() && sinceLast.elapsed() < 15) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  sinceLast.restart();
}

Application::Application()
    : MajorVersion(bundle::kMajorVersion), MinorVersion(bundle::kMinorVersion), serial_(++gApplicationSerial) {}

Application::~Application() {
  if (gApplication == this) gApplication = nullptr;
}

bool Application::Event_HandleAppleEvent(const AppleEvent&, const std::string&, const std::string&) {
  return false;
}

bool Application::Event_UnhandledException(const RuntimeException*) { return false; }

void Application::_AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  menuHandlers_.emplace_back(itemName, std::move(handler));
}

bool Application::dispatchMenuItem(const std::string& itemName) {
  for (auto& [name, handler] : menuHandlers_) {
    if (name == itemName) return guardedBool(handler, false);
  }
  return false;
}

void Application::setMenuBar(std::shared_ptr<MenuBar> bar) { menuBar_ = std::move(bar); }

void Application::Quit(int code) {
  if (quitting_) return;
  quitting_ = true;
  if (!QCoreApplication::instance()) return;
  // Only for this very object: a pending quit of an object that is gone does nothing.
  QTimer::singleShot(0, qApp, [serial = serial_, code] {
    if (!gApplication || gApplication->serial_ != serial) return;
    guarded([] { gApplication->Event_Close(); });
    QCoreApplication::exit(code);
  });
}

Application* currentApplication() { return gApplication; }

void registerApplication(Application* app) { gApplication = app; }

void ensureToolkit(Platform platform) {
  if (QCoreApplication::instance()) return;
  prepareToolkitEnvironment(platform);
  static int argc = 1;
  static char name[] = "recorder";
  static char* argv[] = {name, nullptr};
  auto* app = new detail::Toolkit(argc, argv);
  app->setQuitOnLastWindowClosed(false);
}

int runApplication(int argc, char** argv, const std::function<std::unique_ptr<Application>()>& create,
                   const RunOptions& options) {
  const std::string startupId = detail::takeStartupId();
  if (options.platform == Platform::X11) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
      const char* name = std::getenv("DISPLAY");
      std::fprintf(stderr, "%s: cannot open the X display \"%s\"; it needs an X11 desktop to run.\n",
                   bundle::kApplicationName, name ? name : "");
      return 1;
    }
    XCloseDisplay(display);
  }
  prepareToolkitEnvironment(options.platform);
  detail::Toolkit toolkit(argc, argv);
  toolkit.setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName(QString::fromUtf8(bundle::kApplicationName));
  QApplication::setApplicationVersion(
      QStringLiteral("%1.%2").arg(bundle::kMajorVersion).arg(bundle::kMinorVersion));
  if (options.handleSignals) installSignalHandlers();

  std::unique_ptr<Application> app;
  if (!guarded([&] { app = create(); }) || !app) return 1;
  registerApplication(app.get());
  QTimer::singleShot(0, &toolkit, [&app, &startupId] {
    guarded([&app] { app->Event_Open(); });
    if (gSignalNotifier) gSignalNotifier->setEnabled(true);
    detail::announceStartupFinished(startupId);
  });
  int status = toolkit.exec();
  // Windows and objects of the program go before the toolkit does.
  app.reset();
  return status;
}

std::string ApplicationName() { return bundle::kApplicationName; }

std::string ApplicationCreatorCode() { return bundle::kCreatorCode; }

std::uint32_t OSTypeFromString(const std::string& code) {
  std::uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    unsigned char c = i < code.size() ? static_cast<unsigned char>(code[i]) : ' ';
    value = (value << 8) | c;
  }
  return value;
}

void BringApplicationToFront() {
  detail::runOnMainThread([] {
    if (!qApp) return;
    QWidget* front = nullptr;
    for (auto& window : hiddenWindows()) {
      if (window && window->property(detail::kApplicationWindowProperty).toBool()) {
        window->show();
        front = window;
      }
    }
    hiddenWindows().clear();
    // Already in front when one of its windows is active: the windows keep their order among
    // themselves. Raising the active one here would lift it above a full-screen selection overlay.
    if (auto* active = QApplication::activeWindow(); active && active->isVisible()) return;
    // A window in a modal wait (the overlay, the progress window) is the one to come forward.
    for (auto* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible() || !widget->property(detail::kApplicationWindowProperty).toBool()) continue;
      if (widget->property(detail::kModalWindowProperty).toBool()) {
        front = widget;
        break;
      }
      if (!front) front = widget;
    }
    if (front) {
      front->raise();
      front->activateWindow();
    }
  });
}

void HideApplication() {
  detail::runOnMainThread([] {
    if (!qApp) return;
    for (auto* widget : QApplication::topLevelWidgets()) {
      // Only the application's own windows: the status item's tray window stays where it is.
      if (!widget->isVisible() || !widget->property(detail::kApplicationWindowProperty).toBool()) continue;
      hiddenWindows().emplace_back(widget);
      widget->hide();
    }
  });
}

}  // namespace fw
