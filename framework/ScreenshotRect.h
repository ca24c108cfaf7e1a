#pragma once
// Pictures of the screen.

#include <memory>

namespace fw {

class Picture;

// A picture of exactly `width` by `height` pixels of the screen whose top-left corner is at
// (`left`, `top`) in global screen pixels (origin at the main screen's top left, y down). The parts
// that lie on no display are black. Null when the width or the height is 0 or less, or when the
// screen cannot be read (no X display, pixels that are not 32-bit true colour, no memory left).
//
// A capture that finds the screen as the one before it shares that picture's pixels, so a still
// screen costs next to no memory; drawing into either picture leaves the other as it was.
// Main thread only.
std::shared_ptr<Picture> ScreenshotRect(int left, int top, int width, int height);

}  // namespace fw
