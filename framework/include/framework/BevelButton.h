#pragma once

#include "framework/ButtonControl.h"

namespace fw {

// A plain button with a small bevel and a centred caption.
class BevelButton : public ButtonControl {
 public:
  BevelButton();

  // Whether a click or the Tab key gives it the keyboard focus.
  void setAcceptFocus(bool acceptFocus);
};

}  // namespace fw
