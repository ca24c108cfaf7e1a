// The update check against a real HTTP server on 127.0.0.1 standing in for the maker's website.
#include "framework/Dispatch.h"
#include "framework/Text.h"
#include "framework/Thread.h"
#include "preferences/CheckForUpdateModule.h"
#include "preferences/CheckForUpdateThread.h"
#include "preferences/PreferencesModule.h"
#include "tests/support/AppFixture.h"
#include "tests/support/EventWait.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::HttpScript;
using testsupport::HttpServer;
using testsupport::waitProcessingEvents;

// Lines are separated by \r; this is the only text expected whenever a newer version is found.
const std::string kNotice =
    "Update notification\r\rA new version of Screen Reel is available online.\r"
    "You can download it right now from our website.";

class CheckForUpdate : public testsupport::AppFixture {
 protected:
  // The website host and the setting are static and shared across tests, so they are reset before
  // the base TearDown.
  void TearDown() override {
    fw::testing::setWebsiteHost(std::nullopt);
    PreferencesModule::checkForUpdate_ = false;
    testsupport::AppFixture::TearDown();
  }
  // The running version as the check writes it, "1.0" for version 1.0.
  std::string running() const { return fw::Str(application->MajorVersion) + "." + fw::Str(application->MinorVersion); }
  // The minor version plus one, "1.1" for a running 1.0, so a page naming it is not the running
  // version.
  std::string other() const {
    return fw::Str(application->MajorVersion) + "." + fw::Str(application->MinorVersion + 1);
  }
  // Runs what the check handed to the main thread: a call queued after it runs after it.
  static bool runHandedOverCalls() {
    bool reached = false;
    fw::Thread::PostToMainThread([&] { reached = true; });
    return waitProcessingEvents([&] { return reached; });
  }
};

TEST_F(CheckForUpdate, NoticeOnlyWhenThePageNamesTheApplicationButNotTheRunningVersion) {
  struct Case {
    std::string name;
    std::optional<HttpScript> page;  // nothing: no server at the address
    bool notice;
  };
  // A notice comes only when the body contains "Screen Reel" in that case and lacks the running
  // version's text. The 404 body is judged like any other, and the "2.10" page contains "2.1", so
  // no notice.
  const std::vector<Case> cases = {
      {"no server", std::nullopt, false},
      {"name and running version", HttpScript::respond("200 OK", "Screen Reel " + running() + "\n"), false},
      {"name and another version", HttpScript::respond("200 OK", "Screen Reel " + other() + "\n"), true},
      // 2.10 against a running 2.1: the page contains the running version's text.
      {"version with one more digit", HttpScript::respond("200 OK", "Screen Reel " + running() + "0\n"), false},
      {"version without the name", HttpScript::respond("200 OK", running() + "\n"), false},
      {"name in other letter case", HttpScript::respond("200 OK", "screen reel " + other() + "\n"), false},
      {"error page naming the name only", HttpScript::respond("404 Not Found", "Screen Reel: no such page"), true},
  };
  std::string closedHost;
  {
    // A server started and destroyed inside this scope leaves an address where nothing listens,
    // used for the "no server" case.
    HttpServer gone(HttpScript::respond("200 OK", ""));
    closedHost = gone.host();
  }
  for (const auto& c : cases) {
    messages.clear();
    events.clear();
    std::optional<HttpServer> server;
    if (c.page) server.emplace(*c.page);
    fw::testing::setWebsiteHost(server ? server->host() : closedHost);
    // Event_Run runs the check on this thread, so the fetch is over before the posted calls are
    // run.
    CheckForUpdateThread().Event_Run();
    ASSERT_TRUE(runHandedOverCalls()) << c.name;
    if (c.notice) {
      EXPECT_EQ(events, (std::vector<std::string>{"beep", "message"})) << c.name;
      EXPECT_EQ(messages, std::vector<std::string>{kNotice}) << c.name;
    } else {
      EXPECT_TRUE(events.empty()) << c.name;
    }
    // Each check sends exactly one request.
    if (server) EXPECT_EQ(server->requests().size(), 1u) << c.name;
  }
}

TEST_F(CheckForUpdate, AtLaunchItFetchesTheVersionTextOnItsOwnThreadAndTheNoticeReachesTheMainThread) {
  HttpServer server(HttpScript::respond("200 OK", "Screen Reel " + other()));
  fw::testing::setWebsiteHost(server.host());
  PreferencesModule::checkForUpdate_ = true;
  // The check starts on its own thread; waiting while processing events lets the notice it posts
  // be shown.
  CheckForUpdateModule::checkForUpdate();
  ASSERT_TRUE(waitProcessingEvents([&] { return !messages.empty(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"beep", "message"}));
  EXPECT_EQ(messages, std::vector<std::string>{kNotice});
  ASSERT_EQ(server.requests().size(), 1u);
  const std::string request = server.requests()[0];
  // The request must be an HTTP/1.0 GET of that path, carrying User-Agent and Host headers.
  EXPECT_EQ(request.rfind("GET /screenreel/version.txt HTTP/1.0\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nUser-Agent: Screen Reel"), std::string::npos) << request;
  EXPECT_NE(request.find("\r\nHost: " + server.host()), std::string::npos) << request;
}

TEST_F(CheckForUpdate, TheCheckEndsWithoutWaitingForTheMainThreadWhichThenShowsTheNotice) {
  HttpServer server(HttpScript::respond("200 OK", "Screen Reel " + other()));
  fw::testing::setWebsiteHost(server.host());
  auto thread = std::make_shared<CheckForUpdateThread>();
  thread->Run();
  // The main thread handles no event meanwhile.
  ASSERT_TRUE(testsupport::waitUntil([&] { return !thread->isRunning(); })) << "the check waited for the main thread";
  // Nothing is shown until the main thread runs what the check posted.
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(runHandedOverCalls());
  EXPECT_EQ(events, (std::vector<std::string>{"beep", "message"}));
  EXPECT_EQ(messages, std::vector<std::string>{kNotice});
}

TEST_F(CheckForUpdate, TheLaunchDoesNotWaitForTheCheck) {
  // The server takes the request and never answers until it is stopped.
  HttpServer server(HttpScript{"", HttpScript::Then::HoldOpen});
  fw::testing::setWebsiteHost(server.host());
  PreferencesModule::checkForUpdate_ = true;
  CheckForUpdateModule::checkForUpdate();
  // Back here while the check still waits for its reply.
  EXPECT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 1; }));
  // Stopping the server ends the held request, so the check finishes without a notice.
  server.stop();
  EXPECT_TRUE(messages.empty());
}

TEST_F(CheckForUpdate, WithTheSettingOffNoRequestIsSent) {
  HttpServer server(HttpScript::respond("200 OK", "Screen Reel " + other()));
  fw::testing::setWebsiteHost(server.host());
  PreferencesModule::checkForUpdate_ = false;
  // With the setting off this call must send nothing; the single request counted at the end comes
  // from the second call.
  CheckForUpdateModule::checkForUpdate();
  // A check started afterwards is served; one started by the first call would have come first.
  PreferencesModule::checkForUpdate_ = true;
  CheckForUpdateModule::checkForUpdate();
  ASSERT_TRUE(waitProcessingEvents([&] { return !messages.empty(); }));
  server.stop();
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
