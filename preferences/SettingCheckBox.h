#pragma once

#include "framework/CheckBox.h"
#include "framework/ContainerControl.h"

#include <memory>
#include <string>

// Makes the one check box of a settings container after its design: registered in `container`
// under `name`, text size 12, its caption, covering the container's design area (`width` by 20 at
// its top left) and locked to all four edges so that it follows the container's size, unticked
// until its Open handler shows the setting.
std::shared_ptr<fw::CheckBox> addSettingCheckBox(fw::ContainerControl& container, const std::string& name, int width,
                                                 const std::string& caption);
