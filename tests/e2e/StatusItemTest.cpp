// The real program's status item: docked in a real tray host and quit from its menu, or reported
// missing when the desktop has no tray.
#include "tests/support/Process.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::chrono_literals;
using testsupport::Process;

std::map<std::string, std::string> environmentFor(const testsupport::XServer& x, const testsupport::TempDir& home) {
  return {{"DISPLAY", x.display()}, {"HOME", home.path()}, {"XDG_CONFIG_HOME", home.file(".config")}};
}

// Whether one of the program's visible windows is a menu: taller than any icon or tooltip.
bool menuShown(const testsupport::XServer& x) {
  std::istringstream ids(x.xdotool({"search", "--onlyvisible", "--class", "^Screen Reel$"}).output);
  for (std::string window; std::getline(ids, window);) {
    std::istringstream lines(x.xdotool({"getwindowgeometry", "--shell", window}).output);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("HEIGHT=", 0) == 0 && std::stoi(line.substr(7)) > 60) return true;
    }
  }
  return false;
}

TEST(StatusItemProgram, DocksInTheTrayAndItsMenuOpenedByAClickQuits) {
  for (const std::string button : {"3", "1"}) {
    testsupport::XServer x;
    x.startTray();
    testsupport::TempDir home;
    Process recorder({RECORDER_EXECUTABLE}, environmentFor(x, home));
    std::optional<testsupport::XServer::Rect> icon;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (icon = x.dockedTrayIcon()).has_value(); }, 20s))
        << "the icon docks";
    EXPECT_EQ(icon->width, 22);
    x.xdotool({"mousemove", std::to_string(icon->x + icon->width / 2), std::to_string(icon->y + icon->height / 2)});
    x.xdotool({"mousedown", button});
    bool opened = testsupport::waitUntil([&] { return menuShown(x); });
    x.xdotool({"mouseup", button});
    ASSERT_TRUE(opened) << "button " << button << " opens the menu";
    // The seventh entry, the fifth item: "Quit".
    x.xdotool({"key", "--delay", "50", "Down", "Down", "Down", "Down", "Down", "Return"});
    auto status = recorder.wait(20s);
    ASSERT_TRUE(status.has_value()) << "button " << button << ": did not quit";
    EXPECT_EQ(*status, 0);
  }
}

TEST(StatusItemProgram, WithoutATrayHostItSaysSoAndQuits) {
  testsupport::XServer x;
  testsupport::TempDir home;
  Process recorder({RECORDER_EXECUTABLE}, environmentFor(x, home));
  // The program waits a few seconds for a tray that may still be starting before it tells.
  auto message = x.answerMessageBox(30s);
  ASSERT_TRUE(message.has_value()) << "no message";
  EXPECT_EQ(*message, "The NS status item is not available.");
  auto status = recorder.wait(20s);
  ASSERT_TRUE(status.has_value()) << "did not quit";
  EXPECT_EQ(*status, 0);
}

}  // namespace
