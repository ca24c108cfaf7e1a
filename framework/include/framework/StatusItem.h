#pragma once
// The application's item in the desktop's system tray: an icon with a tooltip and a menu. The
// menu opens on a right click, and on a left click too. Main thread only.

#include <memory>
#include <string>

namespace fw {

class Picture;
class StatusMenu;

namespace detail {
struct StatusItemPeer;
}

class StatusItem {
 public:
  StatusItem();
  ~StatusItem();
  StatusItem(const StatusItem&) = delete;
  StatusItem& operator=(const StatusItem&) = delete;

  // True when the desktop offers a system tray. A tray that comes up within the first seconds
  // after launch (a panel still starting with the session) counts: until then this waits for one,
  // running the event loop meanwhile. Later calls answer at once.
  static bool Available();

  // Puts the item into the tray; false when there is no tray to take it. An item whose image is
  // not set yet shows a blank icon.
  bool CreateMenu();

  const std::string& ToolTip() const { return toolTip_; }
  void setToolTip(const std::string& text);
  // The tray draws its own highlight; the setting is kept for the caller's sake.
  bool HighlightMode() const { return highlightMode_; }
  void setHighlightMode(bool on) { highlightMode_ = on; }
  // The icon, the last picture set (its pixels are taken when it is set); null before the first.
  const std::shared_ptr<Picture>& image() const { return image_; }
  void setImage(std::shared_ptr<Picture> picture);
  const std::shared_ptr<StatusMenu>& menu() const { return menu_; }
  void setMenu(std::shared_ptr<StatusMenu> menu);

 private:
  std::string toolTip_;
  bool highlightMode_ = false;
  std::shared_ptr<Picture> image_;
  std::shared_ptr<StatusMenu> menu_;
  // Goes first: the tray icon lets go of the menu before the menu does.
  std::unique_ptr<detail::StatusItemPeer> peer_;
};

}  // namespace fw
