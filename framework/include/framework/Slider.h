#pragma once

#include "framework/Control.h"

#include <functional>

namespace fw {

// A horizontal slider without tick marks, between Minimum and Maximum.
class Slider : public Control {
 public:
  Slider();

  int Minimum() const;
  int Maximum() const;
  void setMinimum(int minimum);
  void setMaximum(int maximum);

  // The thumb's value. A value set outside Minimum to Maximum is brought to the nearer end. Setting
  // it (or a bound that moves it) raises no ValueChanged: only the user's changes do.
  int Value() const;
  void setValue(int value);

  // The step of an arrow key and of the page keys or a click beside the thumb.
  void setLineStep(int step);
  void setPageStep(int step);

  // On: ValueChanged follows the thumb while it is dragged; off: it comes when the drag ends.
  bool LiveScroll() const;
  void setLiveScroll(bool live);

  // The user changed Value (dragging, clicking beside the thumb, keys, the wheel).
  std::function<void()> ValueChanged;
};

}  // namespace fw
