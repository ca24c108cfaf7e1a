#pragma once
// The status item in the desktop's system tray (not built yet).

namespace fw {
class StatusItem {
public:
  virtual ~StatusItem() = default;
};
}  // namespace fw
