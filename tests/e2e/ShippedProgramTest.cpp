// The program as shipped holds nothing that only tests use: no hook of the test desktop, and its
// message boxes carry no text property for tests to read. Its test build, which the other
// end-to-end tests drive, holds both: so each check is seen to find what it looks for.
#include "framework/testing/TestHooks.h"
#include "tests/support/Process.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;

struct Build {
  const char* name;
  const char* command;  // what a user starts
  const char* program;  // what the command becomes
  bool testDesktop;
};

const Build kBuilds[] = {
    {"shipped", RECORDER_EXECUTABLE, RECORDER_PROGRAM, false},
    {"test build", TEST_RECORDER_EXECUTABLE, TEST_RECORDER_PROGRAM, true},
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ShippedProgram, HoldsNoTestHook) {
  for (const auto& build : kBuilds) {
    SCOPED_TRACE(build.name);
    auto symbols = testsupport::run({"nm", "--demangle", build.program});
    ASSERT_EQ(symbols.status, 0);
    ASSERT_TRUE(contains(symbols.output, "fw::runApplication")) << "nm saw no symbols of the framework";
    EXPECT_EQ(contains(symbols.output, "fw::testing::"), build.testDesktop);
    EXPECT_EQ(contains(symbols.output, "setMessageBoxHook"), build.testDesktop);
    auto texts = testsupport::run({"strings", "--all", build.program});
    ASSERT_EQ(texts.status, 0);
    EXPECT_EQ(contains(texts.output, fw::testing::kMessageProperty), build.testDesktop);
  }
}

TEST(ShippedProgram, ItsMessageBoxCarriesNoTestProperty) {
  for (const auto& build : kBuilds) {
    SCOPED_TRACE(build.name);
    // No tray: the program says so in a message box and quits once it is answered.
    testsupport::XServer x;
    testsupport::TempDir home;
    std::filesystem::create_directories(home.file("config"));
    testsupport::writeFile(home.file("config/Screen Reel"), "APPLICATIONNAME = Screen Reel\nMOUSE = 0\n");
    testsupport::Process recorder(
        {build.command}, {{"DISPLAY", x.display()}, {"HOME", home.path()}, {"XDG_CONFIG_HOME", home.file("config")}},
        home.file("recorder.log"));
    std::vector<std::string> boxes;
    ASSERT_TRUE(testsupport::waitUntil([&] { return !(boxes = x.windowsNamed("^Screen Reel$")).empty(); }, 90s))
        << "no message box";
    ASSERT_EQ(boxes.size(), 1u);
    auto property = x.x({"xprop", "-id", boxes.front(), "-notype", fw::testing::kMessageProperty});
    ASSERT_EQ(property.status, 0);
    EXPECT_EQ(contains(property.output, "The NS status item is not available."), build.testDesktop) << property.output;
    x.xdotool({"windowfocus", "--sync", boxes.front()});
    x.xdotool({"key", "--clearmodifiers", "Return"});
    auto status = recorder.wait(60s);
    ASSERT_TRUE(status.has_value()) << "the program did not quit once the box was answered";
  }
}

}  // namespace
