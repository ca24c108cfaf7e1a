#pragma once
// The pixels an X server shows now, read from its screen as a screen capture sees them (ffmpeg's
// x11grab, without the pointer drawn in; a high frame rate spares the wait for the first frame).

#include "tests/support/XServer.h"

#include <ostream>
#include <vector>

namespace testsupport {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  // Each channel within `tolerance` of the other's.
  bool near(const Rgb& other, int tolerance = 3) const;
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// The area (x, y, width, height) of the screen, row by row; empty when it cannot be read.
std::vector<Rgb> screenArea(const XServer& server, int x, int y, int width, int height);
// One pixel, or black when it cannot be read.
Rgb screenPixel(const XServer& server, int x, int y);

}  // namespace testsupport
