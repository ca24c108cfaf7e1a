/*
 * Supplies the program-wide services: a tick clock counting sixtieths of a second since start, the
 * pointer position in the program's pixels, and the beep, message box, browser and Resources
 * folder calls, which go through the desktop services.
 */
#include "framework/System.h"

#include "framework/qt/DesktopServices.h"
#include "framework/qt/QuitState.h"
#include "framework/qt/ScreenFrame.h"

#include <QCursor>
#include <QElapsedTimer>

namespace fw {
namespace {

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

// Example: 1500 ms since start gives 1500 * 60 / 1000 = 90 ticks.
std::int32_t Ticks() { return static_cast<std::int32_t>(startClock().elapsed() * 60 / 1000); }

void Beep() {
  // Once the display is lost, no beep is attempted.
  if (detail::displayLost()) return;
  detail::desktopServices().beep();
}

void MsgBox(const std::string& text) { detail::desktopServices().showMessage(text); }

// The pointer comes in root window pixels; converted, the primary screen's top-left corner reads
// 0, 0.
int MouseX() { return detail::fromToolkit(QCursor::pos()).x(); }
int MouseY() { return detail::fromToolkit(QCursor::pos()).y(); }

void ShowURL(const std::string& address) { detail::desktopServices().openURL(address); }

std::string resourcesFolderPath() { return detail::desktopServices().resourcesFolder(); }

}  // namespace fw
