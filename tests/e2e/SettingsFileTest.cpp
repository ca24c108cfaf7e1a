// The real program and its settings file: a first launch without a file opens the settings window
// and quitting writes the defaults; the next launch reads the file back and opens no window.
#include "tests/support/Process.h"
#include "tests/support/Recorder.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using testsupport::Process;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every window mapped on the root window (the program's top-level windows; Xvfb runs no window
// manager), as xev reports them. Marks set on the root window order the log against the test's
// own steps: once a mark shows, everything the server did before it shows too.
class RootWindowMaps {
 public:
  RootWindowMaps(const testsupport::XServer& x, std::string logPath)
      : x_(x),
        logPath_(std::move(logPath)),
        xev_({"xev", "-root", "-event", "substructure", "-event", "property"}, {{"DISPLAY", x.display()}}, logPath_) {
    mark("_TEST_WATCH_STARTED");
  }

  // Sets the property `name` on the root window and waits until xev has logged it.
  void mark(const std::string& name) {
    bool seen = testsupport::waitUntil(
        [&] {
          x_.x({"xprop", "-root", "-f", name, "8s", "-set", name, "1"});
          return testsupport::readFile(logPath_).find("(" + name + ")") != std::string::npos;
        },
        std::chrono::seconds(60));
    if (!seen) throw std::runtime_error("xev did not report " + name);
  }

  // Ids (as numbers) of the windows mapped between the two marks, or after `from` when `to` is empty.
  std::set<unsigned long> mappedBetween(const std::string& from, const std::string& to = {}) const {
    std::string log = testsupport::readFile(logPath_);
    size_t begin = log.find("(" + from + ")");
    size_t end = to.empty() ? std::string::npos : log.find("(" + to + ")");
    std::string part = log.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    static const std::regex mapped(R"(MapNotify event[^\n]*\n\s*event 0x[0-9a-f]+, window (0x[0-9a-f]+))");
    std::set<unsigned long> ids;
    for (std::sregex_iterator it(part.begin(), part.end(), mapped), stop; it != stop; ++it)
      ids.insert(std::stoul((*it)[1].str(), nullptr, 16));
    return ids;
  }

 private:
  const testsupport::XServer& x_;
  std::string logPath_;
  Process xev_;
};

TEST(SettingsFile, FirstLaunchShowsTheSettingsWindowAndWritesDefaultsThatTheNextLaunchReadsBack) {
  testsupport::XServer x;
  x.startTray();
  testsupport::TempDir home;
  const std::string settingsFile = home.file(".config/Screen Reel");
  RootWindowMaps maps(x, home.file("xev.log"));

  // First launch: no settings file, so the settings window opens.
  maps.mark("_TEST_FIRST_LAUNCH");
  {
    testsupport::StartupWatch watch(x);
    Process recorder({RECORDER_EXECUTABLE}, testsupport::programEnvironment(x, home, watch), home.file("first.log"));
    ASSERT_TRUE(watch.waitUntilFinished()) << "start-up did not finish";
    bool windowShown = testsupport::waitUntil(
        [&] {
          auto found = x.xdotool({"search", "--onlyvisible", "--pid", std::to_string(recorder.pid())});
          auto mapped = maps.mappedBetween("_TEST_FIRST_LAUNCH");
          for (auto& id : linesOf(found.output))
            if (mapped.count(std::stoul(id))) return true;
          return false;
        },
        60s);
    EXPECT_TRUE(windowShown) << "no top-level window of the program appeared";
    recorder.signal(SIGTERM);
    auto status = recorder.wait(30s);
    ASSERT_TRUE(status.has_value()) << "did not quit";
    EXPECT_EQ(*status, 0);
  }
  auto written = linesOf(testsupport::readFile(settingsFile));
  ASSERT_EQ(written.size(), 9u) << testsupport::readFile(settingsFile);
  EXPECT_EQ(written[0], "APPLICATIONNAME = Screen Reel");
  EXPECT_TRUE(std::regex_match(written[1], std::regex(R"(APPLICATIONVERSION = \d+\.\d+)"))) << written[1];
  EXPECT_EQ(std::vector<std::string>(written.begin() + 2, written.end()),
            (std::vector<std::string>{"MAINWINDOWLEFT = -1", "MAINWINDOWTOP = -1", "NUMBEROFFRAMESPERSECOND = 10",
                                      "DESTINATIONFOLDER = " + home.file("Desktop"), "FRAMING = 0", "MOUSE = 1",
                                      "CHECKFORUPDATE = False"}));

  // Second launch: the file, edited meanwhile, is read; no window opens; quitting writes it whole.
  testsupport::writeFile(settingsFile,
                         "# edited by hand\nMOUSE = 0\nFRAMING = 1\nNUMBEROFFRAMESPERSECOND = 25\n"
                         "DESTINATIONFOLDER = /srv/Zoë = films\n");
  maps.mark("_TEST_SECOND_LAUNCH");
  {
    testsupport::StartupWatch watch(x);
    Process recorder({RECORDER_EXECUTABLE}, testsupport::programEnvironment(x, home, watch), home.file("second.log"));
    ASSERT_TRUE(watch.waitUntilFinished()) << "start-up did not finish";
    recorder.signal(SIGTERM);
    auto status = recorder.wait(30s);
    ASSERT_TRUE(status.has_value()) << "did not quit";
    EXPECT_EQ(*status, 0);
  }
  maps.mark("_TEST_SECOND_ENDED");
  EXPECT_TRUE(maps.mappedBetween("_TEST_SECOND_LAUNCH", "_TEST_SECOND_ENDED").empty()) << "a window was shown";
  written = linesOf(testsupport::readFile(settingsFile));
  ASSERT_EQ(written.size(), 9u) << testsupport::readFile(settingsFile);
  EXPECT_EQ(std::vector<std::string>(written.begin() + 2, written.end()),
            (std::vector<std::string>{"MAINWINDOWLEFT = -1", "MAINWINDOWTOP = -1", "NUMBEROFFRAMESPERSECOND = 25",
                                      "DESTINATIONFOLDER = /srv/Zoë = films", "FRAMING = 1", "MOUSE = 0",
                                      "CHECKFORUPDATE = False"}));
}

}  // namespace
