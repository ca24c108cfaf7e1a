// Recordings of screens of 16, 24 and 30 bits a pixel: every colour level the screen can show
// reaches the movie as the 8-bit value nearest to the colour the X server gives that pixel.
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::RecorderSession;
using testsupport::waitUntil;

constexpr int kLeft = 100, kTop = 100;

struct Cell {
  int x, y;
  std::uint32_t rgb;
};

struct Ramp {
  int width = 0, height = 0;
  std::vector<Cell> cells;
};

Ramp readRamp(const std::string& path) {
  Ramp ramp;
  std::ifstream file(path);
  file >> ramp.width >> ramp.height;
  Cell cell;
  std::string hex;
  while (file >> cell.x >> cell.y >> hex) {
    cell.rgb = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
    ramp.cells.push_back(cell);
  }
  return ramp;
}

// One recording of the region, stopped with the hot key; answers whether it gave movie 1 (a stop
// that comes before the first capture writes nothing).
bool recordOnce(RecorderSession& session, int x1, int y1, int x2, int y2) {
  session.pressStartHotKey();
  if (!waitUntil([&] { return !session.visibleWindows().empty(); }, 20s)) return false;
  session.drag(x1, y1, x2, y2);
  if (!waitUntil([&] { return session.visibleWindows().empty(); }, 20s)) return false;
  // The first capture comes a frame's time (100 ms) after the release: a stop at once can come first.
  std::this_thread::sleep_for(1s);  // the length of the recording
  session.pressStopHotKey();
  // The progress window opens and closes again once the save is over.
  waitUntil([&] { return !session.visibleWindows().empty(); }, 20s);
  waitUntil([&] { return session.visibleWindows().empty(); }, 60s);
  return testsupport::fileExists(session.moviePath(1));
}

class ScreenDepth : public ::testing::TestWithParam<int> {};

TEST_P(ScreenDepth, EveryColourLevelIsRecordedExactly) {
  RecorderSession session({{"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "0"}, {"MOUSE", "0"}}, true,
                          {.depth = GetParam()});
  std::string expectedPath = session.home().file("ramp.txt");
  testsupport::Process ramp({COLOUR_RAMP_EXECUTABLE, std::to_string(kLeft), std::to_string(kTop), expectedPath},
                            {{"DISPLAY", session.x().display()}});
  ASSERT_TRUE(waitUntil([&] { return testsupport::fileExists(expectedPath); }, 20s)) << "the ramp was not drawn";
  Ramp expected = readRamp(expectedPath);
  ASSERT_GT(expected.width, 0);
  session.start();
  ASSERT_TRUE(session.trayIcon()) << "the status item did not dock";

  bool recorded = false;
  for (int attempt = 0; attempt < 3 && !recorded; ++attempt)
    recorded = recordOnce(session, kLeft, kTop, kLeft + expected.width, kTop + expected.height);
  ASSERT_TRUE(recorded) << "no movie was written";

  auto info = testsupport::probeMovie(session.moviePath(1));
  ASSERT_TRUE(info);
  ASSERT_EQ(info->width, expected.width);
  ASSERT_EQ(info->height, expected.height);
  auto frame = testsupport::movieFrame(session.moviePath(1), 0);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->size(), static_cast<size_t>(expected.width * expected.height));
  int wrong = 0;
  for (const Cell& cell : expected.cells) {
    std::uint32_t got = (*frame)[cell.y * expected.width + cell.x];
    if (got != cell.rgb && ++wrong <= 5)
      ADD_FAILURE() << "at " << cell.x << "," << cell.y << std::hex << ": " << got << " instead of " << cell.rgb;
  }
  EXPECT_EQ(wrong, 0) << "of " << expected.cells.size() << " pixels";
  EXPECT_EQ(session.terminate(), 0);
}

TEST(ScreenOfColourMapPixels, SaysOnceThatItCannotBeRecorded) {
  // An 8-bit screen whose pixels index a colour map (PseudoColor): no TrueColor layout to read.
  RecorderSession session({{"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "0"}, {"MOUSE", "0"}}, true,
                          {.width = 640, .height = 480, .depth = 8});
  session.start();
  ASSERT_TRUE(session.trayIcon()) << "the status item did not dock";
  session.pressStartHotKey();
  ASSERT_TRUE(waitUntil([&] { return !session.visibleWindows().empty(); }, 20s)) << "no overlay";
  session.drag(100, 100, 200, 150);
  EXPECT_EQ(session.x().answerMessageBox(20s),
            "The screen cannot be recorded: its pixels (depth 8, 8 bits a pixel, PseudoColor) are of a kind that "
            "cannot be read.");
  // Captures go on failing while the recording runs, without another word.
  session.pressStopHotKey();
  waitUntil([&] { return !session.visibleWindows().empty(); }, 20s);
  waitUntil([&] { return session.visibleWindows().empty(); }, 60s);
  EXPECT_TRUE(session.x().messageBoxes().empty());
  EXPECT_EQ(session.terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenDepth, ::testing::Values(16, 24, 30),
                         [](const auto& info) { return std::to_string(info.param) + "Bits"; });

}  // namespace
