#pragma once
// Reaches the application object's private set-up steps from tests.

#include "app/App.h"

struct AppTestAccess {
  static void createHotKeys(App& app) { app.createHotKeys(); }
};
