// The settings window on screens of 96, 120, 144 and 192 dots per inch (Xft.dpi, set in the X
// server's resources before the program starts): everything in it grows by the same ratio as the
// menu bar's text, every text fits its place, and nothing overlaps or sits on a group box's frame.
#include "framework/testing/Layout.h"
#include "tests/support/Process.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace fw::testing {
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << b.left << "," << b.top << " " << b.width << "x" << b.height;
}
}  // namespace fw::testing

namespace {

using namespace std::chrono_literals;

using fw::testing::Box;

struct Control {
  std::string name, parent;
  Box box, inside, text, indicator;
  int pixels = 0;
};

struct Layout {
  std::vector<Control> controls;
  int menuBarPixels = 0, width = 0, height = 0;
};

Layout parse(const std::string& output) {
  Layout layout;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, label;
    words >> first;
    if (first == "menubar") {
      words >> layout.menuBarPixels;
    } else if (first == "window") {
      words >> layout.width >> layout.height;
    } else if (!first.empty()) {
      Control c;
      c.name = first;
      words >> c.parent;
      for (Box* b : {&c.box, &c.inside, &c.text, &c.indicator})
        words >> label >> b->left >> b->top >> b->width >> b->height;
      words >> label >> c.pixels;
      layout.controls.push_back(c);
    }
  }
  return layout;
}

class HighDpi : public ::testing::TestWithParam<int> {};

TEST_P(HighDpi, TheSettingsWindowScalesAsAWholeWithNothingClippedOrOverlapping) {
  const int dpi = GetParam();
  const double scale = dpi / 96.0;
  auto scaled = [scale](int design) { return static_cast<int>(std::lround(design * scale)); };
  testsupport::XServer x;
  testsupport::TempDir files;
  testsupport::writeFile(files.file("resources"), "Xft.dpi: " + std::to_string(dpi) + "\n");
  ASSERT_EQ(x.x({"xrdb", "-merge", files.file("resources")}).status, 0);
  auto result = testsupport::run({WINDOW_LAYOUT_EXECUTABLE}, {{"DISPLAY", x.display()}}, 60s);
  ASSERT_EQ(result.status, 0);
  Layout layout = parse(result.output);
  ASSERT_EQ(layout.controls.size(), 19u) << result.output;

  EXPECT_EQ(layout.width, scaled(420));
  EXPECT_EQ(layout.height, scaled(490));
  // The toolkit's own text (9 points: 12 pixels at 96 dots per inch) and the window's grow alike.
  EXPECT_NEAR(layout.menuBarPixels, scaled(12), 1);
  for (const Control& c : layout.controls) {
    SCOPED_TRACE(c.name);
    if (c.pixels > 0) EXPECT_NEAR(c.pixels, scaled(c.name == "HintLabel" ? 10 : 12), 1);
    if (!c.text.empty()) EXPECT_TRUE(c.box.contains(c.text)) << "text " << c.text << " out of " << c.box;
    if (!c.indicator.empty())
      EXPECT_TRUE(c.box.contains(c.indicator)) << "indicator " << c.indicator << " out of " << c.box;
    for (const Control& other : layout.controls) {
      if (other.name == c.parent && other.inside.width != other.box.width)
        EXPECT_TRUE(other.inside.contains(c.box))
            << c.box << " not inside the frame of " << other.name << ": " << other.inside;
      if (&other != &c && other.parent == c.parent)
        EXPECT_FALSE(other.box.overlaps(c.box)) << "overlaps " << other.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, HighDpi, ::testing::Values(96, 120, 144, 192),
                         [](const auto& info) { return std::to_string(info.param) + "Dpi"; });

}  // namespace
