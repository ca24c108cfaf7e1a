#include "framework/KeyCodes.h"

#include "framework/x11/X11Display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <utility>

namespace fw {
namespace {

constexpr std::uint32_t kNoSymbol = 0;

// The control characters that stand for a key, with that key's X11 key symbol.
constexpr std::pair<std::int32_t, std::uint32_t> kControlKeys[] = {
    {8, 0xff08},    // BackSpace
    {9, 0xff09},    // Tab
    {10, 0xff0a},   // Linefeed
    {13, 0xff0d},   // Return
    {27, 0xff1b},   // Escape
    {127, 0xffff},  // Delete
};

// The X11 key symbol that stands for an ISO Latin-1 character, or kNoSymbol.
std::uint32_t keySymbolFor(std::int32_t character) {
  for (auto [control, symbol] : kControlKeys) {
    if (character == control) return symbol;
  }
  // The printable Latin-1 characters are their own key symbols.
  if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
    return static_cast<std::uint32_t>(character);
  return kNoSymbol;
}

}  // namespace

std::shared_ptr<KeyCodes> KeyCodes::create() {
  xcb_connection_t* connection = detail::toolkitConnection();
  if (!connection) return nullptr;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  int count = setup->max_keycode - setup->min_keycode + 1;
  // Asked afresh: the toolkit's own copy may predate the latest change of layout.
  auto* reply = xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
  if (!reply) return nullptr;
  const xcb_keysym_t* first = xcb_get_keyboard_mapping_keysyms(reply);
  std::vector<std::uint32_t> symbols(first, first + xcb_get_keyboard_mapping_keysyms_length(reply));
  std::int32_t perKey = reply->keysyms_per_keycode;
  std::free(reply);
  return std::shared_ptr<KeyCodes>(new KeyCodes(setup->min_keycode, perKey, std::move(symbols)));
}

KeyCodes::KeyCodes(std::int32_t firstKeyCode, std::int32_t symbolsPerKey, std::vector<std::uint32_t> symbols)
    : firstKeyCode_(firstKeyCode), symbolsPerKey_(symbolsPerKey), symbols_(std::move(symbols)) {}

std::int32_t KeyCodes::AsciiToKeyCode(std::int32_t ascii) const {
  if (ascii > 255) return 0;
  std::uint32_t wanted = keySymbolFor(ascii);
  if (wanted == kNoSymbol || symbolsPerKey_ <= 0) return -1;
  // Column by column, so that a key typing the character unshifted wins over one typing it shifted
  // or in another group.
  std::size_t keys = symbols_.size() / static_cast<std::size_t>(symbolsPerKey_);
  for (std::int32_t column = 0; column < symbolsPerKey_; ++column) {
    for (std::size_t key = 0; key < keys; ++key) {
      if (symbols_[key * static_cast<std::size_t>(symbolsPerKey_) + static_cast<std::size_t>(column)] == wanted)
        return firstKeyCode_ + static_cast<std::int32_t>(key);
    }
  }
  return -1;
}

}  // namespace fw
