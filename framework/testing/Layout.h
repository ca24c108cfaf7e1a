#pragma once
// How a window's controls came out on the screen, so that a test can see that every text fits its
// place and nothing overlaps, at any screen resolution. All in screen pixels of the window's
// content area.

#include <string>
#include <vector>

namespace fw {
class Window;
}

namespace fw::testing {

struct Box {
  int left = 0, top = 0, width = 0, height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(const Box& other) const {
    return other.left >= left && other.top >= top && other.right() <= right() && other.bottom() <= bottom();
  }
  bool overlaps(const Box& other) const {
    return left < other.right() && other.left < right() && top < other.bottom() && other.top < bottom();
  }
};

struct ControlLayout {
  std::string name;    // registered name, with "[index]" for a member of a control set
  std::string parent;  // the group box it is drawn inside (or the container it belongs to); empty: the window
  Box box;             // where the control is
  Box inside;          // group box: the room inside its frame, below its title; else the control's box
  Box text;            // where its text would be drawn whole (a wrapping text wraps at the box's width)
  Box indicator;       // radio button or check box: its circle or square; else empty
  int textPixels = 0;  // its font's pixel size; 0 for a control without text
};

// The window's controls, those of its container controls included.
std::vector<ControlLayout> layoutOf(const Window& window);
// The pixel size of the text of the window's menu bar; 0 when it shows none.
int menuBarTextPixels(const Window& window);

}  // namespace fw::testing
