#pragma once

#include "framework/ButtonControl.h"

namespace fw {

// A standard push button.
class PushButton : public ButtonControl {
 public:
  PushButton();

  // The window's default button: Return or Enter pressed anywhere in its active window pushes it.
  bool Default() const { return default_; }
  void setDefault(bool isDefault);

 private:
  bool default_ = false;
};

}  // namespace fw
