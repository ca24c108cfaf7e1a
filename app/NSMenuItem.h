#pragma once

// An entry of the status-bar menu (not built yet).
class NSMenuItem {
public:
  virtual ~NSMenuItem() = default;
};
