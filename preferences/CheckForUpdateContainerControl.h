#pragma once

#include "framework/CheckBox.h"
#include "framework/ContainerControl.h"

#include <memory>
#include <string>

// The update check box: shows checkForUpdate_ when its window opens and stores the user's every
// click in it at once (the update check reads it at the next launch).
class CheckForUpdateContainerControl : public fw::ContainerControl {
 public:
  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();

  std::shared_ptr<fw::CheckBox> CheckCheckBox() const;

  void CheckCheckBox_Open(fw::CheckBox& control);
  void CheckCheckBox_Action(fw::CheckBox& control);

 private:
  static std::string CheckCheckBoxCaption();
};
