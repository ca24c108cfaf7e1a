#pragma once
// The menu of the status item: its entries in order. It keeps the entries it holds.

#include <memory>
#include <string>
#include <vector>

namespace fw {

class StatusMenuItem;

namespace detail {
struct StatusMenuPeer;
}

class StatusMenu {
 public:
  // The title is not shown by the tray; kept for the design's sake.
  explicit StatusMenu(const std::string& title);
  ~StatusMenu();
  StatusMenu(const StatusMenu&) = delete;
  StatusMenu& operator=(const StatusMenu&) = delete;

  // Appends `item` at the end of the menu.
  void addItem(std::shared_ptr<StatusMenuItem> item);
  int count() const { return static_cast<int>(items_.size()); }
  // The entry at `index` (0-based); null outside the menu.
  std::shared_ptr<StatusMenuItem> item(int index) const;

  detail::StatusMenuPeer& peer() const { return *peer_; }

 private:
  std::vector<std::shared_ptr<StatusMenuItem>> items_;
  std::unique_ptr<detail::StatusMenuPeer> peer_;
};

}  // namespace fw
