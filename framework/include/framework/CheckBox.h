#pragma once

#include "framework/ButtonControl.h"

namespace fw {

// A check box with its caption beside it. Action comes when the user ticks or unticks it, with
// Value already the new one.
class CheckBox : public ButtonControl {
 public:
  CheckBox();

  // Ticked. Setting it raises no Action.
  bool Value() const;
  void setValue(bool value);
};

}  // namespace fw
