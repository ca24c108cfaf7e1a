// An update notice that arrives from its thread while the region is chosen, on a real X server with
// the real pointer: it does not come up over the overlay and take its input, so the drag chooses the
// region; the notice comes up once the overlay has closed.
#include "framework/Dispatch.h"
#include "framework/Text.h"
#include "framework/Window.h"
#include "preferences/CheckForUpdateModule.h"
#include "preferences/PreferencesModule.h"
#include "recording/SelectionWindow.h"
#include "tests/support/AppFixture.h"
#include "tests/support/EventWait.h"
#include "tests/support/HttpServer.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;
using testsupport::xserver;

class NoticeDuringSelection : public testsupport::AppFixture {
 protected:
  void SetUp() override {
    testsupport::AppFixture::SetUp();
    // The real box; the beep tells that the notice has reached the main thread.
    fw::testing::setMessageBoxHook({});
    fw::testing::setBeepHook([this] { beeped = true; });
  }
  void TearDown() override {
    for (const char* name : {"SelectionWindow.SelectionWindow", "RegionWindow.RegionWindow"}) {
      if (auto open = fw::_GetImplicitWindow(name)) open->Close();
    }
    fw::testing::setWebsiteHost(std::nullopt);
    PreferencesModule::checkForUpdate_ = false;
    testsupport::AppFixture::TearDown();
  }

  std::atomic<bool> beeped{false};
};

// The overlay: a window of this process as large as the screen.
bool overlayShown() {
  auto& x = xserver();
  std::istringstream ids(x.xdotool({"search", "--onlyvisible", "--pid", std::to_string(::getpid())}).output);
  for (std::string id; std::getline(ids, id);) {
    if (x.xdotool({"getwindowgeometry", id}).output.find("Geometry: 1280x800") != std::string::npos) return true;
  }
  return false;
}

TEST_F(NoticeDuringSelection, DoesNotBlockTheDragAndComesUpOnceTheRegionIsChosen) {
  auto& x = xserver();
  testsupport::HttpServer server(
      testsupport::HttpScript::respond("200 OK", "Screen Reel " + fw::Str(application->MajorVersion + 1) + ".0"));
  fw::testing::setWebsiteHost(server.host());
  PreferencesModule::checkForUpdate_ = true;

  std::atomic<bool> noticeArrived{false}, chosenWithTheNoticePending{false}, done{false};
  std::optional<std::string> notice;
  std::thread user([&] {
    if (waitUntil(overlayShown, 30s)) {
      CheckForUpdateModule::checkForUpdate();
      noticeArrived = waitUntil([&] { return beeped.load(); }, 30s);
      x.xdotool({"mousemove", "--sync", "200", "150"});
      x.xdotool({"mousedown", "1"});
      x.xdotool({"mousemove", "--sync", "350", "300"});
      x.xdotool({"mousemove", "--sync", "500", "400"});
      x.xdotool({"mouseup", "1"});
      chosenWithTheNoticePending = waitUntil([] { return !overlayShown(); }, 20s);
      if (chosenWithTheNoticePending) {
        notice = x.answerMessageBox(30s);
      } else {
        // The notice took the overlay's input: answer it, so that a second drag can end the wait.
        x.answerMessageBox(30s);
        x.xdotool({"mousedown", "1"});
        x.xdotool({"mousemove", "--sync", "600", "500"});
        x.xdotool({"mouseup", "1"});
      }
    }
    done = true;
  });
  SelectionWindow()->ShowModal();
  EXPECT_TRUE(testsupport::waitProcessingEvents([&] { return done.load(); }, 120s));
  user.join();
  ASSERT_TRUE(noticeArrived) << "the notice never reached the main thread";
  EXPECT_TRUE(chosenWithTheNoticePending) << "the notice blocked the drag";
  EXPECT_EQ(application->selectionLeft_, 200);
  EXPECT_EQ(application->selectionTop_, 150);
  EXPECT_EQ(application->selectionWidth_, 300);
  EXPECT_EQ(application->selectionHeight_, 250);
  ASSERT_TRUE(notice.has_value()) << "the notice did not come up after the selection";
  EXPECT_EQ(notice->rfind("Update notification\r\rA new version of Screen Reel is available online.", 0), 0u)
      << *notice;
}

}  // namespace
