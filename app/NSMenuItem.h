#pragma once
// An entry of the status-bar menu. Its tag tells the entries apart; choosing one brings the
// application to the front and gives the command of that tag.

#include "framework/StatusMenuItem.h"

class NSMenuItem : public fw::StatusMenuItem {
 public:
  // By tag: 0 the About window, 1 the settings window, 3 start, 4 stop, 6 quit; any other tag
  // does nothing (and does not bring the application to the front).
  void Event_Action() override;
};
