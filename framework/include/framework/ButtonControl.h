#pragma once

#include "framework/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace fw {

namespace detail {
struct ReportingPeer;
}

// A control with a caption that the user pushes or clicks: the base of the push, bevel, check and
// radio buttons.
class ButtonControl : public Control {
 public:
  std::string Caption() const { return caption_; }
  void setCaption(const std::string& caption);
  // In the design's points: one point per screen pixel.
  void setTextSize(int points);

  // The user pushed or clicked the control, with the mouse or the keyboard; a value set by the
  // program raises none.
  std::function<void()> Action;

 protected:
  explicit ButtonControl(std::unique_ptr<detail::ReportingPeer> peer);

 private:
  std::string caption_;
};

}  // namespace fw
