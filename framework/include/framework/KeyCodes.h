#pragma once
// The keyboard layout's key codes: which key types a given character.

#include <cstdint>
#include <memory>
#include <vector>

namespace fw {

// A copy of the keyboard layout's table as it was when the object was made; later changes of the
// layout are not seen by it.
class KeyCodes {
 public:
  // The table of the current keyboard layout; null when there is no keyboard to read (the toolkit
  // runs on no X11 display).
  static std::shared_ptr<KeyCodes> create();

  // The key code of the key that types the character `ascii` (ISO Latin-1; the control characters
  // 8 BackSpace, 9 Tab, 10 Linefeed, 13 Return, 27 Escape and 127 Delete stand for their keys):
  // -1 when no key of the layout types it, 0 for a character code above 255.
  std::int32_t AsciiToKeyCode(std::int32_t ascii) const;

 private:
  KeyCodes(std::int32_t firstKeyCode, std::int32_t symbolsPerKey, std::vector<std::uint32_t> symbols);

  std::int32_t firstKeyCode_;
  std::int32_t symbolsPerKey_;
  // symbolsPerKey_ key symbols for each key code from firstKeyCode_ on, by column.
  std::vector<std::uint32_t> symbols_;
};

}  // namespace fw
