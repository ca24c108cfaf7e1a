// Quit signals and the loss of the X server, with the real program: SIGTERM, SIGINT and SIGHUP
// at any moment end in the clean quit, and a recording is written whatever ends the program.
#include "tests/support/RecorderSteps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::Process;
using testsupport::RecorderSession;

// The settings file holds values other than the defaults, so that values never read show.
const std::vector<std::pair<std::string, std::string>> kStored = {
    {"MAINWINDOWLEFT", "40"}, {"MAINWINDOWTOP", "30"}, {"NUMBEROFFRAMESPERSECOND", "25"},
    {"FRAMING", "1"},         {"MOUSE", "0"},          {"CHECKFORUPDATE", "False"}};

TEST(QuitSignals, ATermSignalAtAnyMomentOfTheStartUpQuitsWithStatusZeroAndKeepsTheSettings) {
  testsupport::XServer x;
  x.startTray();
  testsupport::TempDir home;
  std::filesystem::create_directories(home.file("config"));
  const std::string file = home.file("config/Screen Reel");
  auto stored = kStored;
  stored.emplace_back("DESTINATIONFOLDER", home.path());
  std::string text = "APPLICATIONNAME = Screen Reel\n";
  for (const auto& [key, value] : stored) text += key + " = " + value + "\n";
  testsupport::writeFile(file, text);

  for (int moment = 0; moment <= 1000; moment += 50) {
    SCOPED_TRACE("SIGTERM " + std::to_string(moment) + " ms after the start");
    Process recorder({RECORDER_EXECUTABLE},
                     {{"DISPLAY", x.display()}, {"HOME", home.path()}, {"XDG_CONFIG_HOME", home.file("config")}},
                     home.file("recorder.log"));
    // The start is the program's first instruction, which holds the quit signals back. Before it the
    // system is still starting the program (under load for milliseconds after the spawn has
    // returned), and there a quit signal ends any program. The next test sends one while the
    // libraries load, a moment that counting from here may step over.
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.takesSignal(SIGTERM) || !recorder.running(); }, 60s));
    const auto started = std::chrono::steady_clock::now();
    // Not a wait for anything: the moment of the signal is what each turn tries.
    std::this_thread::sleep_until(started + std::chrono::milliseconds(moment));
    recorder.signal(SIGTERM);
    auto status = recorder.wait(60s);
    ASSERT_TRUE(status.has_value()) << "did not quit";
    EXPECT_EQ(*status, 0);
    auto values = testsupport::settingsIn(file);
    for (const auto& [key, value] : stored) EXPECT_EQ(values[key], value) << key;
  }
}

// The moment before any of the program's own code runs, while the system loads its libraries.
TEST(QuitSignals, ATermSignalWhileTheLibrariesLoadQuitsWithStatusZero) {
  testsupport::XServer x;
  x.startTray();
  testsupport::TempDir home;
  Process recorder({RECORDER_EXECUTABLE},
                   {{"DISPLAY", x.display()},
                    {"HOME", home.path()},
                    {"XDG_CONFIG_HOME", home.file("config")},
                    {"LD_PRELOAD", TERM_ON_LOAD_LIBRARY}},
                   home.file("recorder.log"));
  auto status = recorder.wait(60s);
  ASSERT_TRUE(status.has_value()) << "did not quit";
  EXPECT_EQ(*status, 0);
}

TEST(QuitSignals, EachQuitSignalDuringARecordingWritesTheMovieAndThenTheSettings) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    RecorderSession session({{"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "0"}, {"MOUSE", "0"}});
    session.start();
    ASSERT_TRUE(testsupport::recordRegion(session, 200, 200, 300, 300)) << "no recording started";
    // The recording's length.
    std::this_thread::sleep_for(1s);
    session.recorder().signal(signal);
    auto status = session.recorder().wait(60s);
    ASSERT_TRUE(status.has_value()) << "did not quit";
    EXPECT_EQ(*status, 0);
    auto movie = testsupport::probeMovie(session.moviePath(1));
    ASSERT_TRUE(movie.has_value()) << "the recording was lost";
    EXPECT_EQ(movie->width, 100);
    EXPECT_EQ(movie->height, 100);
    EXPECT_GT(movie->frames, 0);
    auto values = testsupport::settingsIn(session.settingsPath());
    EXPECT_EQ(values["APPLICATIONNAME"], "Screen Reel") << "the settings were not written";
    EXPECT_EQ(values["NUMBEROFFRAMESPERSECOND"], "10");
  }
}

TEST(LostDisplay, TheXServerEndingDuringARecordingStillLeavesTheMovieAndTheSettings) {
  RecorderSession session({{"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "0"}, {"MOUSE", "0"}});
  session.showScene(150, 150, 200, 200);
  session.start();
  ASSERT_TRUE(testsupport::recordRegion(session, 200, 200, 300, 300)) << "no recording started";
  // The recording's length.
  std::this_thread::sleep_for(1s);
  const int server = testsupport::xServerPid(session.x().display());
  ASSERT_GT(server, 0);
  ::kill(server, SIGTERM);
  auto status = session.recorder().wait(60s);
  ASSERT_TRUE(status.has_value()) << "did not end";
  EXPECT_EQ(*status, 1) << "a lost display ends the program as a failure";
  auto movie = testsupport::probeMovie(session.moviePath(1));
  ASSERT_TRUE(movie.has_value()) << "the recording was lost\n"
                                 << testsupport::readFile(session.home().file("recorder.log"));
  EXPECT_EQ(movie->width, 100);
  EXPECT_EQ(movie->height, 100);
  EXPECT_GT(movie->frames, 0);
  // The scene's red top-left quadrant lies under the region's top-left corner.
  auto pixel = testsupport::moviePixel(session.moviePath(1), 0, 10, 10);
  ASSERT_TRUE(pixel.has_value());
  EXPECT_TRUE(testsupport::near(*pixel, 0xFF0000)) << std::hex << *pixel;
  EXPECT_EQ(testsupport::settingsIn(session.settingsPath())["APPLICATIONNAME"], "Screen Reel")
      << "the settings were not written";
}

}  // namespace
