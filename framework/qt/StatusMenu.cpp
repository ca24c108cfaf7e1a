/*
 * Builds the status item's menu: a toolkit menu marked with the status menu property, to which
 * each added entry's action is appended in order, while the entry object is kept alive in items_.
 */
#include "framework/StatusMenu.h"

#include "framework/StatusMenuItem.h"
#include "framework/qt/StatusPeers.h"
#include "framework/qt/WindowMarks.h"

namespace fw {

StatusMenu::StatusMenu(const std::string& title) : peer_(std::make_unique<detail::StatusMenuPeer>()) {
  peer_->menu.setTitle(QString::fromStdString(title));
  peer_->menu.setProperty(detail::kStatusMenuProperty, true);
}

StatusMenu::~StatusMenu() = default;

void StatusMenu::addItem(std::shared_ptr<StatusMenuItem> item) {
  if (!item) return;
  peer_->menu.addAction(&item->peer().action);
  items_.push_back(std::move(item));
}

std::shared_ptr<StatusMenuItem> StatusMenu::item(int index) const {
  // Any index outside 0 to count() - 1 gives null.
  if (index < 0 || index >= count()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

}  // namespace fw
