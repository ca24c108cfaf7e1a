/*
 * Builds the reset check box through addSettingCheckBox and binds its handlers, which copy
 * resetPreferences_ into the box on Open and back on each Action.
 */
#include "preferences/ResetPreferencesContainerControl.h"

#include "framework/System.h"
#include "preferences/PreferencesModule.h"
#include "preferences/SettingCheckBox.h"

void ResetPreferencesContainerControl::Layout() { applyDesign(fw::ContainerDesign{.width = 400, .height = 20}); }

void ResetPreferencesContainerControl::CreateControls() { _CreateControls0(); }

void ResetPreferencesContainerControl::_CreateControls0() {
  auto box = addSettingCheckBox(*this, "ResetCheckBox", 400, ResetCheckBoxCaption());
  // The handlers hold the box only as a raw pointer and pass it on to the member handlers.
  box->Open = [this, raw = box.get()] { ResetCheckBox_Open(*raw); };
  box->Action = [this, raw = box.get()] { ResetCheckBox_Action(*raw); };
}

std::shared_ptr<fw::CheckBox> ResetPreferencesContainerControl::ResetCheckBox() const {
  return control<fw::CheckBox>("ResetCheckBox");
}

void ResetPreferencesContainerControl::ResetCheckBox_Action(fw::CheckBox& control) {
  // Unticking again before quit clears the flag, so the file is written as usual.
  PreferencesModule::resetPreferences_ = control.Value();
}

void ResetPreferencesContainerControl::ResetCheckBox_Open(fw::CheckBox& control) {
  // loadPreferences never assigns resetPreferences_, so the box opens unticked unless ticked
  // earlier in this run.
  control.setValue(PreferencesModule::resetPreferences_);
}

std::string ResetPreferencesContainerControl::ResetCheckBoxCaption() {
  return fw::GetLocalizedString("ResetPreferencesContainerControl.ResetCheckBoxCaption",
                                "Reset the preferences at next launch.", "");
}
