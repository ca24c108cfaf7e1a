// The status item in a real tray host (trayer): docking, tooltip, the menu and its commands,
// driven with the real pointer and keyboard.
#include "app/App.h"
#include "app/NSMenuItem.h"
#include "framework/Picture.h"
#include "framework/StatusItem.h"
#include "framework/StatusMenu.h"
#include "framework/Text.h"
#include "framework/Window.h"
#include "framework/testing/Popups.h"
#include "framework/testing/TestHooks.h"
#include "tests/support/AppTestAccess.h"
#include "tests/support/EventWait.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::waitProcessingEvents;
using testsupport::xdotoolProcessingEvents;

// The application with the start, stop and quit commands counted instead of carried out.
class ObservedApp : public App {
 public:
  void startRecording() override { commands.push_back("start"); }
  void stopRecording() override { commands.push_back("stop"); }
  void quitApplication() override { commands.push_back("quit"); }
  std::vector<std::string> commands;
};

// A plain visible window, to see whether the application is brought to the front.
class PlainWindow : public fw::Window {
 public:
  PlainWindow() : fw::Window("PlainWindow") {}
  void Layout() override {
    applyDesign(fw::WindowDesign{.width = 100, .height = 80, .menuBarVisible = false, .title = "Plain"});
  }
};

class StatusItemInTray : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::xserver().trayRunning()) testsupport::xserver().startTray();
    fw::testing::setMessageBoxHook([this](const std::string& text) { messages.push_back(text); });
    fw::registerApplication(&application);
    AppTestAccess::createStatusItem(application);
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_TRUE(waitProcessingEvents([&] { return (icon = testsupport::xserver().dockedTrayIcon()).has_value(); }))
        << "the icon docks in the tray";
  }
  void TearDown() override {
    fw::registerApplication(nullptr);
    fw::testing::setMessageBoxHook({});
  }

  // `side` -1 or 1: a point 5 pixels left or right of the icon's centre. Clicks that follow each
  // other quickly land on alternate sides, so that the toolkit does not take them for a double click.
  void moveOverIcon(int side = 0) {
    testsupport::xserver().xdotool({"mousemove", std::to_string(icon->x + icon->width / 2 + 5 * side),
                                    std::to_string(icon->y + icon->height / 2)});
  }

  // Opens the menu with a click of `button` ("3" right, "1" left), pressed and released apart as a
  // hand does: the menu is open before the button comes up.
  void openMenu(const std::string& button, int side) {
    moveOverIcon(side);
    ASSERT_TRUE(xdotoolProcessingEvents({"mousedown", button}));
    bool opened = waitProcessingEvents(fw::testing::popupMenuShown);
    ASSERT_TRUE(xdotoolProcessingEvents({"mouseup", button}));
    ASSERT_TRUE(opened) << "button " << button << " opens the menu";
  }

  // Moves the highlight down `downs` entries (separators are skipped) to `entry`, and chooses it
  // with Return once it is highlighted there.
  void chooseEntry(int downs, const std::string& entry) {
    std::vector<std::string> keys = {"key", "--delay", "50"};
    for (int i = 0; i < downs; ++i) keys.push_back("Down");
    ASSERT_TRUE(xdotoolProcessingEvents(keys));
    ASSERT_TRUE(waitProcessingEvents([&] { return fw::testing::highlightedMenuEntry() == entry; }))
        << "highlighted: \"" << fw::testing::highlightedMenuEntry() << "\" instead of \"" << entry << "\"";
    ASSERT_TRUE(xdotoolProcessingEvents({"key", "Return"}));
  }

  ObservedApp application;
  std::vector<std::string> messages;
  std::optional<testsupport::XServer::Rect> icon;
};

TEST_F(StatusItemInTray, DocksWithTheTooltipAndTheSevenEntries) {
  const std::string tooltip =
      "Screen Reel " + fw::Str(application.MajorVersion) + "." + fw::Str(application.MinorVersion);
  moveOverIcon();
  EXPECT_TRUE(waitProcessingEvents([&] { return fw::testing::shownToolTip() == tooltip; }))
      << "shown: \"" << fw::testing::shownToolTip() << "\"";

  auto item = AppTestAccess::nSStatusItem(application);
  ASSERT_TRUE(item && item->image());
  EXPECT_EQ(item->image()->Width(), 18);
  EXPECT_EQ(item->image()->Height(), 18);
  EXPECT_TRUE(item->HighlightMode());

  struct Entry {
    std::string title;
    bool separator;
    std::int32_t tag;
    std::string keyEquivalent;
    std::int32_t mask;
    std::string shownKeys;
  };
  const std::vector<Entry> expected = {
      {"About...", false, 0, "", 0, ""},
      {"Preferences...", false, 1, "", 0, ""},
      {"", true, 0, "", 0, ""},
      {"Start recording...", false, 3, "\r", 0x1C0000, "Ctrl+Alt+Super+Return"},
      {"Stop recording", false, 4, "\x1b", 0x1C0000, "Ctrl+Alt+Super+Escape"},
      {"", true, 0, "", 0, ""},
      {"Quit", false, 6, "", 0, ""},
  };
  ASSERT_TRUE(item->menu());
  ASSERT_EQ(item->menu()->count(), 7);
  for (int i = 0; i < 7; ++i) {
    auto entry = item->menu()->item(i);
    const auto& e = expected[static_cast<size_t>(i)];
    EXPECT_EQ(entry, AppTestAccess::nSMenuItem(application)[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(entry->Title(), e.title) << i;
    EXPECT_EQ(entry->isSeparator(), e.separator) << i;
    EXPECT_EQ(entry->tag(), e.tag) << i;
    EXPECT_TRUE(entry->Enabled()) << i;
    EXPECT_EQ(entry->keyEquivalent(), e.keyEquivalent) << i;
    EXPECT_EQ(entry->keyEquivalentModifierMask(), e.mask) << i;
    EXPECT_EQ(entry->keyEquivalentText(), e.shownKeys) << i;
  }
}

// Each entry, chosen from the menu opened by a click on the icon while the application is inactive:
// its command, after the application has come to the front.
TEST_F(StatusItemInTray, EachEntryChosenFromTheMenuGivesItsCommand) {
  struct Case {
    std::string button;  // "3" right click, "1" left click
    int downs;           // Down presses to reach the entry; separators are skipped
    std::string entry;
    std::string command;
    std::string window;  // the window class shown, if any
  };
  const std::vector<Case> cases = {
      {"3", 1, "About...", "", "AboutWindow"},
      {"3", 2, "Preferences...", "", "MainWindow"},
      {"3", 3, "Start recording...", "start", ""},
      {"1", 4, "Stop recording", "stop", ""},
      {"3", 5, "Quit", "quit", ""},
  };
  auto plain = std::make_shared<PlainWindow>();
  plain->Constructor();
  int side = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    side = -side;
    application.commands.clear();
    plain->Show();
    // Away from the icon: a window under the pointer can take the focus that the hidden one leaves.
    ASSERT_TRUE(xdotoolProcessingEvents({"mousemove", "--sync", "1200", "100"}));
    fw::HideApplication();
    ASSERT_FALSE(plain->Visible());
    ASSERT_TRUE(waitProcessingEvents([] { return !fw::testing::applicationActive(); })) << "still active";

    ASSERT_NO_FATAL_FAILURE(openMenu(c.button, side));
    ASSERT_NO_FATAL_FAILURE(chooseEntry(c.downs, c.entry));

    if (!c.command.empty()) {
      EXPECT_TRUE(waitProcessingEvents([&] { return !application.commands.empty(); })) << c.command;
      EXPECT_EQ(application.commands, std::vector<std::string>{c.command});
    } else {
      std::shared_ptr<fw::Window> shown;
      EXPECT_TRUE(waitProcessingEvents([&] {
        shown = fw::_GetImplicitWindow(c.window + "." + c.window);
        return shown && shown->Visible();
      })) << c.window;
      EXPECT_TRUE(application.commands.empty());
      if (shown) shown->Close();
    }
    EXPECT_TRUE(plain->Visible()) << c.command << c.window << ": the application came to the front";
    EXPECT_FALSE(fw::testing::popupMenuShown());
  }
  plain->Close();
}

// The menu belongs to the tray: it stays open when the application stops being the active one while
// the menu is open, as when the application hides itself after a movie has been written.
TEST_F(StatusItemInTray, TheMenuStaysOpenWhenTheApplicationBecomesInactive) {
  auto plain = std::make_shared<PlainWindow>();
  plain->Constructor();
  plain->Show();
  fw::BringApplicationToFront();
  ASSERT_TRUE(waitProcessingEvents(fw::testing::applicationActive)) << "the window did not become active";
  ASSERT_NO_FATAL_FAILURE(openMenu("3", 1));

  fw::HideApplication();
  ASSERT_TRUE(waitProcessingEvents([] { return !fw::testing::applicationActive(); })) << "still active";
  ASSERT_TRUE(fw::testing::popupMenuShown()) << "the menu closed when the application became inactive";

  ASSERT_NO_FATAL_FAILURE(chooseEntry(3, "Start recording..."));
  EXPECT_TRUE(waitProcessingEvents([&] { return !application.commands.empty(); }));
  EXPECT_EQ(application.commands, std::vector<std::string>{"start"});
  plain->Close();
}

TEST_F(StatusItemInTray, AnEntryWithAnotherTagDoesNothing) {
  auto plain = std::make_shared<PlainWindow>();
  plain->Constructor();
  plain->Show();
  fw::HideApplication();
  for (std::int32_t tag : {2, 5, 7, -1}) {
    NSMenuItem entry;
    entry.CreateMenuItem("Other", "");
    entry.setTag(tag);
    entry.Event_Action();
  }
  EXPECT_TRUE(application.commands.empty());
  EXPECT_FALSE(plain->Visible()) << "not brought to the front";
  plain->Close();
}

}  // namespace
