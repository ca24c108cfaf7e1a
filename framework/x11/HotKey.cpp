// Hot keys as passive key grabs on the root window of the toolkit's own X11 connection, so the
// presses arrive among the toolkit's events (see HotKeyListener.cpp).
#include "framework/HotKey.h"

#include "framework/x11/HotKeyBindings.h"
#include "framework/x11/X11Display.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace fw {
namespace {

std::vector<detail::HotKeyBinding>& bindings() {
  static std::vector<detail::HotKeyBinding> held;
  return held;
}

std::uint16_t x11ModifiersFor(std::int32_t modifierMask) {
  std::uint16_t modifiers = 0;
  if (modifierMask & ControlKeyMask) modifiers |= XCB_MOD_MASK_CONTROL;
  if (modifierMask & OptionKeyMask) modifiers |= XCB_MOD_MASK_1;   // Alt
  if (modifierMask & CommandKeyMask) modifiers |= XCB_MOD_MASK_4;  // Super
  if (modifierMask & ShiftKeyMask) modifiers |= XCB_MOD_MASK_SHIFT;
  return modifiers;
}

xcb_window_t rootWindow() { return static_cast<xcb_window_t>(DefaultRootWindow(detail::toolkitDisplay())); }

void ungrab(xcb_connection_t* connection, std::uint8_t keyCode, std::uint16_t modifiers) {
  for (std::uint16_t locks : detail::kLockVariants)
    xcb_ungrab_key(connection, keyCode, rootWindow(), static_cast<std::uint16_t>(modifiers | locks));
  xcb_flush(connection);
}

// Whether another client grabs one of the combination's modifier keys in a state that pressing the
// combination passes through (that key pressed with none, some or all of the other modifiers held,
// in any lock state). Pressing that key then hands the keyboard to the other client until the key
// is released, and the hot key's own press goes there instead of coming here: IceWM, for one,
// grabs the Super keys with any modifiers to open its menus. Each state is tried with a grab of our
// own, let go at once; a refusal means another client holds it.
bool modifierKeyTaken(xcb_connection_t* connection, std::uint16_t modifiers) {
  std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> mapping(
      xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr), &std::free);
  if (!mapping) return false;
  const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(mapping.get());
  const int perModifier = mapping->keycodes_per_modifier;
  struct Probe {
    xcb_keycode_t key;
    std::uint16_t state;
    xcb_void_cookie_t cookie;
  };
  std::vector<Probe> probes;
  for (int index = 0; index < 8; ++index) {
    const auto bit = static_cast<std::uint16_t>(1u << index);
    if (!(modifiers & bit)) continue;
    const std::uint16_t others = modifiers & ~bit;
    for (int k = 0; k < perModifier; ++k) {
      xcb_keycode_t key = keys[index * perModifier + k];
      if (key == 0) continue;
      // Every subset of the other modifiers, from none to all of them.
      for (std::uint16_t held = others;; held = (held - 1) & others) {
        for (std::uint16_t locks : detail::kLockVariants) {
          auto state = static_cast<std::uint16_t>(held | locks);
          probes.push_back({key, state,
                            xcb_grab_key_checked(connection, 0, rootWindow(), state, key, XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC)});
        }
        if (held == 0) break;
      }
    }
  }
  bool taken = false;
  for (const Probe& probe : probes) {
    if (xcb_generic_error_t* refusal = xcb_request_check(connection, probe.cookie)) {
      taken = taken || refusal->error_code == XCB_ACCESS;
      std::free(refusal);
    } else {
      xcb_ungrab_key(connection, probe.key, rootWindow(), probe.state);
    }
  }
  xcb_flush(connection);
  return taken;
}

}  // namespace

namespace detail {

void bindHotKey(const HotKeyBinding& binding) { bindings().push_back(binding); }

void unbindHotKey(const void* owner) {
  std::erase_if(bindings(), [owner](const HotKeyBinding& binding) { return binding.owner == owner; });
}

std::optional<HotKeyBinding> hotKeyForPress(std::uint8_t keyCode, std::uint16_t state) {
  constexpr std::uint16_t kKeyModifiers = 0xff;  // Shift, Lock, Control, Mod1 to Mod5
  auto modifiers = static_cast<std::uint16_t>(state & kKeyModifiers & ~kLockModifiers);
  for (const auto& binding : bindings()) {
    if (binding.keyCode == keyCode && binding.modifiers == modifiers) return binding;
  }
  return std::nullopt;
}

}  // namespace detail

std::shared_ptr<HotKey> HotKey::create() {
  if (!detail::toolkitConnection()) return nullptr;
  return std::shared_ptr<HotKey>(new HotKey());
}

HotKey::~HotKey() { release(); }

void HotKey::release() {
  if (!registered_) return;
  registered_ = false;
  detail::unbindHotKey(this);
  if (xcb_connection_t* connection = detail::toolkitConnection()) ungrab(connection, keyCode_, x11Modifiers_);
}

void HotKey::AddKey(std::int32_t keyCode, std::int32_t modifierMask, std::int32_t signature, std::int32_t id) {
  release();
  xcb_connection_t* connection = detail::toolkitConnection();
  if (!connection) {
    lastError_ = -1;
    return;
  }
  // Outside the keyboard's range; 0 would even grab every key (AnyKey).
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (keyCode < setup->min_keycode || keyCode > setup->max_keycode) {
    lastError_ = XCB_VALUE;
    return;
  }
  auto code = static_cast<std::uint8_t>(keyCode);
  std::uint16_t modifiers = x11ModifiersFor(modifierMask);
  // Checked requests: a refusal (BadAccess when another client holds the combination) comes back
  // here instead of going to the toolkit's event queue.
  std::vector<xcb_void_cookie_t> grabs;
  for (std::uint16_t locks : detail::kLockVariants) {
    grabs.push_back(xcb_grab_key_checked(connection, 0, rootWindow(), static_cast<std::uint16_t>(modifiers | locks),
                                         code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  }
  std::int32_t error = 0;
  for (auto grab : grabs) {
    if (xcb_generic_error_t* refusal = xcb_request_check(connection, grab)) {
      if (error == 0) error = refusal->error_code;
      std::free(refusal);
    }
  }
  // Granted, but never to be pressed: refused all the same, so that the user is told.
  if (error == 0 && modifierKeyTaken(connection, modifiers)) error = XCB_ACCESS;
  lastError_ = error;
  if (error != 0) {
    // All or nothing: a refused hot key must not act in the lock states that were granted.
    ungrab(connection, code, modifiers);
    return;
  }
  registered_ = true;
  keyCode_ = code;
  x11Modifiers_ = modifiers;
  detail::bindHotKey({this, code, modifiers, signature, id});
}

}  // namespace fw
