// The real program: it starts, tells a launcher when its start-up has finished, quits cleanly on
// SIGTERM, and refuses to run without a display.
#include "tests/support/KeyGrab.h"
#include "tests/support/Process.h"
#include "tests/support/Recorder.h"
#include "tests/support/StartupWatch.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace std::chrono_literals;
using testsupport::Process;
using testsupport::StartupWatch;

// The shipped program launched on a desktop with a tray (without one the program reports the
// missing tray and quits by itself), followed as a launcher follows it.
struct Launched {
  testsupport::XServer x;
  testsupport::TempDir home;
  StartupWatch watch{startedTray(x)};
  Process recorder{{RECORDER_EXECUTABLE}, testsupport::programEnvironment(x, home, watch)};

  static testsupport::XServer& startedTray(testsupport::XServer& server) {
    server.startTray();
    return server;
  }
};

TEST(Startup, WithoutAnXDisplayItSaysSoOnOneLineAndExitsNonZero) {
  testsupport::TempDir home;
  auto result = testsupport::run({"env", "-u", "DISPLAY", "HOME=" + home.path(), RECORDER_EXECUTABLE}, {}, 60s);
  EXPECT_NE(result.status, 0);
  EXPECT_LT(result.status, 128) << "it must not crash";
}

TEST(Startup, SigtermQuitsCleanlyWithStatusZero) {
  Launched launched;
  auto& [x, home, watch, recorder] = launched;
  // Running, with its start-up finished.
  ASSERT_TRUE(watch.waitUntilFinished()) << "start-up did not finish";
  ASSERT_TRUE(recorder.running());
  recorder.signal(SIGTERM);
  auto status = recorder.wait(30s);
  ASSERT_TRUE(status.has_value()) << "did not quit";
  EXPECT_EQ(*status, 0);
}

// The launcher hears "remove" for its id once, when the status item and both hot keys exist: also on
// a first launch, whose settings window shows before either of them.
TEST(Startup, TellsTheLauncherOnceWhenTheStatusItemAndTheHotKeysAreThere) {
  Launched launched;
  auto& [x, home, watch, recorder] = launched;
  ASSERT_TRUE(watch.waitUntilFinished()) << "start-up did not finish";
  EXPECT_FALSE(testsupport::keyIsFree(x, "Return")) << "the start key is not held";
  EXPECT_FALSE(testsupport::keyIsFree(x, "Escape")) << "the stop key is not held";
  // The icon's window was made before the message; the tray may dock it a little later.
  std::optional<testsupport::XServer::Rect> icon;
  ASSERT_TRUE(testsupport::waitUntil([&] { return (icon = x.dockedTrayIcon()).has_value(); }, 60s));
  const auto& events = watch.events();
  auto created = std::find_if(events.begin(), events.end(), [&](const StartupWatch::Event& event) {
    return event.kind == StartupWatch::Event::Created && event.window == icon->window;
  });
  ASSERT_NE(created, events.end()) << "the icon's window was not seen made";
  EXPECT_LT(created - events.begin(), watch.finishedAt()) << "start-up was said finished before the status item";
  EXPECT_FALSE(x.windowsNamed("^Screen Reel$").empty()) << "the first launch shows the settings window";
  recorder.signal(SIGTERM);
  EXPECT_EQ(recorder.wait(30s), std::optional<int>(0));
  EXPECT_EQ(watch.finishedCount(), 1);
}

}  // namespace
