/*
 * Checks that RetimingPass::frameCount turns capture ticks and a rate into a frame count, and that
 * captureFor(j) picks the capture shown at grid step j, for steps 0 to frameCount inclusive. In
 * the worked example, ticks {0, 6, 12, 30} at rate 10 give frameCount 5, and steps 0 to 5 show
 * captures 0, 0, 1, 2, 2, 2.
 */
#include "recording/RetimingPass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Which capture each output frame of the movie shows.
TEST(RetimingPass, EachGridStepShowsTheLatestCaptureStrictlyBeforeIt) {
  struct Case {
    std::string name;
    std::vector<std::int32_t> ticks;
    std::int32_t rate;
    std::int32_t frames;
    std::vector<std::size_t> captures;
  };
  const std::vector<Case> cases = {
      {"worked example", {0, 6, 12, 30}, 10, 5, {0, 0, 1, 2, 2, 2}},
      {"captures exactly on the grid", {0, 6, 12, 18, 24}, 10, 4, {0, 0, 1, 2, 3}},
      {"captures closer than the grid", {0, 3, 6, 9, 12}, 5, 1, {0, 3}},
      {"one capture", {500}, 10, 0, {0}},
      {"times count from the first capture", {100, 106, 112}, 10, 2, {0, 0, 1}},
      {"fraction of the frame count dropped", {0, 9}, 10, 1, {0, 0}},
      {"rate 0 shows the first capture alone", {0, 6, 12}, 0, 0, {0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RetimingPass::frameCount(c.ticks, c.rate), c.frames) << c.name;
    RetimingPass pass(c.ticks, c.rate);
    std::vector<std::size_t> shown;
    // The loop runs to frameCount inclusive, so a count of 0 still shows one step.
    for (std::int32_t j = 0; j <= RetimingPass::frameCount(c.ticks, c.rate); ++j) shown.push_back(pass.captureFor(j));
    EXPECT_EQ(shown, c.captures) << c.name;
  }
}

}  // namespace
