/*
 * Registers the box in the container before setting its look, then returns it so the caller can
 * bind its handlers.
 */
#include "preferences/SettingCheckBox.h"

std::shared_ptr<fw::CheckBox> addSettingCheckBox(fw::ContainerControl& container, const std::string& name, int width,
                                                 const std::string& caption) {
  auto box = std::make_shared<fw::CheckBox>();
  container.addControl(name, box);
  box->setTextSize(12);
  box->setCaption(caption);
  box->setBounds(0, 0, width, 20);
  box->setLocks({.left = true, .top = true, .right = true, .bottom = true});
  box->setValue(false);
  return box;
}
