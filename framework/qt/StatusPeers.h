#pragma once
// Private to the framework: the toolkit objects behind the status item, its menu and entries.

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>

namespace fw::detail {

struct StatusMenuItemPeer {
  QAction action;
};

struct StatusMenuPeer {
  QMenu menu;
};

struct StatusItemPeer {
  // Made by CreateMenu.
  std::unique_ptr<QSystemTrayIcon> icon;
  QIcon shownIcon;
};

}  // namespace fw::detail
