// Frame capture at each tick, against a known screen and a pointer moved with xdotool: the captured
// rectangle (fixed or centred on the pointer), the pointer picture's place, the two lists, and the
// whole recording loop from the start command to the stop command.
#include "app/Pictures.h"
#include "framework/Application.h"
#include "framework/Dispatch.h"
#include "framework/Timer.h"
#include "framework/Window.h"
#include "framework/testing/TestHooks.h"
#include "preferences/PreferencesModule.h"
#include "recording/MainTimer.h"
#include "tests/support/AppFixture.h"
#include "tests/support/AppTestAccess.h"
#include "tests/support/EventWait.h"
#include "tests/x11/KnownScreen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace {

using testsupport::KnownScreen;
using testsupport::showsKnownScreen;
using Point = std::pair<int, int>;

// Each test starts from fixed framing, the pointer drawn and 10 frames a second, with its own
// KnownScreen member to compare captured frames with.
class FrameCapture : public testsupport::AppFixture {
 protected:
  void SetUp() override {
    testsupport::AppFixture::SetUp();
    // Points the framework at the source tree's resources folder; TearDown clears it again.
    fw::testing::setResourcesFolder(std::string(RECORDER_SOURCE_DIR) + "/resources");
    PreferencesModule::framing_ = 0;
    PreferencesModule::mouse_ = 1;
    PreferencesModule::numberOfFramesPerSecond_ = 10;
  }
  void TearDown() override {
    fw::testing::setResourcesFolder(std::nullopt);
    testsupport::AppFixture::TearDown();
  }

  // Writes the four selection fields straight into the application, with no overlay involved.
  void select(int left, int top, int width, int height) {
    application->selectionLeft_ = left;
    application->selectionTop_ = top;
    application->selectionWidth_ = width;
    application->selectionHeight_ = height;
  }

  // One tick; answers the frame it appended.
  std::shared_ptr<fw::Picture> tick() {
    // One tick appends one time and one frame; the frame it appended is the last picture.
    application->addScreenshotToMovie();
    return application->pictureList_.back();
  }

  KnownScreen screen;
};

TEST_F(FrameCapture, CapturesTheRectangleAndDrawsThePointerWithItsCornerOnThePointer) {
  struct Case {
    const char* name;
    std::int32_t framing, mouse;
    int left, top, width, height;  // the recorded rectangle
    Point pointer;
    Point captured;                // the captured rectangle's top-left corner
    std::optional<Point> drawnAt;  // the pointer picture's corner in the frame
  };
  // Fixed framing captures from the rectangle's corner, so the pointer is drawn at pointer minus
  // corner: 500-100, 400-100 gives 400,300 and 290-300 gives -10, partly outside. Framing 1 or 5
  // centres on the pointer: 100-321/2 = -60 and 50-241/2 = -70, halves truncated, the pointer
  // drawn at 160,120. The centred rectangle is not kept on the screen: at 1270,795 it starts at
  // 1170,745. Mouse settings 0 and 2 draw no pointer.
  const Case cases[] = {
      {"fixed", 0, 1, 100, 100, 600, 400, {500, 400}, {100, 100}, Point{400, 300}},
      {"fixed, pointer just left", 0, 1, 300, 300, 200, 200, {290, 350}, {300, 300}, Point{-10, 50}},
      {"fixed, pointer far left", 0, 1, 300, 300, 200, 200, {100, 350}, {300, 300}, Point{-200, 50}},
      {"fixed, pointer setting 2", 0, 2, 100, 100, 600, 400, {500, 400}, {100, 100}, std::nullopt},
      {"fixed, pointer hidden", 0, 0, 100, 100, 600, 400, {500, 400}, {100, 100}, std::nullopt},
      {"follow", 1, 1, 0, 0, 321, 241, {100, 50}, {-60, -70}, Point{160, 120}},
      {"follow, framing 5", 5, 1, 0, 0, 321, 241, {100, 50}, {-60, -70}, Point{160, 120}},
      {"follow, near the far corner", 1, 1, 0, 0, 200, 100, {1270, 795}, {1170, 745}, Point{100, 50}},
      {"follow, pointer hidden", 1, 0, 0, 0, 200, 100, {400, 250}, {300, 200}, std::nullopt},
  };
  // The pointer picture drawn into frames; the comparisons below need it.
  auto pointer = CursorPicture();
  ASSERT_NE(pointer, nullptr);
  for (const Case& c : cases) {
    PreferencesModule::framing_ = c.framing;
    PreferencesModule::mouse_ = c.mouse;
    select(c.left, c.top, c.width, c.height);
    KnownScreen::movePointer(c.pointer.first, c.pointer.second);
    auto frame = tick();
    ASSERT_NE(frame, nullptr) << c.name;
    // The frame always has the rectangle's size, even when part of it lies off the screen.
    EXPECT_EQ(frame->Width(), c.width) << c.name;
    EXPECT_EQ(frame->Height(), c.height) << c.name;
    EXPECT_TRUE(showsKnownScreen(*frame, c.captured.first, c.captured.second, pointer.get(), c.drawnAt)) << c.name;
  }
}

TEST_F(FrameCapture, EveryTickAppendsItsTimeAndItsFrameAtTheSameIndex) {
  select(150, 80, 300, 200);
  KnownScreen::movePointer(10, 10);
  for (int i = 0; i < 3; ++i) tick();
  ASSERT_EQ(application->tickList_.size(), 3u);
  ASSERT_EQ(application->pictureList_.size(), 3u);
  EXPECT_LE(application->tickList_[0], application->tickList_[1]);
  EXPECT_LE(application->tickList_[1], application->tickList_[2]);
  for (const auto& frame : application->pictureList_) EXPECT_TRUE(showsKnownScreen(*frame, 150, 80));
}

TEST_F(FrameCapture, ACaptureWithoutPictureStillAppendsItsTimeAndAnEmptyEntry) {
  KnownScreen::movePointer(300, 300);
  struct Case {
    std::int32_t framing, width, height;
  };
  // A zero or negative width or height, with fixed or following framing, gives no picture.
  for (const Case& c : {Case{0, 0, 10}, Case{0, 10, 0}, Case{1, -4, 5}, Case{1, 5, -1}}) {
    PreferencesModule::framing_ = c.framing;
    select(100, 100, c.width, c.height);
    const auto before = application->tickList_.size();
    EXPECT_EQ(tick(), nullptr) << c.width << "x" << c.height;
    EXPECT_EQ(application->tickList_.size(), before + 1);
    // Both lists still grow by one, so a time and its frame keep the same index.
    EXPECT_EQ(application->pictureList_.size(), before + 1);
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(FrameCapture, AStillScreenAndPointerKeepOnePictureAndEveryFrameStaysRight) {
  auto pointer = CursorPicture();
  const int left = 350, top = 200;
  select(left, top, 320, 240);
  KnownScreen::movePointer(400, 300);
  const Point at{50, 100};
  auto first = tick();
  auto second = tick();
  auto third = tick();
  // With nothing moved, later ticks share the first frame's pixels instead of holding a new
  // picture.
  EXPECT_TRUE(second->sharesPixelsWith(*first));
  EXPECT_TRUE(third->sharesPixelsWith(*first));

  // Moving the pointer by 20,30 moves its drawn corner from 400-350, 300-200 = 50,100 to 70,130
  // and gives a picture of its own.
  KnownScreen::movePointer(420, 330);
  const Point movedAt{70, 130};
  auto moved = tick();
  EXPECT_FALSE(moved->sharesPixelsWith(*third));

  PreferencesModule::mouse_ = 0;
  auto hidden = tick();

  EXPECT_TRUE(showsKnownScreen(*first, left, top, pointer.get(), at));
  EXPECT_TRUE(showsKnownScreen(*third, left, top, pointer.get(), at));
  EXPECT_TRUE(showsKnownScreen(*moved, left, top, pointer.get(), movedAt));
  EXPECT_TRUE(showsKnownScreen(*hidden, left, top));
}

TEST_F(FrameCapture, AStartLetsTheUserChooseTheRegionAndFramesFollowUntilTheStop) {
  AppTestAccess::createMainTimer(*application);
  // 30 frames a second gives the timer period 1000/30 = 33 ms, truncated.
  PreferencesModule::numberOfFramesPerSecond_ = 30;
  PreferencesModule::mouse_ = 0;  // where the pointer is drawn is checked above
  auto& x = testsupport::xserver();

  // The user drags out the region on the overlay as soon as it shows.
  std::atomic<bool> overlayShown{false};
  // The drag comes from a second thread while startRecording runs on this one; the selection is
  // read straight after the join, with no event wait.
  std::thread user([&] {
    const std::string pid = std::to_string(::getpid());
    overlayShown = testsupport::waitUntil([&] {
      std::istringstream ids(x.xdotool({"search", "--onlyvisible", "--pid", pid}).output);
      for (std::string id; std::getline(ids, id);)
        if (x.xdotool({"getwindowgeometry", id}).output.find("1280x800") != std::string::npos) return true;
      return false;
    });
    x.xdotool({"mousemove", "300", "180"});
    x.xdotool({"mousedown", "1"});
    x.xdotool({"mousemove", "420", "260"});
    x.xdotool({"mousemove", "556", "372"});
    // Dragging from 300,180 to 556,372 selects 256 by 192 at 300,180.
    x.xdotool({"mouseup", "1"});
  });
  application->startRecording();
  user.join();
  ASSERT_TRUE(overlayShown);
  EXPECT_EQ(application->selectionLeft_, 300);
  EXPECT_EQ(application->selectionTop_, 180);
  EXPECT_EQ(application->selectionWidth_, 256);
  EXPECT_EQ(application->selectionHeight_, 192);
  EXPECT_EQ(AppTestAccess::mainTimer(*application).Mode(), fw::Timer::ModeMultiple);
  EXPECT_EQ(AppTestAccess::mainTimer(*application).Period(), 33);

  // The scene paints again what the overlay covered at its next redraw; from then on, five frames.
  auto& list = application->pictureList_;
  // Frames taken while the overlay still covered the region do not show the known screen; counting
  // starts at the first one that does.
  ASSERT_TRUE(testsupport::waitProcessingEvents(
      [&] { return !list.empty() && list.back() && showsKnownScreen(*list.back(), 300, 180); }));
  const std::size_t first = list.size() - 1;
  ASSERT_TRUE(testsupport::waitProcessingEvents([&] { return list.size() >= first + 5; }));

  std::size_t ticks = 0, frames = 0, rightFrames = 0;
  // Fires once, as soon as the event loop runs during stopRecording: it reads both lists before
  // they are cleared, then closes the saving window.
  fw::Timer save;
  save.setPeriod(0);
  save.Action = [&](fw::Timer&) {
    ticks = application->tickList_.size();
    frames = list.size();
    for (std::size_t i = first; i < frames; ++i) rightFrames += list[i] && showsKnownScreen(*list[i], 300, 180);
    fw::_GetImplicitWindow("SavingWindow.SavingWindow")->Close();
  };
  save.setMode(fw::Timer::ModeSingle);
  application->stopRecording();

  // At save time every tick has a frame, and every frame from first on shows the selected region.
  EXPECT_EQ(ticks, frames);
  EXPECT_GE(frames, first + 5);
  EXPECT_EQ(rightFrames, frames - first);
  // stopRecording empties both lists and switches the main timer off.
  EXPECT_TRUE(application->tickList_.empty());
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(AppTestAccess::mainTimer(*application).Mode(), fw::Timer::ModeOff);
}

}  // namespace
