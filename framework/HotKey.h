#pragma once
// System-wide hot keys (not built yet).

namespace fw {
class HotKey {
public:
  virtual ~HotKey() = default;
};
}  // namespace fw
