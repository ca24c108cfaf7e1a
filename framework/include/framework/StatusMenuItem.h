#pragma once
// An entry of the status item's menu: a normal item with a title, or a separator. A subclass
// answers Event_Action, raised on the main thread when the user chooses the entry.

#include <cstdint>
#include <memory>
#include <string>

namespace fw {

namespace detail {
struct StatusMenuItemPeer;
}

class StatusMenuItem {
 public:
  // Bits of keyEquivalentModifierMask. The keys are shown as Shift, Ctrl, Alt (Option) and Super
  // (Command).
  static constexpr std::int32_t kShiftKeyMask = 0x20000;
  static constexpr std::int32_t kControlKeyMask = 0x40000;
  static constexpr std::int32_t kOptionKeyMask = 0x80000;
  static constexpr std::int32_t kCommandKeyMask = 0x100000;

  // A new entry: a normal item without title, enabled, tag 0.
  StatusMenuItem();
  virtual ~StatusMenuItem();
  StatusMenuItem(const StatusMenuItem&) = delete;
  StatusMenuItem& operator=(const StatusMenuItem&) = delete;

  // Makes the entry a normal item with this title and key equivalent (empty: none).
  void CreateMenuItem(const std::string& title, const std::string& keyEquivalent);
  // Makes the entry a separator line.
  void CreateSeparator();

  bool Enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // The caller's own number for the entry; the menu does nothing with it.
  std::int32_t tag() const { return tag_; }
  void setTag(std::int32_t tag) { tag_ = tag; }
  // One character: a letter, or the code 13 (Return) or 27 (Escape). Shown beside the title with
  // the modifiers of keyEquivalentModifierMask; the keys themselves are not taken from other
  // programs (the application's global hot keys do that).
  const std::string& keyEquivalent() const { return keyEquivalent_; }
  void setKeyEquivalent(const std::string& key);
  std::int32_t keyEquivalentModifierMask() const { return modifierMask_; }
  void setKeyEquivalentModifierMask(std::int32_t mask);

  const std::string& Title() const { return title_; }
  bool isSeparator() const { return separator_; }
  // The key equivalent as shown beside the title ("Ctrl+Alt+Super+Return"); empty for none.
  std::string keyEquivalentText() const;

  // The user chose the entry; runs from the event loop after the menu has closed.
  virtual void Event_Action() {}

  detail::StatusMenuItemPeer& peer() const { return *peer_; }

 private:
  void updateShownText();

  std::string title_;
  std::string keyEquivalent_;
  std::int32_t modifierMask_ = 0;
  std::int32_t tag_ = 0;
  bool enabled_ = true;
  bool separator_ = false;
  std::unique_ptr<detail::StatusMenuItemPeer> peer_;
};

}  // namespace fw
