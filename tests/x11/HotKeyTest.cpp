// System-wide hot keys and the keyboard layout's key codes, against a real X server with real key
// presses (xdotool) and a second X client that grabs keys.
#include "framework/HotKey.h"
#include "framework/HotKeyListener.h"
#include "framework/KeyCodes.h"
#include "framework/Window.h"
#include "tests/support/EventWait.h"
#include "tests/support/KeyGrab.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using testsupport::xserver;
using Press = std::pair<std::int32_t, std::int32_t>;  // signature, id

// The three modifiers pressed together as ctrl+alt+super below.
constexpr std::int32_t kAllThree = fw::ControlKeyMask | fw::OptionKeyMask | fw::CommandKeyMask;
// An arbitrary value handed to AddKey; every press must bring it back unchanged.
constexpr std::int32_t kSignature = 0x53526563;
// X11 protocol error codes BadValue and BadAccess, as LastError reports them.
constexpr int kBadValue = 2;
constexpr int kBadAccess = 10;

class RecordingListener : public fw::HotKeyListener {
 public:
  // Records every press in arrival order, with its signature and id.
  void Event_HotKeyPressed(std::int32_t signature, std::int32_t id) override { presses.emplace_back(signature, id); }
  std::vector<Press> presses;
};

class FocusedWindow : public fw::Window {
 public:
  FocusedWindow() : fw::Window("FocusedWindow") {}
  // Visible from its design, so the window can be found by its title and given focus.
  void Layout() override { applyDesign({.width = 200, .height = 100, .title = "Focused window", .visible = true}); }
};

void press(const std::string& keys) { ASSERT_EQ(xserver().xdotool({"key", keys}).status, 0) << keys; }

void remapKey(const std::string& mapping) { ASSERT_EQ(xserver().x({"xmodmap", "-e", mapping}).status, 0) << mapping; }

// Each test gets fresh key codes and a listener that is already listening before any hot key is
// added.
class HotKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    keyCodes = fw::KeyCodes::create();
    ASSERT_TRUE(keyCodes);
    listener.Listen();
  }

  // Turns the character into a key code of the current layout; the returned hot key keeps its grab
  // while it lives, and LastError tells whether AddKey succeeded.
  std::shared_ptr<fw::HotKey> add(std::int32_t ascii, std::int32_t mask, std::int32_t id) {
    auto hotKey = fw::HotKey::create();
    hotKey->AddKey(keyCodes->AsciiToKeyCode(ascii), mask, kSignature, id);
    return hotKey;
  }

  bool waitForPresses(size_t count) {
    return testsupport::waitProcessingEvents([&] { return listener.presses.size() >= count; });
  }

  std::vector<std::int32_t> ids() const {
    std::vector<std::int32_t> result;
    for (auto& [signature, id] : listener.presses) result.push_back(id);
    return result;
  }

  std::shared_ptr<fw::KeyCodes> keyCodes;
  RecordingListener listener;
};

// Return and Escape come from characters 13 and 27, 'a' and 'A' share key 38, characters 1 and
// 0x80 give -1, and 256 and 4000 give 0.
TEST(KeyCodes, CharactersMapToTheKeysOfTheCurrentLayout) {
  auto keyCodes = fw::KeyCodes::create();
  ASSERT_TRUE(keyCodes);
  // The server's default layout: Return 36, Escape 9, A 38, space 65.
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
      {13, 36}, {27, 9}, {'a', 38}, {'A', 38}, {' ', 65}, {1, -1}, {0x80, -1}, {256, 0}, {4000, 0}};
  for (auto [ascii, expected] : cases) EXPECT_EQ(keyCodes->AsciiToKeyCode(ascii), expected) << "character " << ascii;
}

TEST(KeyCodes, ALayoutWithoutEscapeHasNoKeyForIt) {
  // The layout is changed before create and restored before the lookups, so the -1 below shows
  // that the layout is read when create runs.
  remapKey("keycode 9 = NoSymbol");
  auto keyCodes = fw::KeyCodes::create();
  remapKey("keycode 9 = Escape");
  ASSERT_TRUE(keyCodes);
  EXPECT_EQ(keyCodes->AsciiToKeyCode(27), -1);
  EXPECT_EQ(keyCodes->AsciiToKeyCode(13), 36);
}

TEST_F(HotKeys, PressReachesTheListenerWithSignatureAndIdInEveryLockState) {
  auto start = add(13, kAllThree, 0);
  auto stop = add(27, kAllThree, 1);
  ASSERT_EQ(start->LastError(), 0);
  ASSERT_EQ(stop->LastError(), 0);
  // Each toggle changes the lock state for the presses after it: none, NumLock, both, CapsLock.
  const std::vector<std::string> toggles = {"", "Num_Lock", "Caps_Lock", "Num_Lock"};
  for (size_t i = 0; i < toggles.size(); ++i) {
    if (!toggles[i].empty()) press(toggles[i]);
    press("ctrl+alt+super+Return");
    press("ctrl+alt+super+Escape");
    // Two presses per lock state, so after step i at least 2(i+1) have arrived: 2 after the first
    // step, 8 after the last.
    ASSERT_TRUE(waitForPresses(2 * (i + 1))) << "after toggling " << toggles[i];
  }
  // Switches CapsLock off again, leaving no lock on for the tests after.
  press("Caps_Lock");
  const Press started{kSignature, 0}, stopped{kSignature, 1};
  EXPECT_EQ(listener.presses,
            (std::vector<Press>{started, stopped, started, stopped, started, stopped, started, stopped}));
}

TEST_F(HotKeys, EachModifierBitIsItsOwnX11Modifier) {
  const std::vector<std::pair<std::int32_t, std::string>> cases = {{fw::ControlKeyMask, "ctrl+a"},
                                                                   {fw::OptionKeyMask, "alt+a"},
                                                                   {fw::CommandKeyMask, "super+a"},
                                                                   {fw::ShiftKeyMask, "shift+a"}};
  std::vector<std::shared_ptr<fw::HotKey>> held;
  for (size_t id = 0; id < cases.size(); ++id) {
    // Each mask gets its own id, the case's index, so the ids show which grab fired.
    held.push_back(add('a', cases[id].first, static_cast<std::int32_t>(id)));
    ASSERT_EQ(held.back()->LastError(), 0);
  }
  for (auto& [mask, keys] : cases) press(keys);
  ASSERT_TRUE(waitForPresses(cases.size()));
  // Ids in press order 0 to 3: each single modifier reached only its own hot key.
  EXPECT_EQ(ids(), (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST_F(HotKeys, OnlySomeOfTheModifiersOrOneMoreIsNoHotKey) {
  auto start = add(13, kAllThree, 0);
  auto stop = add(27, kAllThree, 1);
  // With a window of the program focused, these presses reach the program as ordinary keys.
  auto window = std::make_shared<FocusedWindow>();
  window->Constructor();
  std::vector<std::string> found;
  ASSERT_TRUE(
      testsupport::waitProcessingEvents([&] { return !(found = xserver().windowsNamed("^Focused window$")).empty(); }));
  ASSERT_EQ(xserver().xdotool({"windowfocus", "--sync", found.front()}).status, 0);
  for (const char* keys :
       {"Return", "ctrl+alt+Return", "ctrl+super+Return", "alt+super+Return", "ctrl+alt+super+shift+Return"})
    press(keys);
  // Presses arrive in order: once this one is in, the ones before it have been seen.
  press("ctrl+alt+super+Escape");
  ASSERT_TRUE(waitForPresses(1));
  // Only the Escape combination, id 1, came through; the five Return presses above gave no hot
  // key.
  EXPECT_EQ(ids(), (std::vector<std::int32_t>{1}));
  window->Close();
}

TEST_F(HotKeys, ACombinationAnotherClientHoldsIsRefusedAndHoldsNothing) {
  std::shared_ptr<fw::HotKey> stop;
  {
    testsupport::KeyGrab other(xserver(), "Escape");
    stop = add(27, kAllThree, 1);
    // BadAccess: the combination is already taken by the other client.
    EXPECT_EQ(stop->LastError(), kBadAccess);
  }
  // The other client held Escape only with no lock on; the lock states granted to us were let go.
  EXPECT_TRUE(testsupport::keyIsFree(xserver(), "Escape"));
  auto start = add(13, kAllThree, 0);
  ASSERT_EQ(start->LastError(), 0);
  // The refused stop key gives nothing, so only the start press, id 0, is recorded.
  press("ctrl+alt+super+Escape");
  press("ctrl+alt+super+Return");
  ASSERT_TRUE(waitForPresses(1));
  EXPECT_EQ(ids(), (std::vector<std::int32_t>{0}));
}

TEST_F(HotKeys, KeyCodesTheKeyboardDoesNotHaveAreRefusedAndGrabNothing) {
  // 0 is X11's "any key": taking it would swallow every key pressed with the modifiers.
  for (std::int32_t keyCode : {-1, 0, 256}) {
    auto hotKey = fw::HotKey::create();
    hotKey->AddKey(keyCode, kAllThree, kSignature, 0);
    // All three are refused with BadValue, and Return stays free after each attempt.
    EXPECT_EQ(hotKey->LastError(), kBadValue) << "key code " << keyCode;
    EXPECT_TRUE(testsupport::keyIsFree(xserver(), "Return")) << "key code " << keyCode;
  }
}

TEST_F(HotKeys, TheCombinationIsHeldUntilTheHotKeyGoes) {
  auto start = add(13, kAllThree, 0);
  ASSERT_EQ(start->LastError(), 0);
  EXPECT_FALSE(testsupport::keyIsFree(xserver(), "Return"));
  // Dropping the last reference to the hot key lets go of its grab at once.
  start.reset();
  EXPECT_TRUE(testsupport::keyIsFree(xserver(), "Return"));
}

}  // namespace
