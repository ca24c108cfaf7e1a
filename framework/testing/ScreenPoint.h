#pragma once
// Where a control lies on the screen, so that a test can point at it with real input.

namespace fw {
class Control;
}

namespace fw::testing {

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// The X screen's (root window) pixel of the point (x, y) of the control's own area (origin at its
// top left): what xdotool takes. It differs from the program's global pixels when the main screen
// does not start at the root window's corner.
ScreenPoint screenPointOf(const Control& control, int x, int y);

}  // namespace fw::testing
