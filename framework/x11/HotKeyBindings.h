#pragma once
// Private to the framework: the hot keys this program holds. HotKey binds them when its grab
// succeeds; HotKeyListener matches key presses against them. Main thread only.

#include <xcb/xproto.h>

#include <cstdint>
#include <optional>

namespace fw::detail {

struct HotKeyBinding {
  const void* owner;
  std::uint8_t keyCode;
  // X11 modifier bits (ShiftMask, ControlMask, Mod1Mask, Mod4Mask ...), without the lock modifiers.
  std::uint16_t modifiers;
  std::int32_t signature;
  std::int32_t id;
};

// The lock modifiers (CapsLock, NumLock) a hot key ignores: the key is grabbed once for each of
// their combinations.
inline constexpr std::uint16_t kLockModifiers = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
inline constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, kLockModifiers};

void bindHotKey(const HotKeyBinding& binding);
void unbindHotKey(const void* owner);

// The hot key that a key press with this key code and X11 state is, if any. The state's modifier
// bits without the lock modifiers must equal the hot key's modifiers exactly; pointer buttons and
// the keyboard group do not count.
std::optional<HotKeyBinding> hotKeyForPress(std::uint8_t keyCode, std::uint16_t state);

}  // namespace fw::detail
