#pragma once

#include "framework/Control.h"

#include <cstdint>
#include <string>

namespace fw {

// Static text. Carriage returns in the text show as line breaks.
class Label : public Control {
 public:
  Label();

  std::string Text() const { return text_; }
  void setText(const std::string& text);

  enum class Align { Default, Left, Center, Right };
  void setTextAlign(Align align);
  void setMultiline(bool multiline);
  // In the design's points: one point per screen pixel.
  void setTextSize(int points);
  void setBold(bool bold);
  void setUnderline(bool underline);
  void setTextColor(std::uint32_t rgb);  // 0xRRGGBB

 private:
  std::string text_;
};

}  // namespace fw
