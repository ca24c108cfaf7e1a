// The real program's settings window, driven with real input: what the user sets in it reaches the
// settings file at quit, and a ticked reset keeps the file from being written.
#include "tests/support/Desktop.h"
#include "tests/support/Process.h"
#include "tests/support/Recorder.h"
#include "tests/support/WindowInfo.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using testsupport::Desktop;
using testsupport::Process;

// Content-area places of the controls clicked here (the window is 420 by 490).
struct Point {
  int x, y;
};
constexpr Point kSliderThumbAt10 = {85, 40};
constexpr Point kFollowTheMouse = {228, 100};
constexpr Point kHide = {28, 160};
constexpr Point kUpdateBox = {18, 410};
constexpr Point kResetBox = {18, 440};
constexpr Point kOK = {385, 470};
constexpr int kContentHeight = 490;

// One run of the program in its own home, on its own X server, without a settings file at first.
class Launch {
 public:
  Launch(const testsupport::XServer& x, const testsupport::TempDir& home)
      : x_(x), watch_(x), recorder_({RECORDER_EXECUTABLE}, testsupport::programEnvironment(x, home, watch_)) {}

  // The settings window of this run, once the program's start-up has finished and the window is on
  // the screen; empty when none appears.
  std::string settingsWindow() {
    std::string id;
    if (!watch_.waitUntilFinished()) return id;
    testsupport::waitUntil(
        [&] {
          auto found = x_.xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(recorder_.pid()),
                                   "--name", "^Screen Reel$"});
          id = found.output.substr(0, found.output.find('\n'));
          return !id.empty();
        },
        60s);
    return id;
  }

  // A real click at a point of the window's content area (below its menu bar, when it has one).
  void click(const std::string& window, Point point) const {
    auto place = testsupport::windowPlace(x_, window);
    if (!place) return;
    int left = place->left, top = place->top + place->height - kContentHeight;
    x_.xdotool({"mousemove", std::to_string(left + point.x), std::to_string(top + point.y), "click", "1"});
  }

  // OK hides the window once every earlier input has been handled (the program takes its input in order).
  bool pressOK(const std::string& window) {
    click(window, kOK);
    return testsupport::waitUntil([&] { return x_.windowsNamed("^Screen Reel$").empty(); }, 60s);
  }

  std::optional<int> quit() {
    if (!watch_.waitUntilFinished()) return std::nullopt;
    recorder_.signal(SIGTERM);
    return recorder_.wait(30s);
  }

 private:
  const testsupport::XServer& x_;
  testsupport::StartupWatch watch_;
  Process recorder_;
};

std::map<std::string, std::string> settingsIn(const std::string& path) {
  std::map<std::string, std::string> values;
  std::istringstream lines(testsupport::readFile(path));
  for (std::string line; std::getline(lines, line);) {
    auto split = line.find(" = ");
    if (split != std::string::npos) values[line.substr(0, split)] = line.substr(split + 3);
  }
  return values;
}

// On a bare X server and under a window manager with a compositor, which places the window itself.
class SettingsWindowProgramOnDesktop : public ::testing::TestWithParam<Desktop> {};

INSTANTIATE_TEST_SUITE_P(Desktops, SettingsWindowProgramOnDesktop,
                         ::testing::Values(Desktop::Bare, Desktop::OpenboxPicom),
                         [](const auto& info) { return testsupport::desktopName(info.param); });

TEST_P(SettingsWindowProgramOnDesktop, WhatTheUserSetsAndWhereTheWindowWasMovedReachTheFileAtQuit) {
  testsupport::XServer x;
  testsupport::DesktopServices desktop(x, GetParam());
  x.startTray();  // without a tray the program reports the missing tray and quits by itself
  testsupport::TempDir home;
  const std::string file = home.file(".config/Screen Reel");
  Launch launch(x, home);
  std::string window = launch.settingsWindow();
  ASSERT_FALSE(window.empty()) << "the first launch showed no settings window";
  ASSERT_TRUE(testsupport::moveAsTheUser(x, window, 250, 180));
  launch.click(window, kFollowTheMouse);
  launch.click(window, kHide);
  launch.click(window, kUpdateBox);
  launch.click(window, kSliderThumbAt10);
  x.xdotool({"key", "--clearmodifiers", "End"});
  ASSERT_TRUE(launch.pressOK(window));
  EXPECT_FALSE(testsupport::fileExists(file)) << "written before quit";
  auto status = launch.quit();
  ASSERT_TRUE(status.has_value()) << "did not quit";
  EXPECT_EQ(*status, 0);
  auto values = settingsIn(file);
  const std::map<std::string, std::string> expected = {
      {"MAINWINDOWLEFT", "250"}, {"MAINWINDOWTOP", "180"}, {"NUMBEROFFRAMESPERSECOND", "30"},
      {"FRAMING", "1"},          {"MOUSE", "0"},           {"CHECKFORUPDATE", "True"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(values[key], value) << key;
}

TEST(SettingsWindowProgram, ATickedResetKeepsTheFileUnwrittenAndUntickedAgainLetsItBeWritten) {
  struct Case {
    int resetClicks;
    bool fileWritten;
  };
  for (const auto& c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(std::to_string(c.resetClicks) + " clicks on the reset box");
    testsupport::XServer x;
    x.startTray();
    testsupport::TempDir home;
    const std::string file = home.file(".config/Screen Reel");
    {
      Launch launch(x, home);
      std::string window = launch.settingsWindow();
      ASSERT_FALSE(window.empty());
      for (int i = 0; i < c.resetClicks; ++i) launch.click(window, kResetBox);
      ASSERT_TRUE(launch.pressOK(window));
      auto status = launch.quit();
      ASSERT_TRUE(status.has_value());
      EXPECT_EQ(*status, 0);
    }
    EXPECT_EQ(testsupport::fileExists(file), c.fileWritten);
    if (c.fileWritten) continue;
    // Nothing was kept: the next launch starts from the defaults and opens the window again.
    Launch next(x, home);
    EXPECT_FALSE(next.settingsWindow().empty());
    next.quit();
  }
}

// A window the user never moved stores no place, whatever place the window manager gave it; a
// stored place opens the window there, unless it lies on no screen (a monitor since unplugged): it
// is then not applied, and stays stored for when the monitor is back.
TEST_P(SettingsWindowProgramOnDesktop, OnlyAPlaceTheUserGaveIsStoredAndOnlyOneOnAScreenIsApplied) {
  struct Case {
    std::string stored;  // "" for a first launch, without a settings file
    bool opensThere;
  };
  for (const auto& c : {Case{"", false}, Case{"200", true}, Case{"3000", false}}) {
    SCOPED_TRACE("stored " + c.stored);
    std::map<std::string, std::string> settings;
    if (!c.stored.empty()) settings = {{"MAINWINDOWLEFT", c.stored}, {"MAINWINDOWTOP", c.stored}};
    testsupport::RecorderSession session(settings, true, GetParam());
    auto& x = session.x();
    session.start();
    // "Preferences...", where the first launch has not opened the window already.
    if (!c.stored.empty()) ASSERT_TRUE(session.chooseStatusMenuEntry(2)) << "the status menu did not open";
    std::vector<std::string> shown;
    ASSERT_TRUE(testsupport::waitUntil([&] { return !(shown = x.windowsNamed("^Screen Reel$")).empty(); }, 30s))
        << "no settings window";
    auto frame = testsupport::framePlace(x, shown.front());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->left >= 0 && frame->left < x.width() && frame->top >= 0 && frame->top < x.height())
        << "the window opened at " << frame->left << "," << frame->top;
    if (c.opensThere)
      EXPECT_EQ(std::to_string(frame->left) + "," + std::to_string(frame->top), c.stored + "," + c.stored);
    auto status = session.terminate();
    ASSERT_TRUE(status.has_value()) << "did not quit";
    EXPECT_EQ(*status, 0);
    auto values = settingsIn(session.settingsPath());
    const std::string expected = c.stored.empty() ? "-1" : c.stored;
    EXPECT_EQ(values["MAINWINDOWLEFT"], expected);
    EXPECT_EQ(values["MAINWINDOWTOP"], expected);
  }
}

}  // namespace
