#pragma once

#include "framework/Window.h"

#include <memory>

// The About window (not built yet).
class AboutWindow : public fw::Window {
public:
  AboutWindow() : fw::Window("AboutWindow") {}
};

std::shared_ptr<class AboutWindow> AboutWindow();
