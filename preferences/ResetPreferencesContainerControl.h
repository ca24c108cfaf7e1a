#pragma once

#include "framework/CheckBox.h"
#include "framework/ContainerControl.h"

#include <memory>
#include <string>

// The reset check box: shows resetPreferences_ when its window opens and stores the user's every
// click in it at once (the settings file is then deleted at quit instead of written).
class ResetPreferencesContainerControl : public fw::ContainerControl {
 public:
  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();

  std::shared_ptr<fw::CheckBox> ResetCheckBox() const;

  void ResetCheckBox_Action(fw::CheckBox& control);
  void ResetCheckBox_Open(fw::CheckBox& control);

 private:
  static std::string ResetCheckBoxCaption();
};
