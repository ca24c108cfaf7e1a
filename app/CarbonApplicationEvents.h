#pragma once
// The hot-key listener: turns presses of the two global hot keys into the start and stop commands.

#include "framework/HotKeyListener.h"

#include <cstdint>

class CarbonApplicationEvents : public fw::HotKeyListener {
 public:
  // `id` 0 starts a recording, 1 stops it, each after bringing the application to the front; other
  // identifiers do nothing. `signature` is not looked at.
  void Event_HotKeyPressed(std::int32_t signature, std::int32_t id) override;
};
