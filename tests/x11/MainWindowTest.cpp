// The settings window on a real X server, driven by real input (xdotool): what it shows from the
// settings values, how each control writes its value at once, the folder chooser, and its place.
#include "framework/testing/ScreenPoint.h"
#include "preferences/CheckForUpdateContainerControl.h"
#include "preferences/MainWindow.h"
#include "preferences/PreferencesModule.h"
#include "preferences/ResetPreferencesContainerControl.h"
#include "tests/support/AppFixture.h"
#include "tests/support/Desktop.h"
#include "tests/support/EventWait.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WindowInfo.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace prefs = PreferencesModule;
using testsupport::xserver;

// Expected text of the hint label. Its paragraphs are separated by carriage returns, not line
// feeds. The controls test also pins its length at 445 characters, so any changed character fails
// even where the caption compare is read past.
const std::string kHint =
    "Use the \"Start recording...\" and \"Stop recording\" global menu items on the right side of the menu bar to "
    "start and stop recording.\r"
    "When starting to record, select the region to record with the mouse; afterwards the green light will turn "
    "into red to show that the recording is in progress.\r"
    "If your Macintosh is not powerful enough to record large regions at high speed, reduce the size of the "
    "recorded region and the number of frames per seconds.";
// Expected message whenever the folder chooser gives no usable folder: cancelled, a plain file, or
// a path that does not exist. The tests pin it at 73 characters, the carriage return included.
const std::string kNotAFolder = "You did not select a valid folder.\rThe \"Desktop\" folder will be selected.";

// A real click of the pointer at the point (x, y) of the control.
void click(const fw::Control& control, int x, int y) {
  // Turns the control-relative point into global screen pixels, so the click lands on the control
  // wherever the window was placed, under a window manager too.
  auto point = fw::testing::screenPointOf(control, x, y);
  // Moving and clicking in one xdotool call makes the press happen at the new point. Nothing here
  // waits for the app to handle the click, so callers poll for its outcome with
  // waitProcessingEvents.
  xserver().xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"});
}

// Presses the named keys in xdotool's key syntax, such as "Right" or "Page_Up", in the focused
// window. --clearmodifiers lifts any held modifier first, so a held Shift or Control cannot change
// what the key does.
void keys(const std::vector<std::string>& names) {
  std::vector<std::string> arguments = {"key", "--clearmodifiers"};
  arguments.insert(arguments.end(), names.begin(), names.end());
  xserver().xdotool(arguments);
}

// Each test gets a fresh home directory, with HOME and XDG_CONFIG_HOME pointed into it, and the
// preference globals set to first-launch values. TearDown closes the window so that the next
// test's MainWindow() builds a new one.
class SettingsWindow : public testsupport::AppFixture {
 protected:
  void SetUp() override {
    testsupport::AppFixture::SetUp();
    // The variables are held as scoped overrides in optionals. Resetting them in TearDown, in the
    // reverse order of setting, puts back whatever the process had before.
    homeVariable.emplace("HOME", home.path());
    configVariable.emplace("XDG_CONFIG_HOME", home.file(".config"));
    std::filesystem::create_directories(home.file(".config"));
    // The Desktop folder must really exist: it is the default destination, and it is where an
    // unusable choice falls back, labelled "Desktop".
    std::filesystem::create_directories(desktop);
    // The defaults of a first launch.
    prefs::numberOfFramesPerSecond_ = 10;
    prefs::framing_ = 0;
    prefs::mouse_ = 1;
    prefs::destinationFolder_ = desktop;
    // -1 for both coordinates is the stored "no place yet". The open tests show that a negative
    // coordinate leaves that axis to the default placement.
    prefs::mainWindowLeft_ = -1;
    prefs::mainWindowTop_ = -1;
    prefs::checkForUpdate_ = false;
    prefs::resetPreferences_ = false;
  }

  void TearDown() override {
    // The window is closed first, while the test's folder hook and environment are still in force.
    closeWindow();
    // Clears any folder-chooser answer a test installed, so that it cannot answer in the next
    // test.
    fw::testing::setSelectFolderHook({});
    configVariable.reset();
    homeVariable.reset();
    testsupport::AppFixture::TearDown();
  }

  // The name pattern is anchored at both ends, so only a window titled exactly this counts as the
  // settings window being on the screen.
  static bool mapped() { return !xserver().windowsNamed("^Screen Reel$").empty(); }

  // The settings window as a caller shows it, once it is on the screen.
  std::shared_ptr<class MainWindow> shown() {
    // While a window is open, MainWindow() returns that same instance; the OK test checks this.
    // Otherwise it builds a new one from the preferences.
    auto window = MainWindow();
    window->Show();
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with a
    // value. The window is returned even if it never appeared.
    EXPECT_TRUE(testsupport::waitProcessingEvents([] { return mapped(); })) << "the window did not appear";
    return window;
  }

  // Takes the window down, so that the next MainWindow() builds a new one from the settings.
  static void closeWindow() {
    // Closing, unlike hiding with OK, takes the implicit instance away. The next MainWindow()
    // therefore reads the settings again.
    if (auto open = fw::_GetImplicitWindow("MainWindow.MainWindow")) open->Close();
    // The wait's result is ignored. When no window was open, "not mapped" already holds.
    testsupport::waitProcessingEvents([] { return !mapped(); });
  }

  testsupport::TempDir home;
  // Built from home, so home must be declared before it. Members are initialised in declaration
  // order.
  const std::string desktop = home.file("Desktop");
  std::optional<testsupport::ScopedEnv> homeVariable, configVariable;
};

TEST_F(SettingsWindow, OpensWithTheDefaultSettings) {
  auto window = shown();
  EXPECT_EQ(window->Title(), "Screen Reel");
  EXPECT_EQ(window->FramesPerSecondSlider()->Value(), 10);
  EXPECT_EQ(window->FramesPerSecondLabel()->Text(), "10 frames per second.");
  EXPECT_TRUE(window->FramingRadioButton(0)->Value());
  EXPECT_FALSE(window->FramingRadioButton(1)->Value());
  EXPECT_FALSE(window->MouseRadioButton(0)->Value());
  EXPECT_TRUE(window->MouseRadioButton(1)->Value());
  EXPECT_EQ(window->DestinationLabel()->Text(), "Desktop");
  EXPECT_EQ(window->DestinationLabel()->HelpTag(), desktop);
  EXPECT_FALSE(window->MainCheckForUpdateContainerControl()->CheckCheckBox()->Value());
  EXPECT_FALSE(window->MainResetPreferencesContainerContro()->ResetCheckBox()->Value());
  // Opening the window changed no setting, not even its place.
  EXPECT_EQ(prefs::numberOfFramesPerSecond_, 10);
  EXPECT_EQ(prefs::framing_, 0);
  EXPECT_EQ(prefs::mouse_, 1);
  EXPECT_EQ(prefs::destinationFolder_, desktop);
  EXPECT_EQ(prefs::mainWindowLeft_, -1);
  EXPECT_EQ(prefs::mainWindowTop_, -1);
  EXPECT_FALSE(prefs::checkForUpdate_);
  EXPECT_FALSE(prefs::resetPreferences_);
}

// Gives the text a control shows by trying each kind in turn. The two container controls report
// their inner check box's caption. Kinds outside this list, such as the slider, give "(no
// caption)", which the table expects.
std::string captionOf(const fw::Control& control) {
  if (auto* box = dynamic_cast<const fw::GroupBox*>(&control)) return box->Caption();
  if (auto* radio = dynamic_cast<const fw::RadioButton*>(&control)) return radio->Caption();
  if (auto* bevel = dynamic_cast<const fw::BevelButton*>(&control)) return bevel->Caption();
  if (auto* push = dynamic_cast<const fw::PushButton*>(&control)) return push->Caption();
  if (auto* label = dynamic_cast<const fw::Label*>(&control)) return label->Text();
  if (auto* update = dynamic_cast<const CheckForUpdateContainerControl*>(&control))
    return update->CheckCheckBox()->Caption();
  if (auto* reset = dynamic_cast<const ResetPreferencesContainerControl*>(&control))
    return reset->ResetCheckBox()->Caption();
  return "(no caption)";
}

// The table gives the order that controls() must hold. Index -1 marks a control outside any
// control set; the two radio sets hold members 0 and 1.
TEST_F(SettingsWindow, HoldsItsControlsInOrderWithTheirPlacesParentsAndCaptions) {
  struct Row {
    std::string name;
    int index;
    int left, top, width, height;
    std::string parent;
    std::string caption;
  };
  const std::vector<Row> table = {
      {"RecordingSpeedGroupBox", -1, 10, 10, 400, 50, "", "Recording speed"},
      {"FramesPerSecondSlider", -1, 20, 30, 200, 20, "RecordingSpeedGroupBox", "(no caption)"},
      {"FramesPerSecondLabel", -1, 230, 30, 170, 20, "RecordingSpeedGroupBox", "10 frames per second."},
      {"FramingGroupBox", -1, 10, 70, 400, 50, "", "Framing"},
      {"FramingRadioButton", 0, 20, 90, 180, 20, "FramingGroupBox", "Stay fixed."},
      {"FramingRadioButton", 1, 220, 90, 180, 20, "FramingGroupBox", "Follow the mouse."},
      {"MouseGroupBox", -1, 10, 130, 400, 50, "", "Mouse"},
      {"MouseRadioButton", 0, 20, 150, 180, 20, "MouseGroupBox", "Hide."},
      {"MouseRadioButton", 1, 220, 150, 180, 20, "MouseGroupBox", "Show."},
      {"DestinationGroupBox", -1, 10, 190, 400, 50, "", "Destination"},
      {"DestinationLabel", -1, 20, 210, 220, 20, "DestinationGroupBox", "Desktop"},
      {"ChangeFolderBevelButton", -1, 250, 210, 150, 20, "DestinationGroupBox", "Change folder..."},
      {"HintGroupBox", -1, 10, 250, 400, 140, "", "Hint"},
      {"HintLabel", -1, 20, 270, 380, 110, "HintGroupBox", kHint},
      {"MainCheckForUpdateContainerControl", -1, 10, 400, 400, 20, "", "Automatically check for update at launch."},
      {"MainResetPreferencesContainerContro", -1, 10, 430, 400, 20, "", "Reset the preferences at next launch."},
      {"OKPushButton", -1, 360, 460, 50, 20, "", "OK"},
  };
  auto window = MainWindow();
  const auto& controls = window->controls();
  // ASSERT here, so that the indexing below stays in range.
  ASSERT_EQ(controls.size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const Row& row = table[i];
    const fw::Control& control = *controls[i];
    SCOPED_TRACE(row.name + " " + std::to_string(row.index));
    EXPECT_EQ(control.Name(), row.name);
    EXPECT_EQ(control.Index(), row.index);
    EXPECT_EQ((std::vector<int>{control.Left(), control.Top(), control.Width(), control.Height()}),
              (std::vector<int>{row.left, row.top, row.width, row.height}));
    // A control placed directly on the window has no Parent, and its parent compares as "".
    EXPECT_EQ(control.Parent() ? control.Parent()->Name() : "", row.parent);
    EXPECT_EQ(captionOf(control), row.caption);
    EXPECT_TRUE(control.Visible());
  }
  EXPECT_EQ(kHint.size(), 445u);
  // The control name is checked as spelled, 35 characters, so that a rename of the control fails
  // here.
  EXPECT_EQ(std::string("MainResetPreferencesContainerContro").size(), 35u);
  EXPECT_EQ(window->Width(), 420);
  EXPECT_EQ(window->Height(), 490);
  EXPECT_FALSE(window->design().closeButton);
  EXPECT_TRUE(window->design().minimizeButton);
  EXPECT_TRUE(window->OKPushButton()->Default());
  // Placed narrower than its design, the update container takes its check box along.
  EXPECT_EQ(window->MainCheckForUpdateContainerControl()->CheckCheckBox()->Width(), 400);
  EXPECT_EQ(window->MainResetPreferencesContainerContro()->ResetCheckBox()->Width(), 400);
}

// The slider clamps out-of-range rates: 0 shows as 1 and 100 as 30. The label still shows the
// stored number. A framing of 2 or -1, or a mouse of -1 or 5, leaves both buttons off, and showing
// the window writes none of these back.
TEST_F(SettingsWindow, StoredValuesOutsideTheControlsOpenUnchanged) {
  struct Case {
    int rate, framing, mouse;
    int sliderValue;
    std::string label;
    bool framing0, framing1, mouse0, mouse1;
  };
  const std::vector<Case> cases = {
      {0, 2, -1, 1, "0 frames per second.", false, false, false, false},
      {100, -1, 5, 30, "100 frames per second.", false, false, false, false},
      {30, 1, 0, 30, "30 frames per second.", false, true, true, false},
      {1, 0, 1, 1, "1 frames per second.", true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.rate) + ", framing " + std::to_string(c.framing));
    // Closed first, so that shown() builds a new window that reads this case's values.
    closeWindow();
    prefs::numberOfFramesPerSecond_ = c.rate;
    prefs::framing_ = c.framing;
    prefs::mouse_ = c.mouse;
    auto window = shown();
    EXPECT_EQ(window->FramesPerSecondSlider()->Value(), c.sliderValue);
    EXPECT_EQ(window->FramesPerSecondLabel()->Text(), c.label);
    EXPECT_EQ(window->FramingRadioButton(0)->Value(), c.framing0);
    EXPECT_EQ(window->FramingRadioButton(1)->Value(), c.framing1);
    EXPECT_EQ(window->MouseRadioButton(0)->Value(), c.mouse0);
    EXPECT_EQ(window->MouseRadioButton(1)->Value(), c.mouse1);
    EXPECT_EQ(prefs::numberOfFramesPerSecond_, c.rate);
    EXPECT_EQ(prefs::framing_, c.framing);
    EXPECT_EQ(prefs::mouse_, c.mouse);
  }
}

TEST_F(SettingsWindow, UpdateBoxShowsTheStoredSetting) {
  for (bool stored : {true, false}) {
    // Closing between passes makes each window read the stored value afresh instead of keeping the
    // previous box state.
    closeWindow();
    prefs::checkForUpdate_ = stored;
    auto window = shown();
    EXPECT_EQ(window->MainCheckForUpdateContainerControl()->CheckCheckBox()->Value(), stored);
    EXPECT_FALSE(window->MainResetPreferencesContainerContro()->ResetCheckBox()->Value());
    EXPECT_EQ(prefs::checkForUpdate_, stored);
  }
}

// Clicks on the slider's thumb (at 10 of 1 to 30) give it the keyboard without moving it.
void focusSlider(class MainWindow& window) {
  click(*window.FramesPerSecondSlider(), 65, 10);
  // An ASSERT in a void helper returns only from the helper. The calling test goes on with the
  // failure recorded.
  ASSERT_TRUE(testsupport::waitProcessingEvents([&] { return window.FramesPerSecondSlider()->Value() == 10; }));
}

TEST_F(SettingsWindow, SliderKeysWriteTheRateAndTheLabelAtOnce) {
  struct Step {
    std::vector<std::string> keys;
    int rate;
  };
  // Each step starts from the previous rate. Right takes 10 to 11, End gives 30, five Lefts give
  // 25, Home gives 1, and Page_Up from 1 gives 11, so a page is 10 steps.
  const std::vector<Step> steps = {
      {{"Right"}, 11}, {{"End"}, 30}, {{"Left", "Left", "Left", "Left", "Left"}, 25}, {{"Home"}, 1}, {{"Page_Up"}, 11},
  };
  auto window = shown();
  focusSlider(*window);
  for (const auto& step : steps) {
    keys(step.keys);
    // The wait is on the preference itself. This shows that the key's handling writes the setting
    // directly, with no separate save step.
    EXPECT_TRUE(testsupport::waitProcessingEvents([&] { return prefs::numberOfFramesPerSecond_ == step.rate; }))
        << step.keys.front() << ": " << prefs::numberOfFramesPerSecond_;
    EXPECT_EQ(window->FramesPerSecondSlider()->Value(), step.rate);
    EXPECT_EQ(window->FramesPerSecondLabel()->Text(), std::to_string(step.rate) + " frames per second.");
  }
}

TEST_F(SettingsWindow, DraggingTheThumbWritesTheRateWhileItMoves) {
  auto window = shown();
  auto& slider = *window->FramesPerSecondSlider();
  auto thumb = fw::testing::screenPointOf(slider, 65, 10);
  // 260 is past the right end of the 200-pixel slider and -15 is before its left end. Dragging
  // there clamps the value to 30 and to 1.
  auto beyondRight = fw::testing::screenPointOf(slider, 260, 10);
  auto beyondLeft = fw::testing::screenPointOf(slider, -15, 10);
  // mousedown with no mouseup keeps the button held through the loop, so both moves are drags of
  // the thumb.
  xserver().xdotool({"mousemove", std::to_string(thumb.x), std::to_string(thumb.y), "mousedown", "1"});
  for (auto [point, rate] : {std::pair{beyondRight, 30}, std::pair{beyondLeft, 1}}) {
    xserver().xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y)});
    // Still held: the setting and the label follow the thumb.
    EXPECT_TRUE(testsupport::waitProcessingEvents([&] { return prefs::numberOfFramesPerSecond_ == rate; }))
        << prefs::numberOfFramesPerSecond_;
    EXPECT_EQ(window->FramesPerSecondLabel()->Text(), std::to_string(rate) + " frames per second.");
  }
  xserver().xdotool({"mouseup", "1"});
  // A predicate that already holds only gives pending events, such as the release, a chance to be
  // handled before the check.
  testsupport::waitProcessingEvents([] { return true; });
  EXPECT_EQ(prefs::numberOfFramesPerSecond_, 1);
}

TEST_F(SettingsWindow, RadioButtonsWriteTheirSettingAtOnceEachSetOnItsOwn) {
  struct Click {
    std::string set;
    int index;
    int framing, mouse;
  };
  // Each row gives the framing and mouse values expected after that click. A click changes only
  // its own set. The last row clicks a button that is already on, and nothing changes.
  const std::vector<Click> clicks = {
      {"FramingRadioButton", 1, 1, 1}, {"MouseRadioButton", 0, 1, 0}, {"FramingRadioButton", 0, 0, 0},
      {"MouseRadioButton", 1, 0, 1},   {"MouseRadioButton", 1, 0, 1},
  };
  auto window = shown();
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.set + " " + std::to_string(c.index));
    // The point (8, 10) is on the button's circle, at the left of its 20-pixel height.
    click(*window->control<fw::RadioButton>(c.set, c.index), 8, 10);
    EXPECT_TRUE(testsupport::waitProcessingEvents([&] {
      return prefs::framing_ == c.framing && prefs::mouse_ == c.mouse;
    })) << prefs::framing_
        << " " << prefs::mouse_;
    // The expected value doubles as the index of the member that must be on. This holds only
    // because every row uses 0 or 1.
    EXPECT_EQ(window->FramingRadioButton(c.framing)->Value(), true);
    EXPECT_EQ(window->FramingRadioButton(1 - c.framing)->Value(), false);
    EXPECT_EQ(window->MouseRadioButton(c.mouse)->Value(), true);
    EXPECT_EQ(window->MouseRadioButton(1 - c.mouse)->Value(), false);
  }
}

TEST_F(SettingsWindow, AStoredFramingOutsideTheSetStaysUntilAMemberIsClicked) {
  // Values outside both sets, so that neither set shows a member as on.
  prefs::framing_ = 7;
  prefs::mouse_ = 3;
  auto window = shown();
  // An Action of a member that is off changes nothing.
  window->FramingRadioButton_Action(*window->FramingRadioButton(1));
  window->MouseRadioButton_Action(*window->MouseRadioButton(0));
  EXPECT_EQ(prefs::framing_, 7);
  EXPECT_EQ(prefs::mouse_, 3);
  // A real click turns member 0 on, which writes 0 to framing. The mouse setting, in its own set,
  // keeps its odd value.
  click(*window->FramingRadioButton(0), 8, 10);
  EXPECT_TRUE(testsupport::waitProcessingEvents([] { return prefs::framing_ == 0; }));
  EXPECT_EQ(prefs::mouse_, 3);
}

TEST_F(SettingsWindow, AFurtherSetMemberTakesMemberZerosDesignAndHandlers) {
  // Both settings start at 1, so the 0 written later can only come from clicking the added
  // members.
  prefs::framing_ = 1;
  prefs::mouse_ = 1;
  auto window = shown();
  // Each New adds a member to the window's set. The checks below show it takes index 0 and member
  // 0's caption, bounds and parent.
  const std::vector<std::shared_ptr<fw::RadioButton>> extras = {MainWindow::FramingRadioButton::New(*window),
                                                                MainWindow::MouseRadioButton::New(*window)};
  const std::vector<std::string> captions = {"Stay fixed.", "Hide."};
  for (size_t i = 0; i < extras.size(); ++i) {
    const auto& extra = *extras[i];
    // Member 0 is looked up under the new control's own name, so both must belong to the same set.
    auto& member0 = *window->control<fw::RadioButton>(extra.Name(), 0);
    SCOPED_TRACE(extra.Name());
    EXPECT_EQ(extra.Index(), 0);
    EXPECT_EQ(extra.Caption(), captions[i]);
    EXPECT_EQ((std::vector<int>{extra.Left(), extra.Top(), extra.Width(), extra.Height()}),
              (std::vector<int>{member0.Left(), member0.Top(), member0.Width(), member0.Height()}));
    EXPECT_EQ(extra.Parent(), member0.Parent());
    EXPECT_FALSE(extra.Value());
    // Lying over member 0, it takes the click and writes through the set's handler.
    click(extra, 8, 10);
    EXPECT_TRUE(testsupport::waitProcessingEvents([&] { return extra.Value(); }));
  }
  EXPECT_EQ(prefs::framing_, 0);
  EXPECT_EQ(prefs::mouse_, 0);
}

TEST_F(SettingsWindow, CheckBoxesTickAndUntickTheirSettingAtOnce) {
  auto window = shown();
  auto update = window->MainCheckForUpdateContainerControl()->CheckCheckBox();
  auto reset = window->MainResetPreferencesContainerContro()->ResetCheckBox();
  struct Click {
    fw::CheckBox* box;
    bool update, reset;
  };
  // Each row gives both settings as expected after that click. The two boxes toggle independently,
  // each click flipping only its own setting.
  const std::vector<Click> clicks = {
      {reset.get(), false, true}, {reset.get(), false, false}, {update.get(), true, false},
      {reset.get(), true, true},  {update.get(), false, true},
  };
  for (size_t i = 0; i < clicks.size(); ++i) {
    SCOPED_TRACE("click " + std::to_string(i));
    click(*clicks[i].box, 8, 10);
    EXPECT_TRUE(testsupport::waitProcessingEvents([&] {
      return prefs::checkForUpdate_ == clicks[i].update && prefs::resetPreferences_ == clicks[i].reset;
    })) << prefs::checkForUpdate_
        << " " << prefs::resetPreferences_;
    EXPECT_EQ(update->Value(), clicks[i].update);
    EXPECT_EQ(reset->Value(), clicks[i].reset);
  }
}

TEST_F(SettingsWindow, ANewWindowUnderThePointerAfterTheOldOneWasClosedIsHarmless) {
  {
    auto window = shown();
    click(*window->MainCheckForUpdateContainerControl()->CheckCheckBox(), 8, 10);
    ASSERT_TRUE(testsupport::waitProcessingEvents([] { return prefs::checkForUpdate_; }));
  }
  // Gone with its controls; the toolkit's widgets of the old window still get the pointer's leave.
  closeWindow();
  auto window = shown();
  focusSlider(*window);
  keys({"Right"});
  // Right from the default 10 gives 11. This shows input reaches the new window's handlers
  // normally after the old window is gone.
  EXPECT_TRUE(testsupport::waitProcessingEvents([] { return prefs::numberOfFramesPerSecond_ == 11; }));
}

TEST_F(SettingsWindow, NothingReachesTheSettingsFileWhileItIsUsed) {
  const std::string file = home.file(".config/Screen Reel");
  // A settings file in the format the preferences use, written beforehand. It must be byte for
  // byte the same after every kind of change, and .config must hold nothing else.
  const std::string stored = "MAINWINDOWLEFT = -1\nNUMBEROFFRAMESPERSECOND = 10\nMOUSE = 1\n";
  testsupport::writeFile(file, stored);
  testsupport::TempDir chosen;
  // The hook answers the folder chooser with this folder instead of showing a dialog. The chosen
  // directory outlives the window, because it is declared before it.
  fw::testing::setSelectFolderHook([&] { return std::optional<std::string>(chosen.path()); });
  auto window = shown();
  focusSlider(*window);
  keys({"End"});
  click(*window->FramingRadioButton(1), 8, 10);
  click(*window->MainCheckForUpdateContainerControl()->CheckCheckBox(), 8, 10);
  click(*window->MainResetPreferencesContainerContro()->ResetCheckBox(), 8, 10);
  // (75, 10) is the middle of the 150 by 20 bevel button.
  click(*window->ChangeFolderBevelButton(), 75, 10);
  ASSERT_TRUE(testsupport::waitProcessingEvents([&] {
    return prefs::numberOfFramesPerSecond_ == 30 && prefs::framing_ == 1 && prefs::checkForUpdate_ &&
           prefs::resetPreferences_ && prefs::destinationFolder_ == chosen.path();
  }));
  EXPECT_EQ(testsupport::readFile(file), stored);
  // Counts the entries by running the directory iterator up to its default-constructed end.
  auto entries = std::distance(std::filesystem::directory_iterator(home.file(".config")), {});
  EXPECT_EQ(entries, 1);
}

TEST_F(SettingsWindow, ChangeFolderTakesAChosenFolderAndTheDesktopOtherwise) {
  testsupport::TempDir elsewhere;
  const std::string before = elsewhere.file("Before");
  const std::string movies = elsewhere.file("Movies");
  const std::string file = elsewhere.file("notes.txt");
  std::filesystem::create_directories(before);
  std::filesystem::create_directories(movies);
  testsupport::writeFile(file, "x");
  struct Case {
    std::optional<std::string> answer;
    std::string destination, label;
    bool message;
  };
  // A real folder is taken. Cancelling, a plain file, or a path that does not exist each fall back
  // to the desktop, with a beep and then the message.
  const std::vector<Case> cases = {
      {movies, movies, "Movies", false},
      {std::nullopt, desktop, "Desktop", true},  // cancelled
      {file, desktop, "Desktop", true},
      {elsewhere.file("gone"), desktop, "Desktop", true},
  };
  auto window = shown();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(cancelled)"));
    // Resetting to a known folder each time lets the wait below stop once the click has written
    // anything. Every case ends with a destination other than before.
    prefs::destinationFolder_ = before;
    window->updateDestinationLabel();
    // events and messages are kept by the fixture. They are cleared so that only this click's beep
    // and message are compared.
    events.clear();
    messages.clear();
    // The hook captures the case by reference. That stays valid because the click is handled
    // inside this iteration's wait.
    fw::testing::setSelectFolderHook([&] { return c.answer; });
    click(*window->ChangeFolderBevelButton(), 75, 10);
    EXPECT_TRUE(testsupport::waitProcessingEvents([&] { return prefs::destinationFolder_ != before; }));
    EXPECT_EQ(prefs::destinationFolder_, c.destination);
    EXPECT_EQ(window->DestinationLabel()->Text(), c.label);
    EXPECT_EQ(window->DestinationLabel()->HelpTag(), c.destination);
    if (c.message) {
      EXPECT_EQ(messages, std::vector<std::string>{kNotAFolder});
      EXPECT_EQ(kNotAFolder.size(), 73u);
      EXPECT_EQ(events, (std::vector<std::string>{"beep", "message"}));
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
}

TEST_F(SettingsWindow, TheDesktopsFolderChooserCancelledWithEscapeMeansTheDesktop) {
  testsupport::TempDir elsewhere;
  prefs::destinationFolder_ = elsewhere.path();
  auto window = shown();
  // The chooser runs its own loop inside the click's handling: the answer comes from beside it.
  std::thread person([] {
    // --sync makes the search wait until a visible window matching the name exists.
    auto found = xserver().xdotool({"search", "--sync", "--onlyvisible", "--name", "Directory"});
    // The first line of the search's output is the window id to focus.
    std::string id = found.output.substr(0, found.output.find('\n'));
    xserver().xdotool({"windowfocus", "--sync", id});
    xserver().xdotool({"key", "--clearmodifiers", "Escape"});
  });
  click(*window->ChangeFolderBevelButton(), 75, 10);
  // The wait must come before join. The chooser's loop only runs while this thread handles events,
  // so joining first would leave the helper searching for a window that never shows.
  bool answered = testsupport::waitProcessingEvents([&] { return !messages.empty(); });
  person.join();
  ASSERT_TRUE(answered);
  EXPECT_EQ(messages, std::vector<std::string>{kNotAFolder});
  EXPECT_EQ(prefs::destinationFolder_, desktop);
  EXPECT_EQ(window->DestinationLabel()->Text(), "Desktop");
}

// Movies go elsewhere while the destination is missing: the window says that it is missing.
TEST_F(SettingsWindow, AMissingDestinationFolderIsShownAsMissingUntilOneIsChosen) {
  const std::string gone = home.file("Deleted movies");
  struct Case {
    std::string destination, label;
  };
  // An absolute path that does not exist shows its last component, and a relative path shows in
  // full. Both get " (missing)", with the full path kept in the help tag.
  for (const auto& c : {Case{gone, "Deleted movies (missing)"}, Case{"relative/place", "relative/place (missing)"}}) {
    SCOPED_TRACE(c.destination);
    closeWindow();
    prefs::destinationFolder_ = c.destination;
    auto window = shown();
    EXPECT_EQ(window->DestinationLabel()->Text(), c.label);
    EXPECT_EQ(window->DestinationLabel()->HelpTag(), c.destination);
    EXPECT_EQ(prefs::destinationFolder_, c.destination);
  }
  // Showing a missing destination raises no message.
  EXPECT_TRUE(messages.empty());
  // No close came after the loop, so this is the window from the loop's last pass.
  auto window = MainWindow();
  std::filesystem::create_directories(home.file("Movies"));
  fw::testing::setSelectFolderHook([&] { return std::optional<std::string>(home.file("Movies")); });
  click(*window->ChangeFolderBevelButton(), 75, 10);
  EXPECT_TRUE(testsupport::waitProcessingEvents([&] { return window->DestinationLabel()->Text() == "Movies"; }));
  EXPECT_EQ(window->DestinationLabel()->HelpTag(), home.file("Movies"));
}

// The settings file holds one setting a line: a folder whose path holds a line feed would put a
// line of its own into it. Such a folder is refused when it is chosen, and the destination stays.
TEST_F(SettingsWindow, AFolderWhosePathHoldsALineFeedIsRefusedWithAMessage) {
  const std::string kLineFeedMessage =
      "You selected a folder whose path holds a line break, which the preferences file cannot keep.\r"
      "The destination folder stays as it was.";
  testsupport::TempDir elsewhere;
  const std::string before = elsewhere.file("Before");
  // The folder's name holds a line feed followed by text shaped like another settings line.
  const std::string odd = elsewhere.file("Movies\nDESTINATIONFOLDER = /elsewhere");
  std::filesystem::create_directories(before);
  std::filesystem::create_directories(odd);
  prefs::destinationFolder_ = before;
  auto window = shown();
  fw::testing::setSelectFolderHook([&] { return std::optional<std::string>(odd); });
  click(*window->ChangeFolderBevelButton(), 75, 10);
  ASSERT_TRUE(testsupport::waitProcessingEvents([&] { return !messages.empty(); }));
  EXPECT_EQ(messages, std::vector<std::string>{kLineFeedMessage});
  EXPECT_EQ(events, (std::vector<std::string>{"beep", "message"}));
  EXPECT_EQ(prefs::destinationFolder_, before);
  EXPECT_EQ(window->DestinationLabel()->Text(), "Before");
  EXPECT_EQ(window->DestinationLabel()->HelpTag(), before);
}

TEST_F(SettingsWindow, OKOrReturnHidesTheWindowWhichComesBackAsItWas) {
  // Both ways of leaving are tried, each on a fresh window.
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Return" : "click on OK");
    closeWindow();
    auto window = shown();
    focusSlider(*window);
    keys({"Right"});
    ASSERT_TRUE(testsupport::waitProcessingEvents([] { return prefs::numberOfFramesPerSecond_ == 11; }));
    if (byKey) {
      keys({"Return"});
    } else {
      click(*window->OKPushButton(), 25, 10);
    }
    EXPECT_TRUE(testsupport::waitProcessingEvents([] { return !mapped(); }));
    EXPECT_FALSE(window->Visible());
    // Hidden, it is still the open window; its controls are not read from the settings again.
    EXPECT_EQ(MainWindow(), window);
    // Settings changed while the window is hidden must not show once it is shown again.
    prefs::framing_ = 1;
    prefs::numberOfFramesPerSecond_ = 20;
    MainWindow()->Show();
    EXPECT_TRUE(testsupport::waitProcessingEvents([] { return mapped(); }));
    EXPECT_EQ(MainWindow(), window);
    EXPECT_TRUE(window->FramingRadioButton(0)->Value());
    EXPECT_EQ(window->FramesPerSecondSlider()->Value(), 11);
    // Put back the defaults, so that the next pass's fresh window starts from 10 and framing 0.
    prefs::numberOfFramesPerSecond_ = 10;
    prefs::framing_ = 0;
  }
}

TEST_F(SettingsWindow, OpenAppliesZeroAndLeavesANegativeCoordinateAlone) {
  struct Case {
    int left, top;
    int expectedLeft, expectedTop;
  };
  // The cases take the screen as 1280 by 800. A coordinate of 0 or more is applied, and a negative
  // one leaves its axis at 300. If either coordinate is off the screen, both stay, as with (1280,
  // 0). (1279, 799), the last pixel, is still applied.
  const std::vector<Case> cases = {
      {0, -1, 0, 300},     {-1, 0, 300, 0},    {0, 0, 0, 0},           {-1, -1, 300, 300},
      {1280, 0, 300, 300}, {0, 800, 300, 300}, {1279, 799, 1279, 799},
  };
  auto window = MainWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    window->setLeft(300);
    window->setTop(300);
    prefs::mainWindowLeft_ = c.left;
    prefs::mainWindowTop_ = c.top;
    // Event_Open is called directly on a window that is not shown, so only the placement logic
    // runs.
    window->Event_Open();
    EXPECT_EQ(window->Left(), c.expectedLeft);
    EXPECT_EQ(window->Top(), c.expectedTop);
  }
}

// On a bare X server and under a window manager with a compositor, which places the window itself
// and frames it; on a loaded machine they can take their time.
constexpr std::chrono::seconds kGenerous{30};

// Runs the settings tests on a bare X server and under a window manager with a compositor. The
// desktop services start before the base SetUp and stop after the base TearDown, so they span the
// whole test.
class SettingsWindowOnDesktop : public SettingsWindow, public ::testing::WithParamInterface<testsupport::Desktop> {
 protected:
  void SetUp() override {
    desktop = std::make_unique<testsupport::DesktopServices>(xserver(), GetParam());
    SettingsWindow::SetUp();
  }
  void TearDown() override {
    SettingsWindow::TearDown();
    desktop.reset();
  }

  struct Point {
    int x, y;
    // The defaulted equality lets waits compare whole places.
    bool operator==(const Point&) const = default;
  };
  // The window's place (Left, Top) once the toolkit agrees with the X server on it: where what
  // holds the window on the screen, its frame under a window manager, stands.
  static Point placeOnceSettled(const std::shared_ptr<class MainWindow>& window) {
    // Takes the first window matching the title. Callers must have the window mapped first, as
    // shown() ensures.
    const std::string id = xserver().windowsNamed("^Screen Reel$").front();
    Point place{};
    // The wait's result is ignored. If the place never settles, the last reading is returned, and
    // the caller's own check fails.
    testsupport::waitProcessingEvents(
        [&] {
          auto frame = testsupport::framePlace(xserver(), id);
          place = {window->Left(), window->Top()};
          return frame && frame->left == place.x && frame->top == place.y;
        },
        kGenerous);
    return place;
  }

  std::unique_ptr<testsupport::DesktopServices> desktop;
};

INSTANTIATE_TEST_SUITE_P(Desktops, SettingsWindowOnDesktop,
                         ::testing::Values(testsupport::Desktop::Bare, testsupport::Desktop::OpenboxPicom),
                         [](const auto& info) { return testsupport::desktopName(info.param); });

TEST_P(SettingsWindowOnDesktop, OpensAtItsStoredPlaceEachCoordinateOnItsOwnWhenItLiesOnTheScreen) {
  // The default place is learned from a first showing, since a window manager may choose it.
  const auto defaultPlace = placeOnceSettled(shown());
  struct Case {
    int left, top;
    Point expected;
  };
  // A -1 on one axis takes the default only there. A negative pair, or any coordinate off the
  // screen, takes the default for both axes.
  const std::vector<Case> cases = {
      {150, 120, {150, 120}},
      {-1, 200, {defaultPlace.x, 200}},
      {300, -1, {300, defaultPlace.y}},
      {-5, -7, defaultPlace},
      // Where no screen is (after a monitor was unplugged): the window opens where it can be seen.
      {3000, 2000, defaultPlace},
      {3000, 120, defaultPlace},
      {-1, 2000, defaultPlace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    closeWindow();
    prefs::mainWindowLeft_ = c.left;
    prefs::mainWindowTop_ = c.top;
    auto window = shown();
    // placeOnceSettled waits inside this outer wait, so one pass may take up to two generous
    // timeouts.
    EXPECT_TRUE(testsupport::waitProcessingEvents([&] { return placeOnceSettled(window) == c.expected; }, kGenerous))
        << placeOnceSettled(window).x << "," << placeOnceSettled(window).y;
    // Opening never rewrites the stored place, even when it was not used.
    EXPECT_EQ(prefs::mainWindowLeft_, c.left);
    EXPECT_EQ(prefs::mainWindowTop_, c.top);
  }
}

TEST_P(SettingsWindowOnDesktop, OnlyTheUsersMoveStoresItsPlaceWhichAHideKeeps) {
  auto window = shown();
  const std::string id = xserver().windowsNamed("^Screen Reel$").front();
  // Where the window manager, if any, put the window is nobody's move.
  ASSERT_TRUE(testsupport::waitProcessingEvents(
      [&] {
        auto frame = testsupport::framePlace(xserver(), id);
        return frame && frame->left == window->Left() && frame->top == window->Top();
      },
      kGenerous));
  // Being placed by the window manager, or by default, stores no place.
  EXPECT_EQ(prefs::mainWindowLeft_, -1);
  EXPECT_EQ(prefs::mainWindowTop_, -1);
  // Moves the window as a user's drag would. Only this kind of move must reach the stored place.
  ASSERT_TRUE(testsupport::moveAsTheUser(xserver(), id, 333, 222));
  EXPECT_TRUE(testsupport::waitProcessingEvents(
      [] { return prefs::mainWindowLeft_ == 333 && prefs::mainWindowTop_ == 222; }, kGenerous))
      << prefs::mainWindowLeft_ << "," << prefs::mainWindowTop_;
  // OK hides the window instead of closing it. Showing it again must bring it back to the moved
  // place, with the stored values kept.
  click(*window->OKPushButton(), 25, 10);
  ASSERT_TRUE(testsupport::waitProcessingEvents([] { return !mapped(); }, kGenerous));
  MainWindow()->Show();
  ASSERT_TRUE(testsupport::waitProcessingEvents([] { return mapped(); }, kGenerous));
  EXPECT_TRUE(testsupport::waitProcessingEvents(
      [&] {
        auto frame = testsupport::framePlace(xserver(), id);
        return frame && frame->left == 333 && frame->top == 222;
      },
      kGenerous))
      << "not back where it was";
  EXPECT_EQ(window->Left(), 333);
  EXPECT_EQ(window->Top(), 222);
  EXPECT_EQ(prefs::mainWindowLeft_, 333);
  EXPECT_EQ(prefs::mainWindowTop_, 222);
}

}  // namespace
