#pragma once
// The application's menu bar: the root of the menu tree, its children the top menus.
//
// Installed with Application::setMenuBar. Where the desktop exports application menus it shows
// them globally; everywhere else the bar stands at the top of each window whose design has
// menuBarVisible on. A chosen entry calls the handler bound to its Name, after the menu has closed.

#include "framework/MenuItem.h"

namespace fw {

class MenuBar : public MenuItem {
 public:
  MenuBar();
};

}  // namespace fw
