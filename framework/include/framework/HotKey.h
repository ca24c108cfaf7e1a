#pragma once
// System-wide hot keys: a key held with a fixed set of modifiers reaches this program whichever
// application is in front. Presses are delivered to HotKeyListener (framework/HotKeyListener.h).
// Main thread only.

#include <cstdint>
#include <memory>

namespace fw {

// Bits of a hot key's modifier mask. On X11 Command is the Super key and Option the Alt key.
enum HotKeyModifier : std::int32_t {
  CommandKeyMask = 0x0100,
  ShiftKeyMask = 0x0200,
  OptionKeyMask = 0x0800,
  ControlKeyMask = 0x1000,
};

class HotKey {
 public:
  // A hot key with no key yet; null when the toolkit runs on no X11 display.
  static std::shared_ptr<HotKey> create();
  // Releases the key.
  ~HotKey();
  HotKey(const HotKey&) = delete;
  HotKey& operator=(const HotKey&) = delete;

  // Registers the key `keyCode` held with exactly the modifiers of `modifierMask` (HotKeyModifier
  // bits; CapsLock and NumLock do not matter). Its presses reach listening HotKeyListeners with
  // `signature` and `id`. A second call replaces the first key. LastError tells the outcome.
  void AddKey(std::int32_t keyCode, std::int32_t modifierMask, std::int32_t signature, std::int32_t id);

  // 0 after a successful AddKey, else the X11 error code: 10 (BadAccess) when another program holds
  // the combination, or holds one of its modifier keys (a window manager that binds the Super key
  // takes the keyboard when it is pressed, and the combination never arrives); 2 (BadValue) for a
  // key code the keyboard does not have; -1 when the X11 display has gone. A failed AddKey holds no
  // key. Only what other programs hold at this moment counts.
  std::int32_t LastError() const { return lastError_; }

 private:
  HotKey() = default;
  void release();

  bool registered_ = false;
  std::uint8_t keyCode_ = 0;
  std::uint16_t x11Modifiers_ = 0;
  std::int32_t lastError_ = 0;
};

}  // namespace fw
