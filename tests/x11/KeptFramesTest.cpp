// Captured frames are kept packed: once their raw pixels have gone, every frame comes back bit for
// bit, whatever its size and with the pointer drawn in, and frames of an unchanged screen go on
// sharing one picture's pixels.
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/ScreenshotRect.h"
#include "framework/testing/KeptFrames.h"
#include "tests/support/EventWait.h"
#include "tests/x11/KnownScreen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::KnownScreen;

struct Capture {
  std::shared_ptr<fw::Picture> frame;
  // A picture sharing the frame's raw pixels from before it was kept: it keeps them all along.
  std::shared_ptr<fw::Picture> reference;
};

::testing::AssertionResult samePixels(const fw::Picture& actual, const fw::Picture& expected) {
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
    return ::testing::AssertionFailure() << "the size differs";
  for (int y = 0; y < actual.Height(); ++y)
    for (int x = 0; x < actual.Width(); ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y))
        return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << ")";
  return ::testing::AssertionSuccess();
}

class KeptFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    pointer = fw::Picture::open(std::string(RECORDER_SOURCE_DIR) + "/resources/CursorPicture.png");
    ASSERT_NE(pointer, nullptr);
  }

  // A capture as a recording's tick makes it, the pointer drawn at (x, y) of the frame.
  Capture capture(int left, int top, int width, int height, int x, int y) {
    auto frame = fw::ScreenshotRect(left, top, width, height);
    EXPECT_NE(frame, nullptr);
    if (!frame) return {};
    frame->graphics().DrawPicture(*pointer, x, y);
    return {frame, frame->shallowCopy()};
  }

  // Waits until every frame's pixels are held packed only. The newest capture keeps its raw
  // pixels for the next one to build on, so another capture comes last.
  bool allPacked(const std::vector<Capture>& captures) {
    auto last = fw::ScreenshotRect(0, 0, 2, 2);
    return testsupport::waitProcessingEvents(
        [&] {
          for (const auto& c : captures)
            if (!fw::testing::isKeptPacked(*c.frame)) return false;
          return true;
        },
        std::chrono::seconds(30));
  }

  KnownScreen screen;
  std::shared_ptr<fw::Picture> pointer;
};

TEST_F(KeptFrames, EveryFrameComesBackBitForBitOncePacked) {
  struct Case {
    int left, top, width, height;
    int x, y;  // the pointer's corner in the frame
  };
  const Case cases[] = {
      {300, 200, 1, 1, 0, 0},         // one pixel, the pointer's corner on it
      {190, 90, 7, 3, 2, -5},         // odd and tiny, the pointer partly in
      {100, 50, 321, 241, 160, 120},  // odd, across the scene's quadrants
      {-20, -10, 50, 40, 30, 20},     // partly off the screen: black there
      {0, 0, 1280, 800, 640, 400},    // the whole screen
      {1270, 790, 20, 20, 5, 5},      // over the far corner
  };
  std::vector<Capture> captures;
  for (const Case& c : cases) captures.push_back(capture(c.left, c.top, c.width, c.height, c.x, c.y));
  ASSERT_TRUE(allPacked(captures));
  for (std::size_t i = 0; i < captures.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_TRUE(samePixels(*captures[i].frame, *captures[i].reference));
    EXPECT_TRUE(
        testsupport::showsKnownScreen(*captures[i].frame, c.left, c.top, pointer.get(), std::make_pair(c.x, c.y)));
  }
}

TEST_F(KeptFrames, FramesOfAnUnchangedScreenSharePackedPixelsUntilOneIsDrawnInto) {
  std::vector<Capture> still;
  for (int i = 0; i < 3; ++i) still.push_back(capture(150, 80, 333, 222, 40, 30));
  ASSERT_TRUE(allPacked(still));
  EXPECT_TRUE(still[1].frame->sharesPixelsWith(*still[0].frame));
  EXPECT_TRUE(still[2].frame->sharesPixelsWith(*still[0].frame));

  still[1].frame->graphics().DrawPicture(*pointer, 200, 100);
  EXPECT_FALSE(still[1].frame->sharesPixelsWith(*still[0].frame));
  EXPECT_TRUE(still[2].frame->sharesPixelsWith(*still[0].frame));
  EXPECT_TRUE(testsupport::showsKnownScreen(*still[0].frame, 150, 80, pointer.get(), std::make_pair(40, 30)));
  EXPECT_TRUE(samePixels(*still[2].frame, *still[0].reference));
  EXPECT_FALSE(samePixels(*still[1].frame, *still[0].reference));
}

// The shared memory segments of at least `bytes` this process made that are still there, and how
// many of them the X server (or anyone beside us) has attached too.
struct Segments {
  int count = 0;
  int sharedWithTheServer = 0;
};

Segments segmentsOfOurs(long bytes) {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the heading
  Segments segments;
  while (std::getline(table, line)) {
    // key shmid perms size cpid lpid nattch ...
    std::istringstream fields(line);
    long key, id, perms, size, creator, last, attached;
    if (!(fields >> key >> id >> perms >> size >> creator >> last >> attached) || creator != getpid() || size < bytes)
      continue;
    ++segments.count;
    if (attached > 1) ++segments.sharedWithTheServer;
  }
  return segments;
}

// Whole-screen frames are grabbed by the X server straight into their own memory; once the frames
// and the stock of memory for new ones are let go, the server lets go of that memory too.
TEST_F(KeptFrames, MemoryTheServerGrabbedIntoIsLetGoWithTheFrames) {
  const int width = testsupport::xserver().width(), height = testsupport::xserver().height();
  // The grabs' own segments are smaller: they hold the scene's corner for the checks of the screen.
  const long frameBytes = long(width) * height * 4;
  std::vector<std::shared_ptr<fw::Picture>> frames;
  for (int k = 0; k < 12; ++k) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", 10 + k * 20, 200 - k * 10, 40 + k);
    testsupport::xserver().paintRoot(colour);
    const std::uint32_t expected =
        0xFF000000u | std::uint32_t(10 + k * 20) << 16 | std::uint32_t(200 - k * 10) << 8 | std::uint32_t(40 + k);
    std::shared_ptr<fw::Picture> frame;
    ASSERT_TRUE(testsupport::waitProcessingEvents([&] {
      frame = fw::ScreenshotRect(0, 0, width, height);
      return frame && frame->pixel(0, 0) == expected;
    }));
    frames.push_back(frame);
  }
  EXPECT_GT(segmentsOfOurs(frameBytes).sharedWithTheServer, 0);
  frames.clear();
  fw::testing::releaseFrameMemory();
  EXPECT_TRUE(testsupport::waitProcessingEvents([&] { return segmentsOfOurs(frameBytes).count == 0; },
                                                std::chrono::seconds(30)))
      << segmentsOfOurs(frameBytes).count << " segments left";
}

}  // namespace
