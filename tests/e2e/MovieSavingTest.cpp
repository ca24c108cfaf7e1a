// Where the real program's movies go when their folder cannot take them, what a killed save leaves,
// and two programs saving into one folder at once; real hot keys, a real drag, real read-only and
// full folders, real signals; movies read back with ffprobe.
#include "tests/support/FileFailures.h"
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::entriesOf;
using testsupport::probeMovie;
using testsupport::ReadOnlyFolder;
using testsupport::RecorderSession;
using testsupport::waitUntil;
namespace fs = std::filesystem;

const std::map<std::string, std::string> kSettings = {
    {"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "0"}, {"MOUSE", "0"}};

// Starts a recording of the region with real input: the start hot key (pressed again while the
// program has not taken it yet: the key is grabbed late in its start-up), then a drag on the
// overlay. Answers once the overlay has gone and the capture runs.
void recordRegion(RecorderSession& session, int x1, int y1, int x2, int y2) {
  bool overlay = false;
  for (int attempt = 0; attempt < 6 && !overlay; ++attempt) {
    session.pressStartHotKey();
    overlay = waitUntil([&] { return !session.visibleWindows().empty(); }, 10s);
  }
  ASSERT_TRUE(overlay) << "no overlay";
  session.drag(x1, y1, x2, y2);
  ASSERT_TRUE(waitUntil([&] { return session.visibleWindows().empty(); }, 10s)) << "the overlay stayed";
}

std::string notDoneIn(const std::string& folder, const std::string& failure, int number = 1) {
  return "The \"Screen movie " + std::to_string(number) + ".mov\" file could not be " + failure + " in the \"" +
         folder + "\" folder.";
}

std::string savedInsteadIn(const std::string& folder, int number = 1) {
  return "The \"Screen movie " + std::to_string(number) + ".mov\" file was saved in the \"" + folder +
         "\" folder instead.";
}

std::string settingOf(const std::string& settingsFile, const std::string& key) {
  std::smatch match;
  std::string text = testsupport::readFile(settingsFile);
  if (!std::regex_search(text, match, std::regex("(^|\n)" + key + " = ([^\n]*)"))) return "(none)";
  return match[2];
}

// The destination turns read-only (for root too) or its disk fills up while the recording runs:
// the user is told, the movie goes to the Desktop and a second message says so; standard error
// holds the system's reason; no unfinished file stays behind; the destination setting stays.
TEST(MovieSaving, AFolderThatCannotTakeTheMovieAtTheStopSendsItToTheDesktop) {
  struct Case {
    std::string name, failure;
    // Closes the folder while it lives; null when it cannot here.
    std::function<std::shared_ptr<void>(const std::string&)> close;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"read-only", "created",
       [](const std::string& folder) -> std::shared_ptr<void> {
         auto closed = std::make_shared<ReadOnlyFolder>(folder);
         return closed->writable() ? nullptr : closed;
       },
       R"(create .*/\.Screen movie 1\.mov\.[A-Za-z0-9]{6}\.part: (Operation not permitted|Permission denied))"},
      {"full", "written",
       [](const std::string& folder) -> std::shared_ptr<void> {
         auto full = std::make_shared<testsupport::FullFileSystem>(folder);
         return full->mounted() ? full : nullptr;
       },
       R"(write .*/\.Screen movie 1\.mov\.[A-Za-z0-9]{6}\.part: No space left on device)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecorderSession session(kSettings);
    const std::string desktop = session.home().file("Desktop");
    fs::create_directories(desktop);
    session.showScene(100, 100, 400, 300);
    session.start();
    ASSERT_NO_FATAL_FAILURE(recordRegion(session, 150, 150, 250, 230));
    {
      auto closed = c.close(session.moviesFolder());
      if (!closed && c.name == "full") {
        std::cout << "not tested here: a full disk needs the right to mount a file system (root)\n";
        continue;
      }
      ASSERT_TRUE(closed) << "the folder could not be closed";
      std::this_thread::sleep_for(1s);  // a second of recording
      session.pressStopHotKey();
      EXPECT_EQ(session.x().answerMessageBox(60s), notDoneIn(session.moviesFolder(), c.failure));
      EXPECT_EQ(session.x().answerMessageBox(60s), savedInsteadIn(desktop));
      auto left = entriesOf(session.moviesFolder());
      left.erase("filler");
      EXPECT_TRUE(left.empty());
    }
    auto movie = probeMovie(desktop + "/Screen movie 1.mov");
    ASSERT_TRUE(movie) << "no movie on the Desktop";
    EXPECT_EQ(movie->width, 100);
    EXPECT_EQ(movie->height, 80);
    EXPECT_GT(movie->frames, 0);
    EXPECT_EQ(entriesOf(desktop), std::set<std::string>{"Screen movie 1.mov"});
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_EQ(settingOf(session.settingsPath(), "DESTINATIONFOLDER"), session.moviesFolder());
    const std::string escaped = std::regex_replace(notDoneIn(session.moviesFolder(), c.failure),
                                                   std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    std::string log = testsupport::readFile(session.logPath());
    EXPECT_TRUE(std::regex_search(log, std::regex("Screen Reel: " + escaped + " \\(" + c.reason + "\\)\n"))) << log;
  }
}

// The default Desktop does not exist and the destination is that default. With the home and the
// temporary folder read-only too, the recording is dropped and the message says so; once the home
// can be written, the next movie goes there.
TEST(MovieSaving, WithoutADesktopTheMovieGoesHomeAndWithNowhereToGoTheMessageSaysItIsDropped) {
  auto settings = kSettings;
  settings["DESTINATIONFOLDER"] = "";  // an empty value means the default: the Desktop
  RecorderSession session(settings);
  const std::string home = session.home().path(), desktop = session.home().file("Desktop");
  const std::string temporary = session.temporaryFolder();
  session.showScene(100, 100, 400, 300);
  session.start();
  {
    ReadOnlyFolder closedHome(home), closedTemporary(temporary);
    ASSERT_NO_FATAL_FAILURE(recordRegion(session, 150, 150, 250, 230));
    std::this_thread::sleep_for(1s);
    session.pressStopHotKey();
    EXPECT_EQ(session.x().answerMessageBox(60s), notDoneIn(desktop, "created"));
    EXPECT_EQ(session.x().answerMessageBox(60s), "The movie could not be saved in the \"" + home + "\" or \"" +
                                                     temporary + "\" folders either; the recording is discarded.");
  }
  EXPECT_FALSE(fs::exists(desktop));
  for (const auto& folder : {home, temporary}) {
    for (const auto& name : entriesOf(folder)) EXPECT_EQ(name.find("Screen movie"), std::string::npos) << name;
  }

  ASSERT_NO_FATAL_FAILURE(recordRegion(session, 150, 150, 270, 240));
  std::this_thread::sleep_for(1s);
  session.pressStopHotKey();
  EXPECT_EQ(session.x().answerMessageBox(60s), notDoneIn(desktop, "created"));
  EXPECT_EQ(session.x().answerMessageBox(60s), savedInsteadIn(home));
  auto movie = probeMovie(home + "/Screen movie 1.mov");
  ASSERT_TRUE(movie) << "no movie in the home folder";
  EXPECT_EQ(movie->width, 120);
  EXPECT_EQ(session.terminate(), 0);
}

// A save killed part-way leaves no broken movie under a movie's name; the next save clears what it
// left and takes the number.
TEST(MovieSaving, ASaveKilledPartWayLeavesNoMovieAndTheNextSaveClearsWhatItLeft) {
  auto settings = kSettings;
  settings["NUMBEROFFRAMESPERSECOND"] = "30";
  RecorderSession session(settings);
  session.showScene(0, 0, 1280, 800, true);
  session.start();
  ASSERT_NO_FATAL_FAILURE(recordRegion(session, 20, 20, 1260, 780));
  std::this_thread::sleep_for(4s);  // four seconds of moving pictures: a save that takes a while
  session.pressStopHotKey();
  const std::regex unfinished(R"(\.Screen movie 1\.mov\.[A-Za-z0-9]{6}\.part)");
  auto writing = [&] {
    for (const auto& name : entriesOf(session.moviesFolder()))
      if (std::regex_match(name, unfinished)) return true;
    return false;
  };
  bool started = false;
  for (auto deadline = std::chrono::steady_clock::now() + 60s; !started && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(2ms)) {
    started = !entriesOf(session.moviesFolder()).empty();
  }
  ASSERT_TRUE(started) << "the save made no file";
  session.recorder().signal(SIGKILL);
  ASSERT_TRUE(session.recorder().wait(10s));
  if (fs::exists(session.moviePath(1))) {
    EXPECT_GT(probeMovie(session.moviePath(1)).value_or(testsupport::MovieInfo{}).frames, 0)
        << "a broken movie stands under its name";
  }
  EXPECT_TRUE(writing()) << "the save was not under way when it was killed";

  session.start();
  ASSERT_NO_FATAL_FAILURE(recordRegion(session, 100, 100, 200, 180));
  std::this_thread::sleep_for(1s);
  session.pressStopHotKey();
  ASSERT_TRUE(session.waitForMovie(1));
  EXPECT_EQ(entriesOf(session.moviesFolder()), std::set<std::string>{"Screen movie 1.mov"});
  EXPECT_EQ(probeMovie(session.moviePath(1)).value_or(testsupport::MovieInfo{}).width, 100);
  EXPECT_EQ(session.terminate(), 0);
}

// Two programs stop at the same moment and save into the same folder: each movie gets its own
// number, and neither program has anything to report.
TEST(MovieSaving, TwoProgramsSavingIntoOneFolderAtOnceKeepBothMovies) {
  testsupport::TempDir shared;
  auto settings = kSettings;
  settings["DESTINATIONFOLDER"] = shared.path();
  RecorderSession first(settings), second(settings);
  std::vector<RecorderSession*> sessions = {&first, &second};
  for (auto* session : sessions) {
    session->showScene(100, 100, 400, 300);
    session->start();
  }
  ASSERT_NO_FATAL_FAILURE(recordRegion(first, 150, 150, 250, 230));
  ASSERT_NO_FATAL_FAILURE(recordRegion(second, 150, 150, 270, 240));
  std::this_thread::sleep_for(1s);
  std::thread other([&] { second.pressStopHotKey(); });
  first.pressStopHotKey();
  other.join();

  const std::string movie1 = shared.file("Screen movie 1.mov"), movie2 = shared.file("Screen movie 2.mov");
  ASSERT_TRUE(waitUntil([&] { return probeMovie(movie1) && probeMovie(movie2); }, 60s)) << "not both movies";
  std::set<int> widths = {probeMovie(movie1)->width, probeMovie(movie2)->width};
  EXPECT_EQ(widths, (std::set<int>{100, 120}));
  for (auto* session : sessions) {
    EXPECT_TRUE(session->x().messageBoxes().empty());
    EXPECT_EQ(session->terminate(), 0);
  }
  EXPECT_EQ(entriesOf(shared.path()), (std::set<std::string>{"Screen movie 1.mov", "Screen movie 2.mov"}));
}

// Rates that only a hand edit can store: capture and movie run at the nearer end of 1 to 30, the
// save ends, and the stored value stays as it was.
TEST(MovieSaving, AStoredRateOutsideOneToThirtyRecordsAtTheNearerEnd) {
  struct Case {
    std::string stored, frameRate;
  };
  for (const auto& c : {Case{"0", "1/1"}, Case{"2147483647", "30/1"}}) {
    SCOPED_TRACE(c.stored);
    auto settings = kSettings;
    settings["NUMBEROFFRAMESPERSECOND"] = c.stored;
    RecorderSession session(settings);
    session.showScene(100, 100, 400, 300);
    session.start();
    ASSERT_NO_FATAL_FAILURE(recordRegion(session, 150, 150, 250, 230));
    auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2s);
    session.pressStopHotKey();
    ASSERT_TRUE(session.waitForMovie(1, 60s));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    auto movie = probeMovie(session.moviePath(1));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->frameRate, c.frameRate);
    int rate = c.frameRate == "1/1" ? 1 : 30;
    EXPECT_GE(movie->frames, 1);
    EXPECT_LE(movie->frames, static_cast<int>(seconds * rate) + 2) << seconds << " s";
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_EQ(settingOf(session.settingsPath(), "NUMBEROFFRAMESPERSECOND"), c.stored);
  }
}

}  // namespace
