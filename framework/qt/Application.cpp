#include "framework/Application.h"

#include "framework/BundleInfo.h"
#include "framework/Dispatch.h"
#include "framework/Errors.h"
#include "framework/qt/FrameMemory.h"
#include "framework/qt/KeptFrames.h"
#include "framework/qt/MainThread.h"
#include "framework/qt/MessageBoxes.h"
#include "framework/qt/QuitState.h"
#include "framework/qt/Toolkit.h"
#include "framework/qt/WindowMarks.h"
#include "framework/x11/StartupNotification.h"
#include "framework/x11/X11Display.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <unistd.h>

#include <cxxabi.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <typeinfo>

namespace fw {
namespace {

Application* gApplication = nullptr;

// Quit signals: the handler writes the signal's number into this pipe, the event loop reads it.
int gSignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t gQuitSignalled = 0;

// Where the run stands. A quit request waits for Running: Event_Open may run events itself
// (RuntimeBackgroundTask, a message box, the wait for a tray), and quitting there would raise
// Event_Close on a half-opened application, writing settings that were never read.
enum class Phase { Starting, Opening, Running };
Phase gPhase = Phase::Starting;
// Event_Open failed: the application is not closed, since it never opened.
bool gOpenFailed = false;
// Event_Close is raised at most once, by a quit or by the loss of the display.
bool gCloseRaised = false;
bool gDisplayLost = false;
QtMessageHandler gToolkitMessageHandler = nullptr;
XIOErrorHandler gXlibIOErrorHandler = nullptr;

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
  const int saved = errno;
  gQuitSignalled = 1;
  unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] auto written = ::write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

// Caught rather than ignored, so that the programs the application starts get the usual one back.
void brokenPipeHandler(int) {}

void raiseClose() {
  if (!gApplication || gCloseRaised || gOpenFailed) return;
  gCloseRaised = true;
  guarded([] { gApplication->Event_Close(); });
}

void deliverQuitAppleEvent() {
  if (!gApplication) return;
  AppleEvent event{"aevt", "quit"};
  bool handled =
      guardedBool([&] { return gApplication->Event_HandleAppleEvent(event, event.eventClass, event.eventID); }, false);
  if (!handled) gApplication->Quit(0);
}

// A quit signal reached the event loop. Whatever waits for a person ends now; the quit itself
// waits until the application has opened.
void takeQuitRequest() {
  detail::closeMessageBoxes();
  if (gPhase == Phase::Running) deliverQuitAppleEvent();
}

void watchQuitSignals() {
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    unsigned char bytes[16];
    if (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) takeQuitRequest();
  });
}

bool displayConnectionBroken() {
  xcb_connection_t* connection = detail::toolkitConnection();
  return connection && xcb_connection_has_error(connection) != 0;
}

// From here on nothing may touch the X server. The application is closed without a display: a
// running recording is written and the settings are saved, then the process ends as the toolkit
// or Xlib ends it.
void loseDisplay() {
  if (gDisplayLost || !detail::onMainThread()) return;
  gDisplayLost = true;
  if (gPhase == Phase::Running) raiseClose();
}

// The toolkit says why before it ends the process on a broken X connection of its own; that
// message is the last moment at which the program can still act.
void watchToolkitMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  gToolkitMessageHandler(type, context, text);
  if (detail::onMainThread() && !gDisplayLost && displayConnectionBroken()) loseDisplay();
}

// A connection to the X server that breaks (the toolkit's, or the screen capture's) means the
// server is gone: the application is closed without it, then the toolkit's handler ends the
// process. Nothing touches the server while the application closes so; should a request still
// fail then, Xlib ends the process at once.
int watchXlibConnections(Display* display) {
  if (gDisplayLost) return 0;
  loseDisplay();
  return gXlibIOErrorHandler ? gXlibIOErrorHandler(display) : 0;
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

void catchQuitSignals() {
  if (gSignalPipe[0] >= 0) return;
  sigset_t quitSignals;
  sigemptyset(&quitSignals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&quitSignals, signal);
  if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    struct sigaction action {};
    action.sa_handler = signalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  }
  // A write to a connection whose other end has gone (the X server, the reader of standard error
  // after a hang-up) fails instead of ending the program before it has written what it holds.
  struct sigaction brokenPipe {};
  brokenPipe.sa_handler = brokenPipeHandler;
  sigemptyset(&brokenPipe.sa_mask);
  brokenPipe.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &brokenPipe, nullptr);
  // The command that started the program held them back while its libraries loaded; one that came
  // meanwhile is taken now.
  sigprocmask(SIG_UNBLOCK, &quitSignals, nullptr);
}

namespace detail {
bool quitRequested() { return gQuitSignalled != 0; }
bool displayLost() { return gDisplayLost; }
}  // namespace detail

void RuntimeBackgroundTask() {
  // Without a display the toolkit's event processing would end the process.
  if (!detail::onMainThread() || gDisplayLost) return;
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

bool Application::Event_HandleAppleEvent(const AppleEvent&, const std::string&, const std::string&) { return false; }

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
    raiseClose();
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
  if (options.handleSignals) catchQuitSignals();
  if (gQuitSignalled) return 0;
  detail::takeStartupId();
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
  QApplication::setApplicationVersion(QStringLiteral("%1.%2").arg(bundle::kMajorVersion).arg(bundle::kMinorVersion));
  if (gSignalPipe[0] >= 0) watchQuitSignals();
  gToolkitMessageHandler = qInstallMessageHandler(watchToolkitMessages);
  if (options.platform == Platform::X11) gXlibIOErrorHandler = XSetIOErrorHandler(watchXlibConnections);

  std::unique_ptr<Application> app;
  if (!guarded([&] { app = create(); }) || !app) return 1;
  registerApplication(app.get());
  QTimer::singleShot(0, &toolkit, [&app] {
    // Asked to quit before anything was read: there is nothing to close.
    if (gQuitSignalled) return QCoreApplication::exit(0);
    gPhase = Phase::Opening;
    const bool opened = guarded([&app] { app->Event_Open(); });
    gPhase = Phase::Running;
    if (!opened) {
      gOpenFailed = true;
      std::fprintf(stderr, "%s: the start-up did not finish; quitting.\n", bundle::kApplicationName);
      return QCoreApplication::exit(1);
    }
    detail::finishStartup();
    if (gQuitSignalled) takeQuitRequest();
  });
  int status = toolkit.exec();
  qInstallMessageHandler(gToolkitMessageHandler);
  // The program's threads may read the application object: they end before it goes.
  detail::endThreads();
  // Windows and objects of the program go before the toolkit does.
  app.reset();
  // The frames are gone with the program's objects; the threads that packed and mapped them end.
  detail::endPackers();
  detail::endFrameMemoryHelper();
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
    if (!qApp || gDisplayLost) return;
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
    if (!qApp || gDisplayLost) return;
    for (auto* widget : QApplication::topLevelWidgets()) {
      // Only the application's own windows: the status item's tray window stays where it is.
      if (!widget->isVisible() || !widget->property(detail::kApplicationWindowProperty).toBool()) continue;
      hiddenWindows().emplace_back(widget);
      widget->hide();
    }
  });
}

}  // namespace fw
