#pragma once
// Receives the presses of this program's hot keys (framework/HotKey.h).

#include <cstdint>

namespace fw {

class HotKeyListener {
 public:
  HotKeyListener() = default;
  virtual ~HotKeyListener();
  HotKeyListener(const HotKeyListener&) = delete;
  HotKeyListener& operator=(const HotKeyListener&) = delete;

  // From now on until the listener goes, each press of a registered hot key raises
  // Event_HotKeyPressed on the main thread, between other events (also inside a modal window's
  // wait).
  void Listen();

  // `signature` and `id` as the pressed hot key was registered with.
  virtual void Event_HotKeyPressed(std::int32_t signature, std::int32_t id);
};

}  // namespace fw
