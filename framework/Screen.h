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

}  // namespace fw
