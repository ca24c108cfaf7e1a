#pragma once
// The application's menu bar: the menus "Record", "Edit" and "Help", built in code when the one
// instance is created and never changed afterwards. The handlers are App's, bound by entry name.

#include "framework/MenuBar.h"

#include <memory>

class Menu : public fw::MenuBar {
 public:
  Menu() { Constructor(); }
  // Builds the three menus, in bar order.
  void Constructor();
  // "Record": RecordStart, RecordStop.
  void Untitled0();
  // "Edit": EditCut, EditCopy, EditPaste, EditClear, a separator, EditSelectAll (no handlers).
  void Untitled2();
  // "Help": the four web pages, a separator, AppleAbout, ApplePreferences, AppleQuit.
  void Untitled3();
};

// The one menu-bar instance, created (and so built) on the first call; kept for the whole run.
std::shared_ptr<class Menu> Menu();
