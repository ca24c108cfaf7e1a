// A recording that would leave the computer short of memory stops by itself as a stop command
// stops it: the movie is written from what was captured and a message says why. The real program,
// given a tiny budget for its frames, or an address-space limit (ulimit -v) set on it while it runs.
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using testsupport::moviePixel;
using testsupport::near;
using testsupport::probeMovie;
using testsupport::RecorderSession;
using testsupport::waitUntil;

constexpr const char* kMessage = "The recording was stopped because the computer is running out of memory.";

class LowMemory : public ::testing::Test {
 protected:
  void launch(const std::map<std::string, std::string>& environment = {}) {
    session = std::make_unique<RecorderSession>(
        std::map<std::string, std::string>{{"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "0"}, {"MOUSE", "1"}});
    session->showScene(100, 100, 640, 400, true);
    session->start(environment);
    ASSERT_TRUE(session->trayIcon()) << "the status item did not dock";
  }

  // Start hot key, then a drag over the scene's red quadrant and beyond. The recording may stop so
  // soon that the progress window follows the overlay at once: what comes next waits for the message.
  void record() {
    session->pressStartHotKey();
    ASSERT_TRUE(waitUntil([&] { return !session->visibleWindows().empty(); }, 60s)) << "no overlay";
    session->drag(110, 110, 430, 350);
  }

  // The recording stopped by itself: the message came, and movie `number` holds the region.
  void expectStoppedWithMovie(int number) {
    EXPECT_EQ(session->x().answerMessageBox(60s), kMessage)
        << (session->recorder().running() ? "running" : "ended") << "; windows: " << session->visibleWindows().size()
        << "; its output: " << testsupport::readFile(session->logPath());
    ASSERT_TRUE(session->waitForMovie(number));
    auto info = probeMovie(session->moviePath(number));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 320);
    EXPECT_EQ(info->height, 240);
    EXPECT_GE(info->frames, 1);
    auto pixel = moviePixel(session->moviePath(number), 0, 5, 5);
    ASSERT_TRUE(pixel);
    EXPECT_TRUE(near(*pixel, 0xff0000, 0)) << std::hex << *pixel;
  }

  std::unique_ptr<RecorderSession> session;
};

TEST_F(LowMemory, ARecordingOverItsFrameBudgetStopsWritesItsMovieAndSaysSo) {
  ASSERT_NO_FATAL_FAILURE(launch({{"SCREENREEL_FRAME_MEMORY_BUDGET", "1"}}));
  ASSERT_NO_FATAL_FAILURE(record());
  ASSERT_NO_FATAL_FAILURE(expectStoppedWithMovie(1));
  // Nothing is left stuck: the next recording stops the same way, and the program quits normally.
  ASSERT_NO_FATAL_FAILURE(record());
  ASSERT_NO_FATAL_FAILURE(expectStoppedWithMovie(2));
  EXPECT_EQ(session->terminate(), 0);
}

// The address space left is below what a recording leaves free: it stops at its first frames, and
// the movie is written within that limit, without hanging or crashing.
TEST_F(LowMemory, UnderAnAddressSpaceLimitTheRecordingStopsAndTheMovieIsWritten) {
  ASSERT_NO_FATAL_FAILURE(launch());
  const pid_t pid = session->recorder().pid();
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::uint64_t sizeKiB = 0;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) std::istringstream(line.substr(7)) >> sizeKiB;
  ASSERT_GT(sizeKiB, 0u);
  const rlimit limit{(sizeKiB << 10) + (std::uint64_t{320} << 20), (sizeKiB << 10) + (std::uint64_t{320} << 20)};
  ASSERT_EQ(prlimit(pid, RLIMIT_AS, &limit, nullptr), 0);

  ASSERT_NO_FATAL_FAILURE(record());
  ASSERT_NO_FATAL_FAILURE(expectStoppedWithMovie(1));
  EXPECT_EQ(session->terminate(), 0);
}

}  // namespace
