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

// The global screen pixel of the point (x, y) of the control's own area (origin at its top left).
ScreenPoint screenPointOf(const Control& control, int x, int y);

}  // namespace fw::testing
