#pragma once

#include "framework/Control.h"

#include <string>

namespace fw {

// A titled frame drawn around other controls. The controls inside it are placed in window
// coordinates and record it as their Parent.
class GroupBox : public Control {
 public:
  GroupBox();

  std::string Caption() const { return caption_; }
  void setCaption(const std::string& caption);
  void setTextSize(int points);

 private:
  std::string caption_;
};

}  // namespace fw
