#pragma once
// A screen whose every pixel the test knows: the root window in one colour and the test scene's
// four colour quadrants at a fixed place; beyond the screen's edges, nothing (captured as black).
// Also the pointer, moved with xdotool.

#include "framework/Picture.h"
#include "framework/ScreenshotRect.h"
#include "framework/System.h"
#include "tests/support/Process.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testsupport {

class KnownScreen {
 public:
  static constexpr std::uint32_t kRoot = 0xFF3366CC;
  static constexpr std::uint32_t kBlank = 0xFF000000;
  // The scene's place and its quadrants' colours: top left, top right, bottom left, bottom right.
  static constexpr int kLeft = 200, kTop = 100, kWidth = 400, kHeight = 300;
  static constexpr std::uint32_t kQuadrants[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

  KnownScreen()
      : scene_({TEST_SCENE_EXECUTABLE, std::to_string(kLeft), std::to_string(kTop), std::to_string(kWidth),
                std::to_string(kHeight)},
               {{"DISPLAY", xserver().display()}}) {
    xserver().paintRoot("#3366cc");
    bool shown = waitUntil([] {
      auto corner = fw::ScreenshotRect(kLeft - 1, kTop - 1, kWidth + 2, kHeight + 2);
      return corner && corner->pixel(0, 0) == kRoot && corner->pixel(1, 1) == kQuadrants[0] &&
             corner->pixel(kWidth, kHeight) == kQuadrants[3];
    });
    if (!shown) throw std::runtime_error("the test scene did not show");
  }

  // The colour of the screen at (x, y), global screen pixels.
  static std::uint32_t colourAt(int x, int y) {
    if (x < 0 || y < 0 || x >= xserver().width() || y >= xserver().height()) return kBlank;
    if (x < kLeft || y < kTop || x >= kLeft + kWidth || y >= kTop + kHeight) return kRoot;
    return kQuadrants[(x >= kLeft + kWidth / 2 ? 1 : 0) + (y >= kTop + kHeight / 2 ? 2 : 0)];
  }

  static void movePointer(int x, int y) {
    xserver().xdotool({"mousemove", std::to_string(x), std::to_string(y)});
    if (!waitUntil([&] { return fw::MouseX() == x && fw::MouseY() == y; }))
      throw std::runtime_error("the pointer did not move");
  }

 private:
  Process scene_;
};

// `over` drawn over the opaque colour `under` (0xAARRGGBB, not premultiplied).
inline std::uint32_t composite(std::uint32_t over, std::uint32_t under) {
  const std::uint32_t alpha = over >> 24;
  std::uint32_t result = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
    result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return result;
}

// Checks every pixel of a frame captured at (left, top) of the known screen, with `pointer` drawn
// at `drawnAt` (frame pixels) when given. Where the pointer is partly transparent the blend may
// differ by rounding; elsewhere pixels must be exact.
inline ::testing::AssertionResult showsKnownScreen(const fw::Picture& frame, int left, int top,
                                                   const fw::Picture* pointer = nullptr,
                                                   std::optional<std::pair<int, int>> drawnAt = std::nullopt) {
  int mismatches = 0;
  std::ostringstream first;
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      std::uint32_t expected = KnownScreen::colourAt(left + x, top + y);
      int tolerance = 0;
      if (pointer && drawnAt) {
        const int px = x - drawnAt->first, py = y - drawnAt->second;
        if (px >= 0 && py >= 0 && px < pointer->Width() && py < pointer->Height()) {
          const std::uint32_t over = pointer->pixel(px, py);
          expected = composite(over, expected);
          tolerance = (over >> 24) == 0 || (over >> 24) == 255 ? 0 : 2;
        }
      }
      const std::uint32_t actual = frame.pixel(x, y);
      bool same = true;
      for (int shift = 0; shift < 32; shift += 8)
        same = same && std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) <= tolerance;
      if (!same && mismatches++ == 0)
        first << "first at (" << x << ", " << y << "): " << std::hex << actual << " instead of " << expected;
    }
  }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " pixels differ; " << first.str();
}

}  // namespace testsupport
