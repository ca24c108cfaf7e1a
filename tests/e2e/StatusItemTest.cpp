// The real program's status item: docked in a real tray host and quit from its menu, or reported
// missing when the desktop has no tray.
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(StatusItemProgram, DocksInTheTrayAndItsMenuOpenedByAClickQuits) {
  for (const std::string button : {"3", "1"}) {
    testsupport::RecorderSession session({});
    ASSERT_NO_FATAL_FAILURE(session.start());
    auto icon = session.trayIcon();
    ASSERT_TRUE(icon.has_value()) << "the icon docks";
    EXPECT_EQ(icon->width, 22);
    // "Quit": the fifth item (separators not counted).
    ASSERT_TRUE(session.chooseStatusMenuEntry(5, button)) << "button " << button << " opens the menu";
    auto status = session.recorder().wait(30s);
    ASSERT_TRUE(status.has_value()) << "button " << button << ": did not quit";
    EXPECT_EQ(*status, 0);
  }
}

TEST(StatusItemProgram, WithoutATrayHostItSaysSoAndQuits) {
  testsupport::RecorderSession session({}, false);
  ASSERT_NO_FATAL_FAILURE(session.start());
  // The program waits a few seconds for a tray that may still be starting before it tells.
  auto message = session.x().answerMessageBox(90s);
  ASSERT_TRUE(message.has_value()) << "no message";
  EXPECT_EQ(*message, "The NS status item is not available.");
  auto status = session.recorder().wait(30s);
  ASSERT_TRUE(status.has_value()) << "did not quit";
  EXPECT_EQ(*status, 0);
}

}  // namespace
