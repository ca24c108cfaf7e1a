// The hot-key listener's commands, and the hot-key set-up where there is no keyboard to read (the
// toolkit's offscreen platform has no X11 display).
#include "app/CarbonApplicationEvents.h"
#include "tests/support/AppFixture.h"
#include "tests/support/AppTestAccess.h"
#include "tests/support/CommandCountingApp.h"

#include <gtest/gtest.h>

namespace {

// The fixture's application counts the start and stop commands it receives.
class HotKeyCommands : public testsupport::BasicAppFixture<testsupport::CommandCountingApp> {};

TEST_F(HotKeyCommands, IdZeroStartsIdOneStopsOthersDoNothingWhateverTheSignature) {
  struct Case {
    std::int32_t signature;
    std::int32_t id;
    int starts;
    int stops;
  };
  // The signature varies over a fixed value, 0 and a negative value; only the id chooses the
  // command: 0 starts, 1 stops, and 2 or -1 do nothing.
  const std::vector<Case> cases = {{0x53526563, 0, 1, 0}, {0x53526563, 1, 0, 1}, {0, 0, 1, 0},
                                   {-7, 1, 0, 1},         {0x53526563, 2, 0, 0}, {0x53526563, -1, 0, 0}};
  for (const auto& c : cases) {
    // Counters are reset so each case counts only its own key press.
    application->starts = application->stops = 0;
    CarbonApplicationEvents().Event_HotKeyPressed(c.signature, c.id);
    EXPECT_EQ(application->starts, c.starts) << "id " << c.id << ", signature " << c.signature;
    EXPECT_EQ(application->stops, c.stops) << "id " << c.id << ", signature " << c.signature;
  }
}

TEST_F(HotKeyCommands, WithoutAKeyboardTheKeyCodesMessageIsShownAndTheApplicationQuits) {
  // With no keyboard to read, creating the hot keys fails: one message after a beep, then the
  // application quits.
  AppTestAccess::createHotKeys(*application);
  EXPECT_EQ(messages, std::vector<std::string>{"The key codes could not be created."});
  EXPECT_EQ(events, (std::vector<std::string>{"beep", "message"}));
  EXPECT_TRUE(application->isQuitting());
}

}  // namespace
