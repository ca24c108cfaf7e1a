#pragma once

#include "framework/ButtonControl.h"

namespace fw {

// A radio button. The radio buttons registered in one window (or container) under one name form a
// control set, its members told apart by Index: at most one member of a set is on, and sets do not
// affect one another. Action comes when the user clicks the button (or chooses it with the
// keyboard); it is on by then.
class RadioButton : public ButtonControl {
 public:
  RadioButton();

  // On. Setting it raises no Action; setting a member on turns the other members of its set off,
  // and every member may be off at once.
  bool Value() const;
  void setValue(bool value);
};

}  // namespace fw
