#pragma once

#include "framework/Control.h"

#include <cstdint>

namespace fw {

// A filled rectangle with an optional bevelled border: the top and left edges in TopLeftColor,
// the bottom and right edges in BottomRightColor, each BorderWidth pixels wide. A zero-sized
// rectangle draws nothing.
class Rectangle : public Control {
 public:
  Rectangle();

  // Colours as 0xRRGGBB.
  std::uint32_t FillColor() const { return fillColor_; }
  void setFillColor(std::uint32_t rgb);
  std::uint32_t TopLeftColor() const { return topLeftColor_; }
  void setTopLeftColor(std::uint32_t rgb);
  std::uint32_t BottomRightColor() const { return bottomRightColor_; }
  void setBottomRightColor(std::uint32_t rgb);
  // Pixels; 0 draws no border.
  int BorderWidth() const { return borderWidth_; }
  void setBorderWidth(int pixels);

 private:
  void repaint();

  std::uint32_t fillColor_ = 0xFFFFFF;
  std::uint32_t topLeftColor_ = 0x000000;
  std::uint32_t bottomRightColor_ = 0x000000;
  int borderWidth_ = 1;
};

}  // namespace fw
