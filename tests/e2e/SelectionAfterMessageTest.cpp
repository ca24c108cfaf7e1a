// A start command while a message box is open, with the real program: the selection overlay does
// not cover the box; it comes once the box has been answered with the mouse, and the region is
// then chosen with the mouse.
#include "tests/support/RecorderSteps.h"
#include "tests/support/WindowInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Lamp = testsupport::RecorderSession::Lamp;
using testsupport::RecorderSession;
using testsupport::waitUntil;

// The settings window's content area is 420 by 490, below its menu bar; "Change folder..." in it.
constexpr int kSettingsContentHeight = 490;
constexpr int kChangeFolderX = 325, kChangeFolderY = 220;

std::string onlyWindowNamed(const testsupport::XServer& x, const std::string& pattern) {
  std::string id;
  waitUntil(
      [&] {
        auto ids = x.windowsNamed(pattern);
        id = ids.empty() ? "" : ids.front();
        return !id.empty();
      },
      60s);
  return id;
}

void click(const testsupport::XServer& x, int left, int top) {
  x.xdotool({"mousemove", "--sync", std::to_string(left), std::to_string(top)});
  x.xdotool({"click", "1"});
}

TEST(SelectionAfterMessage, AStartCommandWhileABoxIsOpenOpensTheOverlayOnceTheBoxIsAnsweredWithTheMouse) {
  RecorderSession session({});  // the first launch: the settings window opens
  std::filesystem::create_directories(session.home().file("Desktop"));
  session.start();
  auto& x = session.x();
  ASSERT_TRUE(waitUntil([&] { return session.lamp() == Lamp::Green; }, 60s)) << "the status item did not dock";

  // "Change folder...", then the folder chooser cancelled: the program says no valid folder was chosen.
  const std::string settings = onlyWindowNamed(x, "^Screen Reel$");
  ASSERT_FALSE(settings.empty()) << "no settings window";
  auto window = testsupport::windowPlace(x, settings);
  ASSERT_TRUE(window) << "the settings window is gone";
  click(x, window->left + kChangeFolderX, window->top + window->height - kSettingsContentHeight + kChangeFolderY);
  const std::string chooser = onlyWindowNamed(x, "^Find Directory$");
  ASSERT_FALSE(chooser.empty()) << "no folder chooser";
  x.xdotool({"windowfocus", "--sync", chooser});
  x.xdotool({"key", "Escape"});
  std::vector<testsupport::XServer::MessageBox> boxes;
  ASSERT_TRUE(waitUntil([&] { return !(boxes = x.messageBoxes()).empty(); }, 60s)) << "no message box";
  ASSERT_EQ(boxes.front().text.rfind("You did not select a valid folder.", 0), 0u) << boxes.front().text;

  // The start command, taken while the box is open: the lamp turns yellow.
  session.pressStartHotKey();
  ASSERT_TRUE(waitUntil([&] { return session.lamp() == Lamp::Yellow; }, 60s)) << "the start command was not taken";

  // OK sits in the box's bottom right corner.
  auto box = testsupport::windowPlace(x, boxes.front().window);
  ASSERT_TRUE(box) << "the box is gone";
  click(x, box->left + box->width - 50, box->top + box->height - 22);
  EXPECT_TRUE(waitUntil([&] { return x.messageBoxes().empty(); }, 20s)) << "the box could not be answered";
  ASSERT_TRUE(waitUntil([&] { return testsupport::overlayShown(session); }, 60s)) << "no overlay";
  session.drag(600, 300, 700, 400);
  ASSERT_TRUE(waitUntil([&] { return session.lamp() == Lamp::Red; }, 60s)) << "the region was not chosen";

  // The recording's length.
  std::this_thread::sleep_for(1s);
  session.pressStopHotKey();
  const std::string movie = session.home().file("Desktop/Screen movie 1.mov");
  std::optional<testsupport::MovieInfo> info;
  EXPECT_TRUE(waitUntil([&] { return session.lamp() == Lamp::Green && (info = testsupport::probeMovie(movie)); }, 60s));
  ASSERT_TRUE(info.has_value()) << "no movie";
  EXPECT_EQ(info->width, 100);
  EXPECT_EQ(info->height, 100);
}

}  // namespace
