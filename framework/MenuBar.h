#pragma once
// The application's menu bar (not built yet).

namespace fw {
class MenuBar {
public:
  virtual ~MenuBar() = default;
};
}  // namespace fw
