#pragma once
// The settings window. Each control shows a settings value of PreferencesModule when the window is
// built and writes it back the moment the user changes the control; the settings file is written
// only at quit. OK hides the window and nothing closes it, so every later showing finds the same
// window with its state.

#include "framework/BevelButton.h"
#include "framework/GroupBox.h"
#include "framework/Label.h"
#include "framework/PushButton.h"
#include "framework/RadioButton.h"
#include "framework/Slider.h"
#include "framework/Window.h"

#include <cstdint>
#include <memory>
#include <string>

class CheckForUpdateContainerControl;
class ResetPreferencesContainerControl;

class MainWindow : public fw::Window {
 public:
  // The framing radio buttons, a control set: a member's Index is the framing_ value it stands for
  // (0 stay fixed, 1 follow the mouse).
  class FramingRadioButton : public fw::RadioButton {
   public:
    explicit FramingRadioButton(std::int32_t index);
    // A further member after member 0's design, bound to the set's handlers and registered in
    // `window` under the set's name with Index 0. The window itself never makes a member this way.
    static std::shared_ptr<FramingRadioButton> New(class MainWindow& window);

   private:
    static std::string FramingRadioButton0Caption();
  };

  // The mouse radio buttons, a control set: a member's Index is the mouse_ value it stands for
  // (0 hide the pointer, 1 show it).
  class MouseRadioButton : public fw::RadioButton {
   public:
    explicit MouseRadioButton(std::int32_t index);
    // As FramingRadioButton::New.
    static std::shared_ptr<MouseRadioButton> New(class MainWindow& window);

   private:
    static std::string MouseRadioButton0Caption();
  };

  MainWindow() : fw::Window("MainWindow") {}

  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();

  std::shared_ptr<fw::GroupBox> RecordingSpeedGroupBox() const;
  std::shared_ptr<fw::Slider> FramesPerSecondSlider() const;
  std::shared_ptr<fw::Label> FramesPerSecondLabel() const;
  std::shared_ptr<fw::GroupBox> FramingGroupBox() const;
  std::shared_ptr<class FramingRadioButton> FramingRadioButton(std::int32_t index) const;
  std::shared_ptr<fw::GroupBox> MouseGroupBox() const;
  std::shared_ptr<class MouseRadioButton> MouseRadioButton(std::int32_t index) const;
  std::shared_ptr<fw::GroupBox> DestinationGroupBox() const;
  std::shared_ptr<fw::Label> DestinationLabel() const;
  std::shared_ptr<fw::BevelButton> ChangeFolderBevelButton() const;
  std::shared_ptr<fw::GroupBox> HintGroupBox() const;
  std::shared_ptr<fw::Label> HintLabel() const;
  std::shared_ptr<CheckForUpdateContainerControl> MainCheckForUpdateContainerControl() const;
  std::shared_ptr<ResetPreferencesContainerControl> MainResetPreferencesContainerContro() const;
  std::shared_ptr<fw::PushButton> OKPushButton() const;

  void FramesPerSecondSlider_Open(fw::Slider& control);
  void FramesPerSecondSlider_ValueChanged(fw::Slider& control);
  void FramesPerSecondLabel_Open(fw::Label& control);
  void FramingRadioButton_Action(class FramingRadioButton& control);
  void FramingRadioButton_Open(class FramingRadioButton& control);
  void MouseRadioButton_Action(class MouseRadioButton& control);
  void MouseRadioButton_Open(class MouseRadioButton& control);
  void DestinationLabel_Open(fw::Label& control);
  void ChangeFolderBevelButton_Action(fw::BevelButton& control);
  void OKPushButton_Action(fw::PushButton& control);

  void Event_Activate() override;
  void Event_MouseEnter() override;
  void Event_Moved() override;
  void Event_Open() override;

  // Shows the destination folder's own name, with its full path as the help tag; when
  // destinationFolder_ names no existing item, the name marked as missing. Never changes the
  // setting.
  void updateDestinationLabel();

 private:
  static std::string ChangeFolderBevelButtonCaption();
  static std::string DestinationGroupBoxCaption();
  static std::string FramesPerSecondMessage();
  static std::string FramingGroupBoxCaption();
  static std::string FramingRadioButton0Caption();
  static std::string FramingRadioButton1Caption();
  static std::string HintGroupBoxCaption();
  static std::string HintLabelText();
  static std::string LineFeedInFolderPathMessage();
  static std::string MissingDestinationLabelText();
  static std::string MouseGroupBoxCaption();
  static std::string MouseRadioButton0Caption();
  static std::string MouseRadioButton1Caption();
  static std::string NotSelectValidFolderMessage();
  static std::string OKPushButtonCaption();
  static std::string RecordingSpeedGroupBoxCaption();
};

// The open settings window (visible or hidden), or a new, invisible one.
std::shared_ptr<class MainWindow> MainWindow();
