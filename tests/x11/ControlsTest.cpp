// The framework's buttons, slider and container control in a real window on the X server: which
// changes raise events, radio-button sets, and a container's controls following its size.
#include "framework/CheckBox.h"
#include "framework/ContainerControl.h"
#include "framework/RadioButton.h"
#include "framework/Slider.h"
#include "framework/Window.h"
#include "framework/testing/ScreenPoint.h"
#include "tests/support/EventWait.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using testsupport::xserver;

// A bare 400 by 200 window; the tests add their controls to it after Constructor.
class TestWindow : public fw::Window {
 public:
  TestWindow() : fw::Window("ControlsTestWindow") {}
  void Layout() override { applyDesign(fw::WindowDesign{.width = 400, .height = 200, .title = "Controls test"}); }
};

std::shared_ptr<TestWindow> shownWindow() {
  auto window = std::make_shared<TestWindow>();
  window->Constructor();
  window->Show();
  // Waiting until the server lists the window by its title means the later xdotool clicks land on
  // a mapped window.
  testsupport::waitProcessingEvents([] { return !xserver().windowsNamed("^Controls test$").empty(); });
  return window;
}

// Closes the window when the test leaves, also after a failed ASSERT.
struct Closer {
  std::shared_ptr<TestWindow> window;
  ~Closer() { window->Close(); }
};

TEST(Controls, ValuesSetByTheProgramRaiseNoEvents) {
  auto window = std::make_shared<TestWindow>();
  // Built but never shown; the values below are read back directly, with no event wait.
  window->Constructor();
  Closer closer{window};
  int events = 0;
  auto slider = std::make_shared<fw::Slider>();
  auto box = std::make_shared<fw::CheckBox>();
  auto radio = std::make_shared<fw::RadioButton>();
  window->addControl("Slider", slider);
  window->addControl("Box", box);
  window->addControl("Radio", radio, 0);
  slider->ValueChanged = [&] { ++events; };
  box->Action = [&] { ++events; };
  radio->Action = [&] { ++events; };
  struct Change {
    std::string what;
    std::function<void()> apply;
    std::function<bool()> took;
  };
  // The order matters, since each slider step builds on the last: 40 is raised to the new minimum
  // 60, then 500 is clamped to the maximum 99, then pulled down to the new maximum 50.
  const std::vector<Change> changes = {
      {"slider value", [&] { slider->setValue(40); }, [&] { return slider->Value() == 40; }},
      {"slider minimum above the value", [&] { slider->setMinimum(60); }, [&] { return slider->Value() == 60; }},
      {"slider value beyond its maximum", [&] { slider->setValue(500); }, [&] { return slider->Value() == 99; }},
      {"slider maximum below the value", [&] { slider->setMaximum(50); }, [&] { return slider->Value() == 50; }},
      {"check box ticked", [&] { box->setValue(true); }, [&] { return box->Value(); }},
      {"check box unticked", [&] { box->setValue(false); }, [&] { return !box->Value(); }},
      {"radio button on", [&] { radio->setValue(true); }, [&] { return radio->Value(); }},
      {"radio button off", [&] { radio->setValue(false); }, [&] { return !radio->Value(); }},
  };
  for (const auto& change : changes) {
    change.apply();
    EXPECT_TRUE(change.took()) << change.what;
    // The count is never reset, so this checks that no change so far, the clamps included, raised
    // an event.
    EXPECT_EQ(events, 0) << change.what;
  }
}

TEST(Controls, RadioButtonSetsAreExclusiveEachOnItsOwn) {
  auto window = shownWindow();
  Closer closer{window};
  std::map<std::string, std::vector<std::shared_ptr<fw::RadioButton>>> sets;
  std::vector<std::string> actions;
  // Two sets, A and B, each with members 0 and 1.
  for (const std::string name : {"A", "B"}) {
    for (int index : {0, 1}) {
      auto member = std::make_shared<fw::RadioButton>();
      window->addControl(name, member, index);
      // Set A sits on the row at 10 and set B at 50; member 1 is 150 to the right of member 0.
      member->setBounds(10 + 150 * index, name == "A" ? 10 : 50, 120, 20);
      member->setCaption(name + std::to_string(index));
      member->Action = [&actions, m = member.get()] { actions.push_back(m->Name() + std::to_string(m->Index())); };
      sets[name].push_back(member);
    }
  }
  // The map orders A before B and members in index order, so the text reads A0 A1 B0 B1.
  auto values = [&] {
    std::string text;
    for (auto& [name, members] : sets)
      for (auto& member : members) text += member->Value() ? "1" : "0";
    return text;
  };
  sets["A"][0]->setValue(true);
  sets["B"][1]->setValue(true);
  EXPECT_EQ(values(), "1001");
  // Turning A1 on turns A0 off but leaves B1 on: each set is exclusive only within itself.
  sets["A"][1]->setValue(true);
  EXPECT_EQ(values(), "0101");
  // The only member on may be switched off: the whole set is off then.
  sets["A"][1]->setValue(false);
  EXPECT_EQ(values(), "0001");

  struct Click {
    std::string set;
    int index;
    std::string values;
  };
  // The last click repeats A0, which is already on: it still raises its Action and leaves the
  // values as they were.
  for (const auto& c : std::vector<Click>{{"A", 1, "0101"}, {"B", 0, "0110"}, {"A", 0, "1010"}, {"A", 0, "1010"}}) {
    // A point 8 right and 10 down from the member's corner, inside its 120 by 20 bounds.
    auto point = fw::testing::screenPointOf(*sets[c.set][c.index], 8, 10);
    xserver().xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"});
    std::string expected = c.set + std::to_string(c.index);
    // Waiting for this member's own name and index shows that this click has been handled, not
    // just an earlier one.
    EXPECT_TRUE(testsupport::waitProcessingEvents([&] { return !actions.empty() && actions.back() == expected; }))
        << expected;
    EXPECT_EQ(values(), c.values) << expected;
    // Cleared so that the next wait cannot be met by this click's action.
    actions.clear();
  }
}

// A container designed 200 by 40 holding one control for each way of locking its edges.
class LockedContainer : public fw::ContainerControl {
 public:
  struct Locked {
    std::string name;
    Locks locks;
  };
  // One entry per control: its name and the edges it keeps its distance to when the container is
  // resized.
  static const std::vector<Locked>& controlsByLocks() {
    static const std::vector<Locked> list = {
        {"AllEdges", {.left = true, .top = true, .right = true, .bottom = true}},
        {"LeftTop", {.left = true, .top = true, .right = false, .bottom = false}},
        {"RightTop", {.left = false, .top = true, .right = true, .bottom = false}},
        {"LeftBottom", {.left = true, .top = false, .right = false, .bottom = true}},
        {"None", {.left = false, .top = false, .right = false, .bottom = false}},
    };
    return list;
  }
  std::vector<std::string> opened;

  void Layout() override { applyDesign(fw::ContainerDesign{.width = 200, .height = 40}); }
  void CreateControls() override {
    for (const auto& locked : controlsByLocks()) {
      auto box = std::make_shared<fw::CheckBox>();
      addControl(locked.name, box);
      // Every control starts at 10,10, 50 by 20 in the 200 by 40 design, so only its locks tell
      // the results apart.
      box->setBounds(10, 10, 50, 20);
      box->setLocks(locked.locks);
      // Each control records its name when it opens; the container adds its own entry after them.
      box->Open = [this, name = locked.name] { opened.push_back(name); };
    }
    Open = [this] { opened.push_back("container"); };
  }
};

// AllEdges grows by 100 to 150 wide and by 20 to 40 high, RightTop moves right by 100 to 110,
// LeftBottom moves down by 20 to 30, and LeftTop and None stay at 10,10.
TEST(Controls, AContainerPlacedAtAnotherSizeTakesItsLockedControlsAlong) {
  struct Expected {
    int left, top, width, height;
  };
  // Placed 300 by 60: 100 wider and 20 higher than designed.
  const std::map<std::string, Expected> expected = {
      {"AllEdges", {10, 10, 150, 40}},  {"LeftTop", {10, 10, 50, 20}}, {"RightTop", {110, 10, 50, 20}},
      {"LeftBottom", {10, 30, 50, 20}}, {"None", {10, 10, 50, 20}},
  };
  class Holder : public fw::Window {
   public:
    Holder() : fw::Window("ContainerHolder") {}
    void Layout() override { applyDesign(fw::WindowDesign{.width = 400, .height = 100}); }
    void CreateControls() override {
      auto container = std::make_shared<LockedContainer>();
      addControl("Container", container);
      // Placed 300 by 60 though designed 200 by 40, so its locked controls have an extra 100 by 20
      // to follow.
      container->setBounds(20, 30, 300, 60);
    }
  };
  auto holder = std::make_shared<Holder>();
  // Constructor alone, without Show, both places the controls and runs the Open handlers checked
  // below.
  holder->Constructor();
  auto container = holder->control<LockedContainer>("Container");
  EXPECT_EQ((std::vector<int>{container->Left(), container->Top(), container->Width(), container->Height()}),
            (std::vector<int>{20, 30, 300, 60}));
  for (const auto& [name, place] : expected) {
    auto control = container->control<fw::CheckBox>(name);
    EXPECT_EQ((std::vector<int>{control->Left(), control->Top(), control->Width(), control->Height()}),
              (std::vector<int>{place.left, place.top, place.width, place.height}))
        << name;
  }
  // Its controls open with the window that holds it, before the container itself.
  EXPECT_EQ(container->opened,
            (std::vector<std::string>{"AllEdges", "LeftTop", "RightTop", "LeftBottom", "None", "container"}));
  holder->Close();
}

}  // namespace
