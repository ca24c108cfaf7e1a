/*
 * Static calls forward to App's private set-up steps and return references to its status item,
 * seven menu items and main timer, so a test can run each step alone and inspect what it made.
 */
#pragma once
// Reaches the application object's private set-up steps and state, for tests.

#include "app/App.h"
#include "recording/MainTimer.h"

#include <array>
#include <memory>

struct AppTestAccess {
  static void createHotKeys(App& app) { app.createHotKeys(); }
  static void createStatusItem(App& app) { app.createStatusItem(); }
  static void setStatusItemGreen(App& app) { app.setStatusItemGreen(); }
  static void setStatusItemYellow(App& app) { app.setStatusItemYellow(); }
  static void setStatusItemRed(App& app) { app.setStatusItemRed(); }
  static std::shared_ptr<fw::StatusItem>& nSStatusItem(App& app) { return app.nSStatusItem_; }
  static std::array<std::shared_ptr<NSMenuItem>, 7>& nSMenuItem(App& app) { return app.nSMenuItem_; }
  static void createMainTimer(App& app) { app.createMainTimer(); }
  static MainTimer& mainTimer(App& app) { return *app.mainTimer_; }
};
