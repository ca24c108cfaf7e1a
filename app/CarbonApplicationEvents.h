#pragma once

// The hot-key listener (not built yet).
class CarbonApplicationEvents {
public:
  virtual ~CarbonApplicationEvents() = default;
};
