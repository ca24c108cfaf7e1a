// The program's two global hot keys, set up by App::createHotKeys, against a real X server with real
// key presses; the application object counts the start and stop commands they give.
#include "tests/support/AppFixture.h"
#include "tests/support/AppTestAccess.h"
#include "tests/support/CommandCountingApp.h"
#include "tests/support/EventWait.h"
#include "tests/support/KeyGrab.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

namespace {

using testsupport::xserver;

// The message expected once for each hot key that cannot be added.
const std::string kNotAdded = "The carbon hot key could not be added.";

class CreateHotKeys : public testsupport::BasicAppFixture<testsupport::CommandCountingApp> {
 protected:
  // Asserts only that xdotool ran; whether the press did anything is judged by the counts.
  void press(const std::string& keys) { ASSERT_EQ(xserver().xdotool({"key", keys}).status, 0) << keys; }
  // Waits for at least count starts while processing events, since the counts only grow during a
  // test.
  bool waitForStarts(int count) {
    return testsupport::waitProcessingEvents([&] { return application->starts >= count; });
  }
  bool waitForStops(int count) {
    return testsupport::waitProcessingEvents([&] { return application->stops >= count; });
  }
};

TEST_F(CreateHotKeys, ReturnStartsAndEscapeStopsAlsoWithNumLockOn) {
  AppTestAccess::createHotKeys(*application);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(application->isQuitting());
  press("ctrl+alt+super+Return");
  ASSERT_TRUE(waitForStarts(1));
  press("ctrl+alt+super+Escape");
  ASSERT_TRUE(waitForStops(1));
  // NumLock on: the hot keys must still work with this lock state set.
  press("Num_Lock");
  press("ctrl+alt+super+Return");
  press("ctrl+alt+super+Escape");
  // The presses go in order, so seeing the second stop means the second start was seen as well.
  ASSERT_TRUE(waitForStops(2));
  // NumLock off again so the lock state does not carry over to later tests.
  press("Num_Lock");
  EXPECT_EQ(application->starts, 2);
}

TEST_F(CreateHotKeys, ReturnOrEscapeWithTwoOfTheModifiersDoNothing) {
  AppTestAccess::createHotKeys(*application);
  for (const char* keys : {"ctrl+alt+Return", "ctrl+super+Return", "alt+super+Return"}) press(keys);
  // Presses arrive in order: once the stop is in, the presses before it have been seen.
  press("ctrl+alt+super+Escape");
  ASSERT_TRUE(waitForStops(1));
  EXPECT_EQ(application->starts, 0);
  for (const char* keys : {"ctrl+alt+Escape", "ctrl+super+Escape", "alt+super+Escape"}) press(keys);
  press("ctrl+alt+super+Return");
  ASSERT_TRUE(waitForStarts(1));
  EXPECT_EQ(application->stops, 1);
}

// The other grab makes adding the stop key fail; its press then gives no stop command.
TEST_F(CreateHotKeys, AStopKeyHeldByAnotherProgramIsReportedOnceAndTheStartKeyStillWorks) {
  testsupport::KeyGrab other(xserver(), "Escape");
  AppTestAccess::createHotKeys(*application);
  EXPECT_EQ(messages, std::vector<std::string>{kNotAdded});
  EXPECT_FALSE(application->isQuitting());
  press("ctrl+alt+super+Escape");
  press("ctrl+alt+super+Return");
  ASSERT_TRUE(waitForStarts(1));
  EXPECT_EQ(application->stops, 0);
}

TEST_F(CreateHotKeys, BothKeysHeldByAnotherProgramAreReportedTwiceAndTheProgramGoesOn) {
  testsupport::KeyGrab otherStart(xserver(), "Return");
  testsupport::KeyGrab otherStop(xserver(), "Escape");
  AppTestAccess::createHotKeys(*application);
  EXPECT_EQ(messages, (std::vector<std::string>{kNotAdded, kNotAdded}));
  EXPECT_FALSE(application->isQuitting());
}

TEST_F(CreateHotKeys, ALayoutWithoutEscapeIsReportedAsAKeyNotAdded) {
  // Key code 9 is Escape in the server's default layout; without its symbol no key can be found
  // for Escape.
  ASSERT_EQ(xserver().x({"xmodmap", "-e", "keycode 9 = NoSymbol"}).status, 0);
  AppTestAccess::createHotKeys(*application);
  // Restored right after the call so the removed symbol cannot reach other tests.
  xserver().x({"xmodmap", "-e", "keycode 9 = Escape"});
  EXPECT_EQ(messages, std::vector<std::string>{kNotAdded});
  EXPECT_FALSE(application->isQuitting());
}

TEST_F(CreateHotKeys, TheKeysAreLetGoWithTheApplicationObject) {
  AppTestAccess::createHotKeys(*application);
  EXPECT_FALSE(testsupport::keyIsFree(xserver(), "Return"));
  EXPECT_FALSE(testsupport::keyIsFree(xserver(), "Escape"));
  // The application is unregistered and then destroyed; its grabs must be gone afterwards.
  fw::registerApplication(nullptr);
  application.reset();
  EXPECT_TRUE(testsupport::keyIsFree(xserver(), "Return"));
  EXPECT_TRUE(testsupport::keyIsFree(xserver(), "Escape"));
}

}  // namespace
