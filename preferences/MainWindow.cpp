/*
 * Builds the preferences window: a frame-rate slider and label, two radio sets of two members
 * each, a destination label with a folder button, a hint, two container controls and OK. Each
 * control's Open handler shows the current PreferencesModule value. Its Action or ValueChanged
 * handler writes the new value at once, so OK only hides the window. Controls are registered by
 * name, and radio members also by index, then found again by the same name through the accessors.
 * The window's place is stored on every move and applied at open when it lies on a screen.
 */
#include "preferences/MainWindow.h"

#include "app/App.h"
#include "framework/Application.h"
#include "framework/Errors.h"
#include "framework/FolderItem.h"
#include "framework/Screen.h"
#include "framework/SelectFolder.h"
#include "framework/System.h"
#include "framework/Text.h"
#include "preferences/CheckForUpdateContainerControl.h"
#include "preferences/PreferencesModule.h"
#include "preferences/ResetPreferencesContainerControl.h"

namespace {

// Left, top, width and height in window coordinates, also inside a group box.
struct Bounds {
  int left, top, width, height;
};

// Whether the point, in global screen pixels, lies on one of the screens.
bool onAScreen(int x, int y) {
  // ScreenCount is read on each turn. With no screens the loop does not run and every point counts
  // as off-screen.
  for (int index = 0; index < fw::ScreenCount(); ++index) {
    fw::ScreenInfo screen = fw::Screen(index);
    // Left and top edges are inside, right and bottom edges outside. On a screen at 0,0 that is
    // 1920 wide, x 1919 is on it and x 1920 is not.
    if (x >= screen.Left && x < screen.Left + screen.Width && y >= screen.Top && y < screen.Top + screen.Height)
      return true;
  }
  return false;
}

// The two members of each radio-button set, by Index.
constexpr Bounds kFramingMember[2] = {{20, 90, 180, 20}, {220, 90, 180, 20}};
// Both sets use columns 20 and 220 and differ only in row: 90 for framing and 150 for mouse. Each
// row is 20 pixels below the top of its group box (70 and 130).
constexpr Bounds kMouseMember[2] = {{20, 150, 180, 20}, {220, 150, 180, 20}};

// Registers the control under its name (and index) and places it inside `parent` (null: the window).
void place(fw::Window& window, const std::string& name, const std::shared_ptr<fw::Control>& control, Bounds bounds,
           fw::Control* parent, int index = -1) {
  // Controls outside a radio set pass no index and so register with -1.
  window.addControl(name, control, index);
  control->setBounds(bounds.left, bounds.top, bounds.width, bounds.height);
  control->setParent(parent);
}

// A member of a radio-button set after its row of the control table: registered under the set's
// name and its index inside `parent`, with its caption, off, its events bound to the set's handlers.
template <typename Member>
std::shared_ptr<Member> addMember(class MainWindow& window, const std::string& setName, int index, Bounds bounds,
                                  fw::Control* parent, const std::string& caption, void (MainWindow::*action)(Member&),
                                  void (MainWindow::*open)(Member&)) {
  // The member's constructor stores its Index, so the index handed to place is read back from the
  // member itself.
  auto member = std::make_shared<Member>(index);
  place(window, setName, member, bounds, parent, member->Index());
  member->setTextSize(12);
  member->setCaption(caption);
  member->setValue(false);
  Member* raw = member.get();
  // The window is captured by reference and the member by raw pointer. The member stores these
  // handlers, so neither capture keeps anything alive, and the window must still exist when a
  // handler runs.
  member->Action = [&window, raw, action] { (window.*action)(*raw); };
  member->Open = [&window, raw, open] { (window.*open)(*raw); };
  return member;
}

}  // namespace

// The function has the class's name, so the class is written "class MainWindow" wherever both are
// in scope.
std::shared_ptr<class MainWindow> MainWindow() { return fw::implicitWindow<class MainWindow>("MainWindow"); }

// Radio-button sets

MainWindow::FramingRadioButton::FramingRadioButton(std::int32_t index) { setIndex(index); }

// Adds only member 0, and needs FramingGroupBox registered first, because its parent is looked up
// by that name. _CreateControls0 does not use New; it adds both members itself.
std::shared_ptr<class MainWindow::FramingRadioButton> MainWindow::FramingRadioButton::New(class MainWindow& window) {
  return addMember<FramingRadioButton>(window, "FramingRadioButton", 0, kFramingMember[0],
                                       window.FramingGroupBox().get(), FramingRadioButton0Caption(),
                                       &MainWindow::FramingRadioButton_Action, &MainWindow::FramingRadioButton_Open);
}

// Looked up under its own key, separate from MainWindow::FramingRadioButton0Caption, which the
// built members show. Translating one does not change the other.
std::string MainWindow::FramingRadioButton::FramingRadioButton0Caption() {
  return fw::GetLocalizedString("MainWindow.FramingRadioButton.FramingRadioButton0Caption", "Stay fixed.", "");
}

MainWindow::MouseRadioButton::MouseRadioButton(std::int32_t index) { setIndex(index); }

// Same as the framing set: member 0 only, and MouseGroupBox must already be registered.
std::shared_ptr<class MainWindow::MouseRadioButton> MainWindow::MouseRadioButton::New(class MainWindow& window) {
  return addMember<MouseRadioButton>(window, "MouseRadioButton", 0, kMouseMember[0], window.MouseGroupBox().get(),
                                     MouseRadioButton0Caption(), &MainWindow::MouseRadioButton_Action,
                                     &MainWindow::MouseRadioButton_Open);
}

// Separate key from MainWindow::MouseRadioButton0Caption, although both default to "Hide.".
std::string MainWindow::MouseRadioButton::MouseRadioButton0Caption() {
  return fw::GetLocalizedString("MainWindow.MouseRadioButton.MouseRadioButton0Caption", "Hide.", "");
}

// Building

void MainWindow::Layout() {
  // Fixed at 420 by 490, since the minimum and maximum equal the size and resizing is off. The
  // window starts hidden and has no close button; OK hides it.
  applyDesign(fw::WindowDesign{
      .width = 420,
      .height = 490,
      .minWidth = 420,
      .minHeight = 490,
      .maxWidth = 420,
      .maxHeight = 490,
      .frame = 0,
      .fullScreen = false,
      .menuBarVisible = true,
      .hasBackColor = false,
      .backColor = 0xFFFFFF,
      .title = "",
      .visible = false,
      .closeButton = false,
      .resizeable = false,
      .liveResize = false,
      .maximizeButton = false,
      .minimizeButton = true,
      .composite = false,
      .placement = 0,
  });
}

void MainWindow::CreateControls() { _CreateControls0(); }

void MainWindow::_CreateControls0() {
  // The returned raw pointer is used as a parent after the local shared pointer is gone, so it
  // depends on addControl keeping the box.
  auto groupBox = [this](const std::string& name, Bounds bounds, const std::string& caption) {
    auto box = std::make_shared<fw::GroupBox>();
    place(*this, name, box, bounds, nullptr);
    box->setTextSize(12);
    box->setCaption(caption);
    return box.get();
  };

  fw::GroupBox* speed = groupBox("RecordingSpeedGroupBox", {10, 10, 400, 50}, RecordingSpeedGroupBoxCaption());

  auto slider = std::make_shared<fw::Slider>();
  place(*this, "FramesPerSecondSlider", slider, {20, 30, 200, 20}, speed);
  // The range comes from PreferencesModule.
  slider->setMinimum(PreferencesModule::kMinimumFramesPerSecond);
  slider->setMaximum(PreferencesModule::kMaximumFramesPerSecond);
  // 10 is only a starting value; FramesPerSecondSlider_Open replaces it with the stored rate.
  slider->setValue(10);
  slider->setLineStep(1);
  slider->setPageStep(10);
  // With live scrolling, ValueChanged comes during a drag, so the stored rate and the label follow
  // each step.
  slider->setLiveScroll(true);
  slider->Open = [this, s = slider.get()] { FramesPerSecondSlider_Open(*s); };
  slider->ValueChanged = [this, s = slider.get()] { FramesPerSecondSlider_ValueChanged(*s); };

  auto rateLabel = std::make_shared<fw::Label>();
  place(*this, "FramesPerSecondLabel", rateLabel, {230, 30, 170, 20}, speed);
  rateLabel->setTextSize(12);
  rateLabel->setMultiline(false);
  rateLabel->Open = [this, l = rateLabel.get()] { FramesPerSecondLabel_Open(*l); };

  fw::GroupBox* framing = groupBox("FramingGroupBox", {10, 70, 400, 50}, FramingGroupBoxCaption());
  // Captions are read once and indexed by member: member 0 shows "Stay fixed." and member 1
  // "Follow the mouse.".
  const std::string framingCaptions[2] = {FramingRadioButton0Caption(), FramingRadioButton1Caption()};
  for (int index : {0, 1}) {
    addMember<class FramingRadioButton>(*this, "FramingRadioButton", index, kFramingMember[index], framing,
                                        framingCaptions[index], &MainWindow::FramingRadioButton_Action,
                                        &MainWindow::FramingRadioButton_Open);
  }

  fw::GroupBox* mouse = groupBox("MouseGroupBox", {10, 130, 400, 50}, MouseGroupBoxCaption());
  // Member 0 is "Hide." and member 1 "Show.", so mouse_ 0 stands for hiding the pointer.
  const std::string mouseCaptions[2] = {MouseRadioButton0Caption(), MouseRadioButton1Caption()};
  for (int index : {0, 1}) {
    addMember<class MouseRadioButton>(*this, "MouseRadioButton", index, kMouseMember[index], mouse,
                                      mouseCaptions[index], &MainWindow::MouseRadioButton_Action,
                                      &MainWindow::MouseRadioButton_Open);
  }

  fw::GroupBox* destination = groupBox("DestinationGroupBox", {10, 190, 400, 50}, DestinationGroupBoxCaption());

  auto destinationLabel = std::make_shared<fw::Label>();
  place(*this, "DestinationLabel", destinationLabel, {20, 210, 220, 20}, destination);
  destinationLabel->setTextSize(12);
  destinationLabel->setMultiline(false);
  destinationLabel->Open = [this, l = destinationLabel.get()] { DestinationLabel_Open(*l); };

  auto changeFolder = std::make_shared<fw::BevelButton>();
  place(*this, "ChangeFolderBevelButton", changeFolder, {250, 210, 150, 20}, destination);
  changeFolder->setTextSize(12);
  changeFolder->setCaption(ChangeFolderBevelButtonCaption());
  changeFolder->setAcceptFocus(false);
  changeFolder->Action = [this, b = changeFolder.get()] { ChangeFolderBevelButton_Action(*b); };

  fw::GroupBox* hint = groupBox("HintGroupBox", {10, 250, 400, 140}, HintGroupBoxCaption());

  auto hintLabel = std::make_shared<fw::Label>();
  place(*this, "HintLabel", hintLabel, {20, 270, 380, 110}, hint);
  hintLabel->setTextSize(10);
  // The hint text is set once and has no Open handler, so it never changes while the program runs.
  hintLabel->setText(HintLabelText());
  hintLabel->setMultiline(true);

  // The container controls get no caption or handlers here; their own CreateControls builds their
  // content.
  place(*this, "MainCheckForUpdateContainerControl", std::make_shared<CheckForUpdateContainerControl>(),
        {10, 400, 400, 20}, nullptr);
  // The name is one character short of the class's: it is the registered name.
  place(*this, "MainResetPreferencesContainerContro", std::make_shared<ResetPreferencesContainerControl>(),
        {10, 430, 400, 20}, nullptr);

  auto ok = std::make_shared<fw::PushButton>();
  place(*this, "OKPushButton", ok, {360, 460, 50, 20}, nullptr);
  ok->setTextSize(12);
  ok->setCaption(OKPushButtonCaption());
  // As the default button, OK is the one pressed by the Return key.
  ok->setDefault(true);
  ok->Action = [this, b = ok.get()] { OKPushButton_Action(*b); };
}

// Control accessors

std::shared_ptr<fw::GroupBox> MainWindow::RecordingSpeedGroupBox() const {
  // Each accessor looks its control up again by name at each call, so the name must match the one
  // registered in _CreateControls0 exactly.
  return control<fw::GroupBox>("RecordingSpeedGroupBox");
}
std::shared_ptr<fw::Slider> MainWindow::FramesPerSecondSlider() const {
  return control<fw::Slider>("FramesPerSecondSlider");
}
std::shared_ptr<fw::Label> MainWindow::FramesPerSecondLabel() const {
  return control<fw::Label>("FramesPerSecondLabel");
}
std::shared_ptr<fw::GroupBox> MainWindow::FramingGroupBox() const { return control<fw::GroupBox>("FramingGroupBox"); }
// The index picks the member, 0 or 1, as registered in _CreateControls0.
std::shared_ptr<class MainWindow::FramingRadioButton> MainWindow::FramingRadioButton(std::int32_t index) const {
  return control<class FramingRadioButton>("FramingRadioButton", index);
}
std::shared_ptr<fw::GroupBox> MainWindow::MouseGroupBox() const { return control<fw::GroupBox>("MouseGroupBox"); }
std::shared_ptr<class MainWindow::MouseRadioButton> MainWindow::MouseRadioButton(std::int32_t index) const {
  return control<class MouseRadioButton>("MouseRadioButton", index);
}
std::shared_ptr<fw::GroupBox> MainWindow::DestinationGroupBox() const {
  return control<fw::GroupBox>("DestinationGroupBox");
}
std::shared_ptr<fw::Label> MainWindow::DestinationLabel() const { return control<fw::Label>("DestinationLabel"); }
std::shared_ptr<fw::BevelButton> MainWindow::ChangeFolderBevelButton() const {
  return control<fw::BevelButton>("ChangeFolderBevelButton");
}
std::shared_ptr<fw::GroupBox> MainWindow::HintGroupBox() const { return control<fw::GroupBox>("HintGroupBox"); }
std::shared_ptr<fw::Label> MainWindow::HintLabel() const { return control<fw::Label>("HintLabel"); }
std::shared_ptr<CheckForUpdateContainerControl> MainWindow::MainCheckForUpdateContainerControl() const {
  return control<CheckForUpdateContainerControl>("MainCheckForUpdateContainerControl");
}
// Uses the registered name, which is one character short of the class's name.
std::shared_ptr<ResetPreferencesContainerControl> MainWindow::MainResetPreferencesContainerContro() const {
  return control<ResetPreferencesContainerControl>("MainResetPreferencesContainerContro");
}
std::shared_ptr<fw::PushButton> MainWindow::OKPushButton() const { return control<fw::PushButton>("OKPushButton"); }

// Frame rate

void MainWindow::FramesPerSecondSlider_Open(fw::Slider& control) {
  // This is where the starting value of 10 gives way to the stored rate.
  control.setValue(PreferencesModule::numberOfFramesPerSecond_);
}

void MainWindow::FramesPerSecondSlider_ValueChanged(fw::Slider& control) {
  // Stored at once, and the label then reads, for example, "12 frames per second.".
  PreferencesModule::numberOfFramesPerSecond_ = control.Value();
  FramesPerSecondLabel()->setText(fw::Str(control.Value()) + " " + FramesPerSecondMessage());
}

void MainWindow::FramesPerSecondLabel_Open(fw::Label& control) {
  // Builds the same text as ValueChanged does, so the label is correct before the slider first
  // moves.
  control.setText(fw::Str(PreferencesModule::numberOfFramesPerSecond_) + " " + FramesPerSecondMessage());
}

// Framing and mouse: a member stands for the value equal to its Index.

void MainWindow::FramingRadioButton_Action(class FramingRadioButton& control) {
  // Only a member that is on writes its Index, so a call for a member that is off leaves the
  // setting as it was.
  if (control.Value()) PreferencesModule::framing_ = control.Index();
}

void MainWindow::FramingRadioButton_Open(class FramingRadioButton& control) {
  // When framing_ is 0 or 1, exactly one member is on; any other stored value turns both off.
  control.setValue(PreferencesModule::framing_ == control.Index());
}

void MainWindow::MouseRadioButton_Action(class MouseRadioButton& control) {
  // Same rule as framing: only a member that is on writes.
  if (control.Value()) PreferencesModule::mouse_ = control.Index();
}

void MainWindow::MouseRadioButton_Open(class MouseRadioButton& control) {
  // A mouse_ outside 0 and 1 shows neither member on.
  control.setValue(PreferencesModule::mouse_ == control.Index());
}

// Destination folder

void MainWindow::DestinationLabel_Open(fw::Label&) { updateDestinationLabel(); }

void MainWindow::ChangeFolderBevelButton_Action(fw::BevelButton&) {
  // A null result, a folder that no longer exists, and a plain file all take the else branch.
  auto folder = fw::SelectFolder();
  if (folder && folder->Exists() && folder->Directory()) {
    // The settings file keeps one setting per line: such a path cannot be kept, and the
    // destination stays as it was.
    if (fw::InStr(folder->AbsolutePath(), "\n") > 0) {
      app().displayMessage(LineFeedInFolderPathMessage());
    } else {
      // The path is stored only when it has no line feed.
      PreferencesModule::destinationFolder_ = folder->AbsolutePath();
    }
  } else {
    app().displayMessage(NotSelectValidFolderMessage());
    auto desktop = fw::SpecialFolder::Desktop();
    // The Desktop's path replaces the destination even when the previous folder still exists.
    PreferencesModule::destinationFolder_ = fw::requireObject(desktop, "Desktop")->AbsolutePath();
  }
  // Runs after every branch, so the label shows the new folder, the Desktop, or the unchanged
  // folder.
  updateDestinationLabel();
}

void MainWindow::updateDestinationLabel() {
  // The stored path may name a folder that has since been removed, and folder may be null.
  auto folder = fw::GetFolderItem(PreferencesModule::destinationFolder_, 0);
  auto label = DestinationLabel();
  if (folder && folder->Exists()) {
    // Only the folder's name is shown; the full path goes into the help tag.
    label->setText(folder->Name());
  } else {
    // Movies then go to another folder when they are saved: the user sees why here.
    label->setText(fw::Replace(MissingDestinationLabelText(), "%FOLDERNAME%",
                               folder ? folder->Name() : PreferencesModule::destinationFolder_));
  }
  // The help tag always holds the stored path, also when the folder is missing.
  label->setHelpTag(PreferencesModule::destinationFolder_);
}

// OK: every value is in place already.

void MainWindow::OKPushButton_Action(fw::PushButton&) { Hide(); }

// Window events

void MainWindow::Event_Activate() { fw::BringApplicationToFront(); }

// Entering with the mouse brings the application forward, as activating the window does.
void MainWindow::Event_MouseEnter() { fw::BringApplicationToFront(); }

void MainWindow::Event_Moved() {
  // Stored on every move; Event_Open reads these values back.
  PreferencesModule::mainWindowLeft_ = Left();
  PreferencesModule::mainWindowTop_ = Top();
}

void MainWindow::Event_Open() {
  // The title is always the application's name, since the design leaves it empty.
  setTitle(fw::ApplicationName());
  // A negative coordinate means never placed: the platform's default place stays. A stored place
  // whose top-left corner, where the title bar begins, lies on no screen (one since unplugged) is
  // not applied either: the window would open where it cannot be seen.
  const int left = PreferencesModule::mainWindowLeft_ >= 0 ? PreferencesModule::mainWindowLeft_ : Left();
  const int top = PreferencesModule::mainWindowTop_ >= 0 ? PreferencesModule::mainWindowTop_ : Top();
  // Example: a stored left of 2000 and top of 100, with one 1920-wide screen at 0,0. The point
  // 2000,100 is on no screen, so neither coordinate is applied. When only left is stored, the
  // current top is used for this test.
  if (!onAScreen(left, top)) return;
  // Each coordinate is applied only when stored, so a stored left with no stored top moves the
  // window only sideways.
  if (PreferencesModule::mainWindowLeft_ >= 0) setLeft(PreferencesModule::mainWindowLeft_);
  if (PreferencesModule::mainWindowTop_ >= 0) setTop(PreferencesModule::mainWindowTop_);
}

// Localised texts, each looked up under "MainWindow.<constant>" with its English default.

#define MAIN_WINDOW_TEXT(name, english) \
  std::string MainWindow::name() { return fw::GetLocalizedString("MainWindow." #name, english, ""); }

// These captions (FramingRadioButton0Caption, the mouse captions and the rest) are the ones the
// built members show. The nested classes' functions use other keys.
MAIN_WINDOW_TEXT(ChangeFolderBevelButtonCaption, "Change folder...")
MAIN_WINDOW_TEXT(DestinationGroupBoxCaption, "Destination")
MAIN_WINDOW_TEXT(FramesPerSecondMessage, "frames per second.")
MAIN_WINDOW_TEXT(FramingGroupBoxCaption, "Framing")
MAIN_WINDOW_TEXT(FramingRadioButton0Caption, "Stay fixed.")
MAIN_WINDOW_TEXT(FramingRadioButton1Caption, "Follow the mouse.")
MAIN_WINDOW_TEXT(HintGroupBoxCaption, "Hint")
MAIN_WINDOW_TEXT(HintLabelText,
                 "Use the \"Start recording...\" and \"Stop recording\" global menu items on the right side of the "
                 "menu bar to start and stop recording.\r"
                 "When starting to record, select the region to record with the mouse; afterwards the green light "
                 "will turn into red to show that the recording is in progress.\r"
                 "If your Macintosh is not powerful enough to record large regions at high speed, reduce the size "
                 "of the recorded region and the number of frames per seconds.")
MAIN_WINDOW_TEXT(LineFeedInFolderPathMessage,
                 "You selected a folder whose path holds a line break, which the preferences file cannot keep.\r"
                 "The destination folder stays as it was.")
MAIN_WINDOW_TEXT(MissingDestinationLabelText, "%FOLDERNAME% (missing)")
MAIN_WINDOW_TEXT(MouseGroupBoxCaption, "Mouse")
MAIN_WINDOW_TEXT(MouseRadioButton0Caption, "Hide.")
MAIN_WINDOW_TEXT(MouseRadioButton1Caption, "Show.")
MAIN_WINDOW_TEXT(NotSelectValidFolderMessage,
                 "You did not select a valid folder.\rThe \"Desktop\" folder will be selected.")
MAIN_WINDOW_TEXT(OKPushButtonCaption, "OK")
MAIN_WINDOW_TEXT(RecordingSpeedGroupBoxCaption, "Recording speed")

#undef MAIN_WINDOW_TEXT
