// The update notice as the user meets it: the check runs on its own thread, and its message comes
// up as the toolkit's real modal box on the main thread, after the beep.
#include "framework/Dispatch.h"
#include "framework/Text.h"
#include "preferences/CheckForUpdateModule.h"
#include "preferences/PreferencesModule.h"
#include "tests/support/AppFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Process.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

class UpdateNotice : public testsupport::AppFixture {
 protected:
  void SetUp() override {
    testsupport::AppFixture::SetUp();
    // The real box, not the recorded one.
    fw::testing::setMessageBoxHook({});
  }
  void TearDown() override {
    fw::testing::setWebsiteHost(std::nullopt);
    PreferencesModule::checkForUpdate_ = false;
    testsupport::AppFixture::TearDown();
  }
};

TEST_F(UpdateNotice, ComesUpAsAModalBoxOnTheMainThreadAfterTheBeep) {
  const std::string newer = fw::Str(application->MajorVersion + 1) + ".0";
  testsupport::HttpServer server(testsupport::HttpScript::respond("200 OK", "Screen Reel " + newer));
  fw::testing::setWebsiteHost(server.host());
  PreferencesModule::checkForUpdate_ = true;

  std::optional<std::string> answered;
  std::atomic<bool> done = false;
  std::thread user([&] {
    answered = testsupport::xserver().answerMessageBox();
    done = true;
  });
  CheckForUpdateModule::checkForUpdate();
  // The box runs its modal wait inside the main thread's event loop until it is answered.
  bool ended = testsupport::waitUntil([&] {
    fw::RuntimeBackgroundTask();
    return done.load();
  });
  user.join();
  ASSERT_TRUE(ended);
  ASSERT_TRUE(answered.has_value()) << "no message box came up";
  EXPECT_EQ(*answered,
            "Update notification\r\rA new version of Screen Reel is available online.\r"
            "You can download it right now from our website.");
  EXPECT_EQ(events, std::vector<std::string>{"beep"});
}

}  // namespace
