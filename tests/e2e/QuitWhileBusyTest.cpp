// Quitting with SIGTERM while the region is chosen and while the movie is written, with the real
// program: the program ends cleanly and a recording that was being written is not lost.
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::probeMovie;
using testsupport::RecorderSession;
using testsupport::waitUntil;

TEST(QuitWhileBusy, SigtermDuringTheSelectionQuitsWithoutARecording) {
  RecorderSession session({{"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "0"}, {"MOUSE", "0"}});
  ASSERT_NO_FATAL_FAILURE(session.start());
  session.pressStartHotKey();
  ASSERT_TRUE(waitUntil([&] { return !session.visibleWindows().empty(); }, 60s)) << "no overlay";
  auto status = session.terminate(30s);
  ASSERT_TRUE(status) << "did not quit";
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(testsupport::fileExists(session.moviePath(1)));
  EXPECT_NE(testsupport::readFile(session.settingsPath()).find("APPLICATIONNAME = Screen Reel\n"), std::string::npos);
}

TEST(QuitWhileBusy, SigtermWhileTheMovieIsWrittenKeepsTheMovie) {
  RecorderSession session({{"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "0"}, {"MOUSE", "0"}});
  ASSERT_NO_FATAL_FAILURE(session.start());
  session.pressStartHotKey();
  ASSERT_TRUE(waitUntil([&] { return !session.visibleWindows().empty(); }, 60s)) << "no overlay";
  session.drag(200, 200, 300, 300);
  ASSERT_TRUE(waitUntil([&] { return session.visibleWindows().empty(); }, 60s)) << "the overlay stayed";
  ASSERT_TRUE(session.lampSeen({RecorderSession::Lamp::Red})) << "not recording";
  std::this_thread::sleep_for(1s);  // the length of the recording
  session.pressStopHotKey();
  ASSERT_TRUE(waitUntil([&] { return !session.visibleWindows().empty(); }, 60s)) << "no progress window";
  auto status = session.terminate(60s);
  ASSERT_TRUE(status) << "did not quit";
  EXPECT_EQ(*status, 0);
  auto info = probeMovie(session.moviePath(1));
  ASSERT_TRUE(info) << "the recording was lost";
  EXPECT_EQ(info->width, 100);
  EXPECT_GT(info->frames, 0);
}

}  // namespace
