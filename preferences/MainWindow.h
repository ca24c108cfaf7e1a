#pragma once

#include "framework/Window.h"

#include <memory>

// The settings window (not built yet).
class MainWindow : public fw::Window {
public:
  MainWindow() : fw::Window("MainWindow") {}
};

std::shared_ptr<class MainWindow> MainWindow();
