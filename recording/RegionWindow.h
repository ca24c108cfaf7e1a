#pragma once

#include "framework/Window.h"

#include <memory>

// The small floating window beside the pointer during a region selection. It has no content area:
// its title is the coordinate read-out, set by the selection window's handlers.
class RegionWindow : public fw::Window {
 public:
  RegionWindow() : fw::Window("RegionWindow") {}

  void Layout() override;
  void CreateControls() override;
};

// The open read-out window, or a new, invisible one.
std::shared_ptr<class RegionWindow> RegionWindow();
