#include "recording/RetimingPass.h"

#include "framework/Dispatch.h"
#include "framework/Text.h"

std::int32_t RetimingPass::frameCount(const std::vector<std::int32_t>& ticks, std::int32_t rate) {
  std::int32_t elapsed = ticks.back() - ticks.front();
  return fw::ToInt32(static_cast<double>(elapsed) / 60.0 * static_cast<double>(rate));
}

std::size_t RetimingPass::captureFor(std::int32_t j) {
  // Strictly earlier: a capture that falls exactly on a grid time shows from the next frame on.
  double frameTime = static_cast<double>(j) / static_cast<double>(rate_);
  while (i_ + 1 < ticks_.size() && static_cast<double>(ticks_[i_ + 1] - ticks_[0]) / 60.0 < frameTime) {
    ++i_;
    fw::RuntimeBackgroundTask();
  }
  return i_;
}
