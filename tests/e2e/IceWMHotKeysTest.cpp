// The real program and its global hot keys under IceWM, pressed with real keys as a hand does:
// Control, Alt, Super, then Return or Escape. IceWM grabs the Super keys with any modifiers (for
// its Start menu and window list): once Super goes down, IceWM holds the keyboard until it comes up
// again, so the hot key's press reaches IceWM instead of the program whenever none of the
// program's windows has the focus, which is always so while it records. The program says so at
// launch, as for a key that another program holds. An IceWM told to leave the Super keys alone
// lets the hot keys work.
#include "tests/support/Process.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

class UnderIceWM : public ::testing::Test {
 protected:
  // Starts IceWM with these lines as its preferences and waits until it manages the screen.
  void startIceWM(const std::string& preferences) {
    testsupport::writeFile(home.file("preferences"), preferences);
    iceWM = std::make_unique<testsupport::Process>(
        std::vector<std::string>{"icewm"},
        std::map<std::string, std::string>{{"DISPLAY", x.display()}, {"ICEWM_PRIVCFG", home.path()}});
    ASSERT_TRUE(waitUntil(
        [&] {
          return x.x({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") != std::string::npos;
        },
        20s))
        << "IceWM did not start";
  }

  // Starts the program with a settings file (no settings window), movies into the home folder.
  void startRecorder() {
    std::filesystem::create_directories(home.file("config"));
    testsupport::writeFile(home.file("config/Screen Reel"),
                           "DESTINATIONFOLDER = " + home.path() + "\nFRAMING = 0\nMOUSE = 0\n");
    recorder = std::make_unique<testsupport::Process>(
        std::vector<std::string>{TEST_RECORDER_EXECUTABLE},
        std::map<std::string, std::string>{
            {"DISPLAY", x.display()}, {"HOME", home.path()}, {"XDG_CONFIG_HOME", home.file("config")}});
  }

  // Widths of the program's visible windows larger than an icon (its docked status icon aside).
  std::vector<int> windowWidths() const {
    std::vector<int> widths;
    std::istringstream ids(x.xdotool({"search", "--onlyvisible", "--pid", std::to_string(recorder->pid())}).output);
    static const std::regex size(R"(Geometry: (\d+)x(\d+))");
    for (std::string id; std::getline(ids, id);) {
      std::smatch m;
      std::string geometry = x.xdotool({"getwindowgeometry", id}).output;
      if (std::regex_search(geometry, m, size) && std::stoi(m[1]) > 64 && std::stoi(m[2]) > 64)
        widths.push_back(std::stoi(m[1]));
    }
    return widths;
  }

  bool overlayShown() const {
    auto widths = windowWidths();
    return std::find(widths.begin(), widths.end(), x.width()) != widths.end();
  }

  void pressStart() const { x.xdotool({"key", "--clearmodifiers", "ctrl+alt+super+Return"}); }
  void pressStop() const { x.xdotool({"key", "--clearmodifiers", "ctrl+alt+super+Escape"}); }

  testsupport::XServer x;
  testsupport::TempDir home;
  std::unique_ptr<testsupport::Process> iceWM;
  std::unique_ptr<testsupport::Process> recorder;
};

TEST_F(UnderIceWM, WhichTakesTheSuperKeysTheUserIsToldThatNeitherHotKeyCouldBeAdded) {
  ASSERT_NO_FATAL_FAILURE(startIceWM(""));
  startRecorder();
  EXPECT_EQ(x.answerMessageBox(30s), "The carbon hot key could not be added.");
  EXPECT_EQ(x.answerMessageBox(30s), "The carbon hot key could not be added.");
  ASSERT_TRUE(recorder->running());
  recorder->signal(SIGTERM);
  EXPECT_EQ(recorder->wait(30s), std::optional<int>(0));
}

TEST_F(UnderIceWM, ThatLeavesTheSuperKeysAloneTheHotKeysStartAndStopARecording) {
  ASSERT_NO_FATAL_FAILURE(startIceWM("Win95Keys=0\n"));
  startRecorder();
  // The keys are grabbed a moment after launch: press until the overlay opens.
  bool opened = waitUntil(
      [&] {
        pressStart();
        return waitUntil([&] { return overlayShown(); }, 2s);
      },
      30s);
  ASSERT_TRUE(opened) << "the start key opened no overlay";
  EXPECT_TRUE(x.messageBoxes().empty());
  x.xdotool({"mousemove", "--sync", "400", "300"});
  x.xdotool({"click", "1"});
  ASSERT_TRUE(waitUntil([&] { return windowWidths().empty(); }, 20s)) << "the overlay stayed";
  // The program is hidden now and IceWM has the focus: the stop key still comes through, and the
  // progress window opens.
  pressStop();
  EXPECT_TRUE(waitUntil([&] { return !windowWidths().empty(); }, 20s)) << "the stop key opened no progress window";
  recorder->signal(SIGTERM);
  EXPECT_EQ(recorder->wait(60s), std::optional<int>(0));
}

}  // namespace
