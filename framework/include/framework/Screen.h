#pragma once

namespace fw {

// A screen's place and size in global screen pixels.
struct ScreenInfo {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// Screen `index`, 0 being the main screen. NilObjectException when there is no such screen.
ScreenInfo Screen(int index);
int ScreenCount();

// Where a window of `windowExtent` pixels starts when centred on `screenExtent` pixels, on one axis:
// half the difference, the remainder dropped toward zero (negative when the window is the larger).
int centredOrigin(int screenExtent, int windowExtent);

}  // namespace fw
