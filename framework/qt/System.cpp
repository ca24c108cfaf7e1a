#include "framework/System.h"

#include "framework/qt/MainThread.h"
#include "framework/qt/MessageBoxes.h"
#include "framework/qt/QuitState.h"
#include "framework/qt/ScreenFrame.h"
#include "framework/testing/TestHooks.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QUrl>

#include <filesystem>
#include <mutex>

namespace fw {
namespace {

struct Hooks {
  std::mutex mutex;
  std::function<void(const std::string&)> messageBox;
  std::function<void()> beep;
  std::function<void(const std::string&)> showURL;
  std::optional<std::string> resourcesFolder;
};

Hooks& hooks() {
  static Hooks instance;
  return instance;
}

const QElapsedTimer& startClock() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock;
}
// Start the clock with the program, not with the first call.
[[maybe_unused]] const QElapsedTimer& gStartClock = startClock();

}  // namespace

namespace testing {
void setMessageBoxHook(std::function<void(const std::string&)> hook) {
  std::lock_guard lock(hooks().mutex);
  hooks().messageBox = std::move(hook);
}
void setBeepHook(std::function<void()> hook) {
  std::lock_guard lock(hooks().mutex);
  hooks().beep = std::move(hook);
}
void setShowURLHook(std::function<void(const std::string&)> hook) {
  std::lock_guard lock(hooks().mutex);
  hooks().showURL = std::move(hook);
}
void setResourcesFolder(std::optional<std::string> path) {
  std::lock_guard lock(hooks().mutex);
  hooks().resourcesFolder = std::move(path);
}
}  // namespace testing

std::int32_t Ticks() { return static_cast<std::int32_t>(startClock().elapsed() * 60 / 1000); }

void Beep() {
  if (detail::displayLost()) return;
  std::function<void()> hook;
  {
    std::lock_guard lock(hooks().mutex);
    hook = hooks().beep;
  }
  if (hook) {
    detail::runOnMainThread(hook);
    return;
  }
  detail::postToMainThread([] { QApplication::beep(); });
}

void MsgBox(const std::string& text) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard lock(hooks().mutex);
    hook = hooks().messageBox;
  }
  if (hook) {
    detail::runOnMainThread([&] { hook(text); });
    return;
  }
  detail::showMessageBox(text);
}

int MouseX() { return detail::fromToolkit(QCursor::pos()).x(); }
int MouseY() { return detail::fromToolkit(QCursor::pos()).y(); }

void ShowURL(const std::string& address) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard lock(hooks().mutex);
    hook = hooks().showURL;
  }
  if (hook) {
    hook(address);
    return;
  }
  // The address is only ever an http address; the browser is started without a shell.
  QUrl url(QStringLiteral("http://") + QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) return;
  QDesktopServices::openUrl(url);
}

std::string resourcesFolderPath() {
  {
    std::lock_guard lock(hooks().mutex);
    if (hooks().resourcesFolder) return *hooks().resourcesFolder;
  }
  std::error_code error;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (executable.parent_path().parent_path() / "Resources").string();
}

}  // namespace fw
