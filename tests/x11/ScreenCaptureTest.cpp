// The screen capture against a screen whose pixels are known: exactly the requested rectangle,
// black where it leaves the screen, and pixels shared between captures of an unchanged screen
// without one frame's drawing showing in another.
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/ScreenshotRect.h"
#include "tests/x11/KnownScreen.h"

#include <gtest/gtest.h>

namespace {

using testsupport::KnownScreen;
using testsupport::showsKnownScreen;

struct Rect {
  int left, top, width, height;
};

class ScreenCapture : public ::testing::Test {
 protected:
  KnownScreen screen;
};

TEST_F(ScreenCapture, GivesExactlyTheRectanglesPixelsAndBlackOffTheScreen) {
  for (const Rect& r : {Rect{350, 200, 100, 100},  // across the scene's four quadrants
                        Rect{199, 99, 3, 3},       // across its top-left corner
                        Rect{200, 100, 1, 1}, Rect{0, 0, 1280, 800}, Rect{-20, -10, 50, 40},  // over the top-left edge
                        Rect{1270, 790, 20, 20},  // over the bottom-right edge
                        Rect{100, 50, 321, 241},  // odd sizes
                        Rect{1300, 900, 10, 10},  // wholly off the screen
                        Rect{-5000, -5000, 7, 9}}) {
    auto frame = fw::ScreenshotRect(r.left, r.top, r.width, r.height);
    ASSERT_NE(frame, nullptr) << r.left << "," << r.top;
    EXPECT_EQ(frame->Width(), r.width);
    EXPECT_EQ(frame->Height(), r.height);
    EXPECT_TRUE(showsKnownScreen(*frame, r.left, r.top)) << r.left << "," << r.top << " " << r.width << "x" << r.height;
  }
}

TEST_F(ScreenCapture, NoPictureForAWidthOrHeightOfZeroOrLess) {
  for (const Rect& r : {Rect{10, 10, 0, 5}, Rect{10, 10, 5, 0}, Rect{10, 10, -3, 5}, Rect{10, 10, 5, -1}})
    EXPECT_EQ(fw::ScreenshotRect(r.left, r.top, r.width, r.height), nullptr) << r.width << "x" << r.height;
}

TEST_F(ScreenCapture, AnUnchangedScreenSharesPixelsAndDrawingStaysInItsFrame) {
  auto mark = fw::Picture::open(std::string(RECORDER_SOURCE_DIR) + "/resources/CursorPicture.png");
  ASSERT_NE(mark, nullptr);
  const Rect r{500, 300, 200, 150};  // over the scene's corner and the root window
  auto capture = [&] { return fw::ScreenshotRect(r.left, r.top, r.width, r.height); };
  auto drawMark = [&](fw::Picture& frame, int x, int y) { frame.graphics().DrawPicture(*mark, x, y); };

  // Drawn at the same place twice: the second frame is the first one's pixels.
  auto first = capture();
  drawMark(*first, 10, 10);
  auto second = capture();
  drawMark(*second, 10, 10);
  EXPECT_TRUE(second->sharesPixelsWith(*first));
  EXPECT_TRUE(showsKnownScreen(*second, r.left, r.top, mark.get(), std::make_pair(10, 10)));

  // Elsewhere: a frame of its own, with the mark only at its new place.
  auto third = capture();
  drawMark(*third, 120, 90);
  EXPECT_FALSE(third->sharesPixelsWith(*second));
  EXPECT_TRUE(showsKnownScreen(*third, r.left, r.top, mark.get(), std::make_pair(120, 90)));

  // Not drawn at all: the screen alone, although it began as the previous frame's pixels.
  auto fourth = capture();
  EXPECT_TRUE(showsKnownScreen(*fourth, r.left, r.top));

  // Two drawings, then only the first of them: the second does not show.
  auto fifth = capture();
  drawMark(*fifth, 5, 5);
  drawMark(*fifth, 50, 60);
  auto sixth = capture();
  drawMark(*sixth, 5, 5);
  EXPECT_TRUE(showsKnownScreen(*sixth, r.left, r.top, mark.get(), std::make_pair(5, 5)));

  // No frame changed when a later one was drawn into.
  EXPECT_TRUE(showsKnownScreen(*first, r.left, r.top, mark.get(), std::make_pair(10, 10)));
  EXPECT_TRUE(showsKnownScreen(*third, r.left, r.top, mark.get(), std::make_pair(120, 90)));

  // The screen changes: new pixels.
  testsupport::xserver().paintRoot("#808000");
  ASSERT_TRUE(testsupport::waitUntil([&] { return capture()->pixel(r.width - 1, r.height - 1) == 0xFF808000; }));
  auto changed = capture();
  EXPECT_FALSE(changed->sharesPixelsWith(*fourth));
  EXPECT_EQ(changed->pixel(r.width - 1, r.height - 1), 0xFF808000u);
}

}  // namespace
