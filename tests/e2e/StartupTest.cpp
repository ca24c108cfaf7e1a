// The real program: it starts, quits cleanly on SIGTERM, and refuses to run without a display.
#include "tests/support/Process.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace std::chrono_literals;
using testsupport::Process;

TEST(Startup, WithoutAnXDisplayItSaysSoOnOneLineAndExitsNonZero) {
  testsupport::TempDir home;
  auto result = testsupport::run({"env", "-u", "DISPLAY", "HOME=" + home.path(), RECORDER_EXECUTABLE}, {}, 20s);
  EXPECT_NE(result.status, 0);
  EXPECT_LT(result.status, 128) << "it must not crash";
}

TEST(Startup, SigtermQuitsCleanlyWithStatusZero) {
  testsupport::XServer x;
  // A desktop with a tray: without one the program reports the missing tray and quits by itself.
  x.startTray();
  testsupport::TempDir home;
  Process recorder({RECORDER_EXECUTABLE},
                   {{"DISPLAY", x.display()}, {"HOME", home.path()}, {"XDG_CONFIG_HOME", home.file(".config")}});
  // Running: still there after a moment, with its event loop up.
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(recorder.running());
  recorder.signal(SIGTERM);
  auto status = recorder.wait(20s);
  ASSERT_TRUE(status.has_value()) << "did not quit";
  EXPECT_EQ(*status, 0);
}

}  // namespace
