#pragma once

#include "framework/Window.h"

#include <memory>

// The progress window that writes the movie (not built yet).
class SavingWindow : public fw::Window {
public:
  SavingWindow() : fw::Window("SavingWindow") {}
};

std::shared_ptr<class SavingWindow> SavingWindow();
