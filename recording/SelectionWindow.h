#pragma once

#include "framework/Window.h"

#include <memory>

// The full-screen overlay on which the user drags out the region to record (not built yet).
class SelectionWindow : public fw::Window {
public:
  SelectionWindow() : fw::Window("SelectionWindow") {}
};

// The open selection window, or a new, invisible one.
std::shared_ptr<class SelectionWindow> SelectionWindow();
