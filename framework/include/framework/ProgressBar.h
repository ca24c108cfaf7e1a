#pragma once

#include "framework/Control.h"

namespace fw {

// A horizontal bar showing how far Value has come towards Maximum (counted from 0), without a
// text. A Maximum of 0 shows the bar as busy, with no measure.
class ProgressBar : public Control {
 public:
  ProgressBar();

  int Maximum() const { return maximum_; }
  void setMaximum(int maximum);
  int Value() const { return value_; }
  void setValue(int value);

 private:
  void show();

  int maximum_ = 100;
  int value_ = 0;
};

}  // namespace fw
