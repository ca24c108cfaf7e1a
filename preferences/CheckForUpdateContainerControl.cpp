/*
 * Builds the single update check box and binds its Open and Action events to handlers that copy
 * PreferencesModule::checkForUpdate_ into the box and back. No OK step is involved.
 */
#include "preferences/CheckForUpdateContainerControl.h"

#include "framework/System.h"
#include "preferences/PreferencesModule.h"
#include "preferences/SettingCheckBox.h"

// One row 500 pixels wide, the same width the check box is given below.
void CheckForUpdateContainerControl::Layout() { applyDesign(fw::ContainerDesign{.width = 500, .height = 20}); }

void CheckForUpdateContainerControl::CreateControls() { _CreateControls0(); }

void CheckForUpdateContainerControl::_CreateControls0() {
  auto box = addSettingCheckBox(*this, "CheckCheckBox", 500, CheckCheckBoxCaption());
  // The handlers capture a raw pointer, because a shared pointer held in the box's own handler
  // would keep the box alive through itself.
  box->Open = [this, raw = box.get()] { CheckCheckBox_Open(*raw); };
  box->Action = [this, raw = box.get()] { CheckCheckBox_Action(*raw); };
}

std::shared_ptr<fw::CheckBox> CheckForUpdateContainerControl::CheckCheckBox() const {
  return control<fw::CheckBox>("CheckCheckBox");
}

void CheckForUpdateContainerControl::CheckCheckBox_Open(fw::CheckBox& control) {
  control.setValue(PreferencesModule::checkForUpdate_);
}

void CheckForUpdateContainerControl::CheckCheckBox_Action(fw::CheckBox& control) {
  PreferencesModule::checkForUpdate_ = control.Value();
}

std::string CheckForUpdateContainerControl::CheckCheckBoxCaption() {
  // The English text is the default used when no localised string exists under the key.
  return fw::GetLocalizedString("CheckForUpdateContainerControl.CheckCheckBoxCaption",
                                "Automatically check for update at launch.", "");
}
