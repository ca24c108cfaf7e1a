// Quitting with SIGTERM while the region is chosen, while the movie is written and while the
// update check waits, with the real program: the program ends cleanly and a recording that was
// being written is not lost.
#include "tests/support/HttpServer.h"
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

// The website keeps sending a little at a time for two minutes, which holds the update check's wait
// open all along: the quit ends the check at once instead of waiting for it.
TEST(QuitWhileBusy, SigtermWhileTheUpdateCheckWaitsOnASlowServerQuitsAtOnce) {
  testsupport::HttpServer server({"HTTP/1.0 200 OK\r\n\r\n", testsupport::HttpScript::Then::Trickle, ".", 600, 200ms});
  RecorderSession session({{"CHECKFORUPDATE", "True"}, {"MOUSE", "0"}});
  ASSERT_NO_FATAL_FAILURE(session.start({{"SCREENREEL_TEST_WEBSITE_HOST", server.host()}}));
  ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }, 60s)) << "no update check";
  auto status = session.terminate(60s);
  ASSERT_TRUE(status) << "did not quit";
  EXPECT_EQ(*status, 0);
  // The program went away while the server was still sending.
  EXPECT_TRUE(waitUntil([&] { return server.clientsGone() == 1; }, 30s));
  EXPECT_NE(testsupport::readFile(session.settingsPath()).find("CHECKFORUPDATE = True\n"), std::string::npos);
  EXPECT_NE(testsupport::readFile(session.settingsPath()).find("APPLICATIONNAME = Screen Reel\n"), std::string::npos);
}

}  // namespace
