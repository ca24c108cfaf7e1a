#pragma once
// Menu entries: a menu item is a node of the menu tree. A top menu is an item whose children are
// its entries; the menu bar (MenuBar.h) is the root. Choosing an entry runs the application's menu
// handler bound to the entry's Name (Application::_AddMenuHandler).
//
// Main thread only. The toolkit's menus are built from the tree when a window shows the bar, so
// the tree is meant to be complete before the first window opens.

#include <memory>
#include <string>
#include <vector>

namespace fw {

class MenuItem {
 public:
  // Where the desktop keeps special entries apart (an application menu), it may move these kinds.
  enum class Role { Plain, About, Preferences, Quit };

  MenuItem() = default;
  virtual ~MenuItem() = default;
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  // The identifier that menu handlers are bound to; also finds a child through Child.
  const std::string& Name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  // The shown text; the single character "-" makes the entry a separator line.
  const std::string& Text() const { return text_; }
  void setText(const std::string& text) { text_ = text; }
  // "Cmd+X" notation: modifiers ("Cmd", "Shift", "Option") and one key joined by "+"; empty for
  // none. Command stands for the Control key on this platform.
  const std::string& KeyboardShortcut() const { return keyboardShortcut_; }
  void setKeyboardShortcut(const std::string& shortcut) { keyboardShortcut_ = shortcut; }
  // An entry with AutoEnable on can be chosen; with it off it is shown disabled. A menu's own
  // AutoEnable does not disable the menu: its entries decide for themselves.
  bool AutoEnable() const { return autoEnable_; }
  void setAutoEnable(bool on) { autoEnable_ = on; }

  bool isSeparator() const { return text_ == "-"; }
  virtual Role role() const { return Role::Plain; }

  // Adds `item` as the last child.
  void Append(std::shared_ptr<MenuItem> item) { children_.push_back(std::move(item)); }
  // The first child whose Name is `name`; null when there is none.
  std::shared_ptr<MenuItem> Child(const std::string& name) const;
  int Count() const { return static_cast<int>(children_.size()); }
  // The child at `index` (0-based); OutOfBoundsException outside 0..Count()-1.
  std::shared_ptr<MenuItem> Item(int index) const;

 private:
  std::string name_;
  std::string text_;
  std::string keyboardShortcut_;
  bool autoEnable_ = true;
  std::vector<std::shared_ptr<MenuItem>> children_;
};

// The entry that opens the About window.
class AppleMenuItem : public MenuItem {
 public:
  Role role() const override { return Role::About; }
};

// The entry that opens the settings.
class PrefsMenuItem : public MenuItem {
 public:
  Role role() const override { return Role::Preferences; }
};

// The entry that quits.
class QuitMenuItem : public MenuItem {
 public:
  Role role() const override { return Role::Quit; }
};

}  // namespace fw
