// The real program and its global hot keys on an X server where another program got there first.
#include "tests/support/KeyGrab.h"
#include "tests/support/Process.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace std::chrono_literals;

TEST(ProgramHotKeys, AStopKeyHeldByAnotherProgramIsReportedAndTheProgramRunsOnWithTheStartKey) {
  testsupport::XServer x;
  x.startTray();  // a desktop with a tray, where the status-bar item can live
  testsupport::KeyGrab other(x, "Escape");
  testsupport::TempDir home;
  testsupport::Process recorder(
      {RECORDER_EXECUTABLE},
      {{"DISPLAY", x.display()}, {"HOME", home.path()}, {"XDG_CONFIG_HOME", home.file(".config")}});
  EXPECT_EQ(x.answerMessageBox(20s), "The carbon hot key could not be added.");
  // The Escape key was the last to be set up: the program now holds the start key.
  EXPECT_FALSE(testsupport::keyIsFree(x, "Return"));
  ASSERT_TRUE(recorder.running());
  // It still quits cleanly.
  recorder.signal(SIGTERM);
  EXPECT_EQ(recorder.wait(20s), std::optional<int>(0));
}

}  // namespace
