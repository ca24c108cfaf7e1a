/*
 * Backs one status menu entry with a toolkit action, either a titled entry with an optional
 * shortcut or a separator. Each change of title, key or modifiers rebuilds the shown text, which
 * carries the shortcut's readable form after a tab. Triggering the action queues Event_Action to
 * run after the menu has closed.
 */
#include "framework/StatusMenuItem.h"

#include "framework/Dispatch.h"
#include "framework/qt/Controls.h"
#include "framework/qt/StatusPeers.h"

#include <QTimer>

namespace fw {

StatusMenuItem::StatusMenuItem() : peer_(std::make_unique<detail::StatusMenuItemPeer>()) {
  QAction* action = &peer_->action;
  // The entry's handler may run a modal window: it runs from the event loop once the menu has closed.
  QObject::connect(action, &QAction::triggered, action,
                   [this, action] { QTimer::singleShot(0, action, [this] { guarded([this] { Event_Action(); }); }); });
}

StatusMenuItem::~StatusMenuItem() = default;

void StatusMenuItem::CreateMenuItem(const std::string& title, const std::string& keyEquivalent) {
  separator_ = false;
  title_ = title;
  keyEquivalent_ = keyEquivalent;
  peer_->action.setSeparator(false);
  updateShownText();
}

// A separator drops its title and key, so its shown text comes out empty.
void StatusMenuItem::CreateSeparator() {
  separator_ = true;
  title_.clear();
  keyEquivalent_.clear();
  peer_->action.setSeparator(true);
  updateShownText();
}

void StatusMenuItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  peer_->action.setEnabled(enabled);
}

void StatusMenuItem::setKeyEquivalent(const std::string& key) {
  keyEquivalent_ = key;
  updateShownText();
}

void StatusMenuItem::setKeyEquivalentModifierMask(std::int32_t mask) {
  modifierMask_ = mask;
  updateShownText();
}

// The modifiers always come in the order Ctrl, Alt, Shift, Super: key "s" with the control and
// shift masks reads "Ctrl+Shift+S".
std::string StatusMenuItem::keyEquivalentText() const {
  // Without a key nothing is shown, even when a modifier mask is set.
  if (keyEquivalent_.empty()) return {};
  std::string text;
  if (modifierMask_ & kControlKeyMask) text += "Ctrl+";
  if (modifierMask_ & kOptionKeyMask) text += "Alt+";
  if (modifierMask_ & kShiftKeyMask) text += "Shift+";
  if (modifierMask_ & kCommandKeyMask) text += "Super+";
  // Return and Escape have no printable form, so they are shown by name.
  if (keyEquivalent_ == "\r") return text + "Return";
  if (keyEquivalent_ == "\x1b") return text + "Escape";
  // Upper-casing works on Unicode letters, not only ASCII: "é" shows as "É".
  return text + QString::fromStdString(keyEquivalent_).toUpper().toStdString();
}

void StatusMenuItem::updateShownText() {
  // The toolkit shows what follows a tab in the shortcut column without binding the keys.
  QString shown = detail::captionText(title_);
  std::string keys = keyEquivalentText();
  if (!keys.empty()) shown += QLatin1Char('\t') + QString::fromStdString(keys);
  peer_->action.setText(shown);
}

}  // namespace fw
