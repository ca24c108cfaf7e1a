#pragma once
// Pictures of the screen.

#include <memory>

namespace fw {

class Picture;

// A picture of exactly `width` by `height` pixels of the screen whose top-left corner is at
// (`left`, `top`) in global screen pixels (origin at the main screen's top left, y down). The parts
// that lie on no display are black. Null when the width or the height is 0 or less, or when the
// screen cannot be read (no X display, no memory left, or pixels of a kind the capture cannot read,
// which is said once a run in a message box). Screens of 16, 24 and 30 bits are read exactly: see
// framework/x11/PixelFormat.h.
//
// A capture that finds the screen as the one before it shares that picture's pixels, so a still
// screen costs next to no memory; drawing into either picture leaves the other as it was.
// Main thread only.
std::shared_ptr<Picture> ScreenshotRect(int left, int top, int width, int height);

}  // namespace fw
