#pragma once
// Places the captured frames of a recording on the movie's regular time grid. Capture times are
// ticks (sixtieths of a second) counted from the first capture; output frame j stands for the
// time j / rate seconds and shows the latest capture strictly earlier than that, or capture 0.

#include <cstddef>
#include <cstdint>
#include <vector>

class RetimingPass {
 public:
  // The last output frame's index: ((last tick - first tick) / 60.0) * rate, the fraction
  // dropped; the grid has frameCount + 1 frames (none when negative). `ticks` must not be empty.
  static std::int32_t frameCount(const std::vector<std::int32_t>& ticks, std::int32_t rate);

  // Reads `ticks` in place: it must outlive the pass and stay unchanged.
  RetimingPass(const std::vector<std::int32_t>& ticks, std::int32_t rate) : ticks_(ticks), rate_(rate) {}

  // The index of the capture that output frame j shows. Called for j = 0, 1, 2 ... in order: the
  // capture index only moves forward. Gives the framework a chance to run other work for every
  // capture passed over.
  std::size_t captureFor(std::int32_t j);

 private:
  const std::vector<std::int32_t>& ticks_;
  std::int32_t rate_;
  std::size_t i_ = 0;
};
