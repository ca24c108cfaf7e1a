// The menu bar at the top of a window, chosen from with the real pointer and keyboard.
#include "app/App.h"
#include "framework/BundleInfo.h"
#include "framework/Window.h"
#include "framework/testing/Popups.h"
#include "framework/testing/TestHooks.h"
#include "tests/support/EventWait.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::chrono_literals;
using testsupport::waitProcessingEvents;
using testsupport::xdotoolProcessingEvents;

class BarWindow : public fw::Window {
 public:
  BarWindow() : fw::Window("BarWindow") {}
  void Layout() override {
    applyDesign(fw::WindowDesign{.width = 400, .height = 200, .title = "Bar window", .visible = true});
  }
};

// The window's top-left corner in screen pixels, as the X server has it.
std::pair<int, int> placeOf(const std::string& window) {
  auto geometry = testsupport::xserver().xdotool({"getwindowgeometry", "--shell", window}).output;
  int x = -1, y = -1;
  std::istringstream lines(geometry);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
    if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
  }
  return {x, y};
}

TEST(WindowMenuBar, EntriesChosenInTheWindowsBarReachTheirHandlers) {
  const std::string host = fw::bundle::kWebsiteHost;
  struct Case {
    std::vector<std::string> keys;  // after a click on the bar's first menu
    std::string entry;              // then highlighted, and chosen with Return
    std::string address;            // opened, or empty
    bool quits;
  };
  // Right, Right: from "Record" over "Edit" to "Help", whose first entry is then active; Up from
  // there goes round to the last entry.
  const std::vector<Case> cases = {
      {{"Right", "Right"}, "Go to the website...", host, false},
      {{"Right", "Right", "Down", "Down"}, "Read the documentation...", host + "/contentsgrid.php", false},
      {{"Right", "Right", "Up"}, "Quit", "", true},
  };
  std::vector<std::string> addresses;
  fw::testing::setShowURLHook([&](const std::string& address) { addresses.push_back(address); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    addresses.clear();
    auto application = createApplication();
    auto window = std::make_shared<BarWindow>();
    window->Constructor();
    std::vector<std::string> ids;
    ASSERT_TRUE(
        waitProcessingEvents([&] { return !(ids = testsupport::xserver().windowsNamed("^Bar window$")).empty(); }));
    auto [x, y] = placeOf(ids.front());
    ASSERT_TRUE(xdotoolProcessingEvents({"mousemove", std::to_string(x + 12), std::to_string(y + 8), "click", "1"}));
    ASSERT_TRUE(waitProcessingEvents(fw::testing::popupMenuShown)) << "the first menu opens";
    std::vector<std::string> keys = {"key", "--delay", "50"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    ASSERT_TRUE(xdotoolProcessingEvents(keys));
    ASSERT_TRUE(waitProcessingEvents([&] { return fw::testing::highlightedMenuEntry() == c.entry; }))
        << "highlighted: \"" << fw::testing::highlightedMenuEntry() << "\"";
    ASSERT_TRUE(xdotoolProcessingEvents({"key", "Return"}));
    bool reached = waitProcessingEvents([&] { return !addresses.empty() || application->isQuitting(); });
    EXPECT_TRUE(reached);
    EXPECT_EQ(addresses, c.address.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.address});
    EXPECT_EQ(application->isQuitting(), c.quits);
    window->Close();
    // When the closed window had the focus the application becomes inactive a moment later, which
    // would close the next case's menu under it.
    ASSERT_TRUE(waitProcessingEvents([] { return !fw::testing::applicationActive(); })) << "still active";
    fw::registerApplication(nullptr);
  }
  fw::testing::setShowURLHook({});
}

// "Cmd+X" shortcuts are Ctrl shortcuts of the window that shows the bar.
TEST(WindowMenuBar, CommandShortcutsAreControlKeysOfTheWindow) {
  auto application = createApplication();
  std::vector<std::string> chosen;
  for (const std::string name : {"EditCut", "EditCopy", "EditPaste", "EditSelectAll", "EditClear"})
    application->_AddMenuHandler(name, [&chosen, name] {
      chosen.push_back(name);
      return true;
    });
  auto window = std::make_shared<BarWindow>();
  window->Constructor();
  std::vector<std::string> ids;
  ASSERT_TRUE(
      waitProcessingEvents([&] { return !(ids = testsupport::xserver().windowsNamed("^Bar window$")).empty(); }));
  testsupport::xserver().xdotool({"windowfocus", "--sync", ids.front()});
  testsupport::xserver().xdotool({"key", "--delay", "50", "ctrl+x", "ctrl+c", "ctrl+v", "ctrl+a"});
  EXPECT_TRUE(waitProcessingEvents([&] { return chosen.size() == 4; }));
  EXPECT_EQ(chosen, (std::vector<std::string>{"EditCut", "EditCopy", "EditPaste", "EditSelectAll"}));
  window->Close();
  fw::registerApplication(nullptr);
}

}  // namespace
