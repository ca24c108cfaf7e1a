// The status item's icon: each state's picture drawn into a new 18 by 18 picture.
#include "app/Pictures.h"
#include "framework/Picture.h"
#include "framework/StatusItem.h"
#include "tests/support/AppFixture.h"
#include "tests/support/AppTestAccess.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test points the resource folder at the test pictures and clears the cached project
// pictures, so YellowPicture and the others are loaded from there.
class StatusIcon : public testsupport::AppFixture {
 protected:
  void SetUp() override {
    testsupport::AppFixture::SetUp();
    // 20 by 20 pictures of one colour each, with one white pixel at 5,5, read afresh.
    fw::testing::setResourcesFolder(std::string(RECORDER_SOURCE_DIR) + "/tests/data/pictures");
    forgetProjectPictures();
    // A new status item per test, so no icon carries over from an earlier test.
    AppTestAccess::nSStatusItem(*application) = std::make_shared<fw::StatusItem>();
  }
  void TearDown() override {
    fw::testing::setResourcesFolder(std::nullopt);
    forgetProjectPictures();
    testsupport::AppFixture::TearDown();
  }
  std::shared_ptr<fw::Picture> icon() { return AppTestAccess::nSStatusItem(*application)->image(); }
};

TEST_F(StatusIcon, EachColourIsANewEighteenPixelPictureOfItsStatePictureAtItsOwnSize) {
  struct Case {
    const char* colour;
    std::function<void(App&)> set;
    std::function<std::shared_ptr<fw::Picture>()> statePicture;
  };
  // Yellow follows yellow so that even a repeated colour must yield a new picture.
  const std::vector<Case> cases = {
      {"yellow", AppTestAccess::setStatusItemYellow, YellowPicture},
      {"red", AppTestAccess::setStatusItemRed, RedPicture},
      {"yellow", AppTestAccess::setStatusItemYellow, YellowPicture},
      {"yellow again", AppTestAccess::setStatusItemYellow, YellowPicture},
      {"green", AppTestAccess::setStatusItemGreen, GreenPicture},
  };
  std::shared_ptr<fw::Picture> previous;
  for (const auto& c : cases) {
    c.set(*application);
    auto shown = icon();
    auto source = c.statePicture();
    ASSERT_TRUE(shown) << c.colour;
    ASSERT_TRUE(source) << c.colour;
    // These compare pointers: each call must build a new picture, and never hand out the state
    // picture itself.
    EXPECT_NE(shown, previous) << c.colour << ": every change builds a new picture";
    EXPECT_NE(shown, source) << c.colour;
    EXPECT_EQ(shown->Width(), 18) << c.colour;
    EXPECT_EQ(shown->Height(), 18) << c.colour;
    int differing = 0;
    // The sources are 20 by 20, so matching the top-left 18 by 18, marker at 5,5 included, means
    // the picture was drawn at its own size, not scaled down.
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 18; ++x) differing += shown->pixel(x, y) != source->pixel(x, y);
    EXPECT_EQ(differing, 0) << c.colour;
    previous = shown;
  }
  // These check the fixture: matching colours or a missing marker would let the pixel comparison
  // pass without proving anything.
  EXPECT_NE(GreenPicture()->pixel(0, 0), RedPicture()->pixel(0, 0)) << "the fixture's colours differ";
  EXPECT_EQ(GreenPicture()->pixel(5, 5), 0xFFFFFFFFu) << "the fixture's marker";
}

TEST_F(StatusIcon, WithoutAStatusItemTheColourCallsChangeNothing) {
  // With no status item at all, each colour setter must return without making one and without a
  // message.
  AppTestAccess::nSStatusItem(*application).reset();
  AppTestAccess::setStatusItemYellow(*application);
  AppTestAccess::setStatusItemRed(*application);
  AppTestAccess::setStatusItemGreen(*application);
  EXPECT_FALSE(AppTestAccess::nSStatusItem(*application));
  EXPECT_TRUE(messages.empty());
}

TEST_F(StatusIcon, AStartOrStopThatIsNotAcceptedLeavesTheIconAsItWas) {
  AppTestAccess::setStatusItemGreen(*application);
  auto green = icon();
  // Idle, and before the capture timer exists: neither command is accepted.
  application->stopRecording();
  // The same pointer shows the icon was not rebuilt.
  EXPECT_EQ(icon(), green);
  application->startRecording();
  EXPECT_EQ(icon(), green);
}

}  // namespace
