// The real program and its global hot keys on an X server where another program got there first.
#include "tests/support/KeyGrab.h"
#include "tests/support/Process.h"
#include "tests/support/Recorder.h"
#include "tests/support/StartupWatch.h"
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
  testsupport::StartupWatch watch(x);
  testsupport::Process recorder({TEST_RECORDER_EXECUTABLE}, testsupport::programEnvironment(x, home, watch));
  // The report comes during start-up. It waits for the user, so the launcher hears that start-up
  // has finished as it shows, not once it is answered.
  ASSERT_TRUE(testsupport::waitUntil([&] { return !x.messageBoxes().empty(); }, 90s)) << "no report";
  watch.mark("_TEST_REPORT_SHOWN");
  ASSERT_TRUE(watch.waitUntilFinished()) << "start-up did not finish";
  EXPECT_LT(watch.finishedAt(), watch.markedAt("_TEST_REPORT_SHOWN")) << "still starting while the report waited";
  EXPECT_EQ(x.answerMessageBox(), "The carbon hot key could not be added.");
  EXPECT_EQ(watch.finishedCount(), 1);
  // The Escape key was the last to be set up: the program now holds the start key.
  EXPECT_FALSE(testsupport::keyIsFree(x, "Return"));
  ASSERT_TRUE(recorder.running());
  // It still quits cleanly.
  recorder.signal(SIGTERM);
  EXPECT_EQ(recorder.wait(30s), std::optional<int>(0));
}

}  // namespace
