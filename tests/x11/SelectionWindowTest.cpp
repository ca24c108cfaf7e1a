// Region selection on a real X server: the handlers' arithmetic, the read-out's texts and places, the
// overlay's look (no window manager, no compositor), and the read-out and a selection made with the
// real pointer, also under a window manager with a compositor.
#include "framework/Dispatch.h"
#include "framework/Graphics.h"
#include "framework/Rectangle.h"
#include "framework/Window.h"
#include "recording/RegionWindow.h"
#include "recording/SelectionWindow.h"
#include "tests/support/AppFixture.h"
#include "tests/support/CompositorStandIn.h"
#include "tests/support/Desktop.h"
#include "tests/support/EventWait.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/WindowInfo.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using testsupport::Rgb;
using testsupport::waitProcessingEvents;
using testsupport::waitUntil;
using testsupport::xserver;

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Point& p) { return out << p.x << "," << p.y; }

struct Region {
  int left, top, width, height;
  bool operator==(const Region&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Region& r) {
  return out << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

bool openWindow(const std::string& className) { return fw::_GetImplicitWindow(className + "." + className) != nullptr; }

class Selection : public testsupport::AppFixture {
 protected:
  void TearDown() override {
    for (const char* name : {"SelectionWindow.SelectionWindow", "RegionWindow.RegionWindow"}) {
      if (auto open = fw::_GetImplicitWindow(name)) open->Close();
    }
    testsupport::AppFixture::TearDown();
  }

  Region region() const {
    return {application->selectionLeft_, application->selectionTop_, application->selectionWidth_,
            application->selectionHeight_};
  }
};

TEST_F(Selection, ReleaseStoresTheDraggedRegionOrTheDefaultOneAroundTheReleasePoint) {
  struct Case {
    const char* what;
    Point press;
    std::vector<Point> drags;
    Point release;
    Region expected;
  };
  const std::vector<Case> cases = {
      {"no drag", {640, 400}, {}, {640, 400}, {480, 280, 320, 240}},
      {"no drag near the top left: negative corner kept", {100, 50}, {}, {100, 50}, {-60, -70, 320, 240}},
      {"no drag near the bottom right: reaches past the edge", {1270, 790}, {}, {1270, 790}, {1110, 670, 320, 240}},
      {"drag down and right", {100, 50}, {{250, 150}, {400, 250}}, {400, 250}, {100, 50, 300, 200}},
      {"one pixel right and down", {100, 50}, {{101, 51}}, {101, 51}, {100, 50, 1, 1}},
      {"level with the press: default around the release", {100, 50}, {{400, 50}}, {400, 50}, {240, -70, 320, 240}},
      {"above the press", {100, 50}, {{400, 20}}, {400, 20}, {240, -100, 320, 240}},
      {"left of the press", {100, 50}, {{60, 250}}, {60, 250}, {-100, 130, 320, 240}},
      {"out and back past the press", {100, 50}, {{400, 250}, {50, 250}}, {50, 250}, {-110, 130, 320, 240}},
      {"back past the press and out again",
       {100, 50},
       {{400, 250}, {50, 250}, {300, 150}},
       {300, 150},
       {100, 50, 200, 100}},
      {"beyond the screen's edges", {100, 50}, {{1500, 1000}}, {1500, 1000}, {100, 50, 1400, 950}},
  };
  for (const auto& c : cases) {
    auto window = SelectionWindow();
    EXPECT_TRUE(window->Event_MouseDown(c.press.x, c.press.y)) << c.what;
    for (auto drag : c.drags) window->Event_MouseDrag(drag.x, drag.y);
    window->Event_MouseUp(c.release.x, c.release.y);
    EXPECT_EQ(region(), c.expected) << c.what;
    EXPECT_FALSE(openWindow("SelectionWindow")) << c.what;
    EXPECT_FALSE(openWindow("RegionWindow")) << c.what;
    EXPECT_FALSE(window->Visible()) << c.what;
  }
}

TEST_F(Selection, RectangleAndReadOutFollowTheDragFromThePressPoint) {
  auto window = SelectionWindow();
  auto rectangle = window->SelectionRectangle();
  EXPECT_FALSE(rectangle->Visible()) << "hidden before the press";
  ASSERT_TRUE(window->Event_MouseDown(100, 50));
  EXPECT_TRUE(rectangle->Visible());
  EXPECT_EQ((Region{rectangle->Left(), rectangle->Top(), rectangle->Width(), rectangle->Height()}),
            (Region{100, 50, 0, 0}));
  struct Step {
    Point drag;
    Region rectangle;
    std::string readOut;
  };
  const std::vector<Step> steps = {
      {{400, 250}, {100, 50, 300, 200}, "X: 100 + 300 = 400 Y: 50 + 200 = 250"},
      {{50, 250}, {100, 50, 0, 0}, "X: 100 + 0 = 100 Y: 50 + 0 = 50"},
      {{400, 40}, {100, 50, 0, 0}, "X: 100 + 0 = 100 Y: 50 + 0 = 50"},
      {{101, 51}, {100, 50, 1, 1}, "X: 100 + 1 = 101 Y: 50 + 1 = 51"},
      {{1500, 1000}, {100, 50, 1400, 950}, "X: 100 + 1400 = 1500 Y: 50 + 950 = 1000"},
  };
  for (const auto& s : steps) {
    window->Event_MouseDrag(s.drag.x, s.drag.y);
    EXPECT_EQ((Region{rectangle->Left(), rectangle->Top(), rectangle->Width(), rectangle->Height()}), s.rectangle)
        << "drag to " << s.drag.x << "," << s.drag.y;
    EXPECT_EQ(RegionWindow()->Title(), s.readOut);
    EXPECT_EQ(region(), (Region{100, 50, s.rectangle.width, s.rectangle.height}));
  }
}

TEST_F(Selection, PointerReadOutShowsThePosition) {
  const std::vector<std::pair<Point, std::string>> cases = {
      {{100, 200}, "X: 100 Y: 200"},
      {{0, 0}, "X: 0 Y: 0"},
      {{-3, -40}, "X: -3 Y: -40"},
      {{1279, 799}, "X: 1279 Y: 799"},
  };
  auto window = SelectionWindow();
  for (const auto& [point, text] : cases) {
    window->Event_MouseMove(point.x, point.y);
    EXPECT_EQ(RegionWindow()->Title(), text);
  }
}

TEST_F(Selection, ReadOutIsAsWideAsItsTextAndSitsBesideThePointer) {
  auto window = SelectionWindow();
  auto readOut = RegionWindow();
  // Vertically: above the pointer only when 25 pixels are free above it.
  const std::vector<std::pair<int, int>> tops = {{25, 50}, {26, 16}, {0, 25}, {-7, 18}, {400, 390}};
  for (auto [y, top] : tops) {
    window->Event_MouseMove(300, y);
    EXPECT_EQ(readOut->Top(), top) << "y " << y;
    EXPECT_EQ(readOut->Left(), 310) << "y " << y;
    EXPECT_EQ(readOut->Width(), static_cast<int>(readOut->graphics().StringWidth(readOut->Title())) + 10);
  }
  // Horizontally: right of the pointer only while it ends short of the screen's right edge.
  window->Event_MouseMove(1000, 300);
  const int width = readOut->Width();
  const int level = xserver().width() - 10 - width;  // here the read-out would end exactly at the edge
  const std::vector<std::pair<int, int>> lefts = {
      {level - 1, level + 9}, {level, level - 10 - width}, {1279, 1269 - width}};
  for (auto [x, left] : lefts) {
    window->Event_MouseMove(x, 300);
    ASSERT_EQ(readOut->Width(), width) << "the digits of " << x << " changed the text's width";
    EXPECT_EQ(readOut->Left(), left) << "x " << x;
  }
  // During a drag the pointer, not the region's corner, places it.
  window->Event_MouseDown(100, 50);
  window->Event_MouseDrag(400, 250);
  EXPECT_EQ(readOut->Left(), 410);
  EXPECT_EQ(readOut->Top(), 240);
  EXPECT_EQ(readOut->Title(), "X: 100 + 300 = 400 Y: 50 + 200 = 250");
}

TEST_F(Selection, EnteringShowsTheReadOutAndLeavingKeepsItWhereItWas) {
  auto window = SelectionWindow();
  EXPECT_EQ(window->Transparency(), 127);
  window->Event_MouseMove(200, 300);
  EXPECT_FALSE(RegionWindow()->Visible()) << "moves alone do not show it";
  window->Event_MouseEnter();
  EXPECT_TRUE(RegionWindow()->Visible());
  window->Event_MouseExit();
  EXPECT_TRUE(RegionWindow()->Visible());
  EXPECT_EQ(RegionWindow()->Left(), 210);
  EXPECT_EQ(RegionWindow()->Top(), 290);
}

TEST_F(Selection, OverlayDarkensTheScreenBeneathAndLightensTheRegionWithoutACompositor) {
  auto& x = xserver();
  x.paintRoot("#3366cc");
  ASSERT_TRUE(waitUntil([&] { return testsupport::screenPixel(x, 640, 400).near({0x33, 0x66, 0xcc}, 0); }));
  auto window = SelectionWindow();
  window->Show();
  // 127 of 255 transparent: 128/255 of the face over 127/255 of the screen.
  const Rgb outside{0x33 * 127 / 255, 0x66 * 127 / 255, 0xcc * 127 / 255};
  EXPECT_TRUE(waitProcessingEvents([&] { return testsupport::screenPixel(x, 640, 400).near(outside); }))
      << "not the darkened screen: " << testsupport::screenPixel(x, 640, 400);
  EXPECT_EQ(window->Left(), 0);
  EXPECT_EQ(window->Top(), 0);
  EXPECT_EQ(window->Width(), 1280);
  EXPECT_EQ(window->Height(), 800);

  window->Event_MouseDown(200, 150);
  window->Event_MouseDrag(500, 400);
  const Rgb inside{128 + 0x33 * 127 / 255, 128 + 0x66 * 127 / 255, 128 + 0xcc * 127 / 255};
  EXPECT_TRUE(waitProcessingEvents([&] { return testsupport::screenPixel(x, 300, 300).near(inside); }))
      << "the region is not the lightened screen: " << testsupport::screenPixel(x, 300, 300);
  EXPECT_TRUE(testsupport::screenPixel(x, 100, 100).near(outside));
}

// Where a compositor runs, it blends the window by its opacity property; the window must then paint
// no picture of the screen of its own. A second client announcing itself as the compositor stands in
// for one (Xvfb itself composites nothing, so the face shows plain).
TEST_F(Selection, WithACompositorTheOverlayLeavesTheBlendingToIt) {
  auto& x = xserver();
  testsupport::CompositorStandIn compositor(x);
  x.paintRoot("#3366cc");
  auto window = SelectionWindow();
  window->Show();
  EXPECT_TRUE(waitProcessingEvents([&] {
    return testsupport::screenPixel(x, 640, 400).near({0, 0, 0}, 0);
  })) << testsupport::screenPixel(x, 640, 400);
  auto ids = x.xdotool({"search", "--onlyvisible", "--pid", std::to_string(::getpid())});
  auto opacity = x.x({"xprop", "-id", ids.output.substr(0, ids.output.find('\n')), "_NET_WM_WINDOW_OPACITY"});
  // 128/255 of full opacity, on the scale 0 to 0xFFFFFFFF.
  EXPECT_NE(opacity.output.find(std::to_string(static_cast<unsigned long>(128.0 / 255 * 0xFFFFFFFFu))),
            std::string::npos)
      << opacity.output;
}

// The read-out and the real pointer on a bare X server and under a window manager with a
// compositor: the read-out shows wherever the program places it and never takes the pointer.
// A window manager and a compositor at work on a loaded machine can take their time.
constexpr std::chrono::seconds kGenerous{30};

class SelectionOnDesktop : public Selection, public ::testing::WithParamInterface<testsupport::Desktop> {
 protected:
  void SetUp() override {
    desktop = std::make_unique<testsupport::DesktopServices>(xserver(), GetParam());
    Selection::SetUp();
  }
  void TearDown() override {
    Selection::TearDown();
    desktop.reset();
  }

  // The program's windows on the screen, found by their titles.
  static std::vector<std::string> shownNamed(const std::string& pattern) {
    auto ids =
        xserver().xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(::getpid()), "--name", pattern});
    std::vector<std::string> found;
    std::istringstream lines(ids.output);
    for (std::string id; std::getline(lines, id);)
      if (!id.empty()) found.push_back(id);
    return found;
  }
  // The overlay's window, when it is on the screen.
  static std::optional<std::string> overlay() {
    for (auto& id : shownNamed(".*")) {
      auto place = testsupport::windowPlace(xserver(), id);
      if (place && place->width == xserver().width() && place->height == xserver().height()) return id;
    }
    return std::nullopt;
  }
  static bool overlayShown() { return overlay().has_value(); }
  // Whether the read-out shows `title` above the overlay with its top-left corner at (left, top).
  static bool readOutShows(const std::string& title, int left, int top) {
    auto below = overlay();
    for (auto& id : shownNamed("^" + title + "$")) {
      auto place = testsupport::windowPlace(xserver(), id);
      if (below && place && place->left == left && place->top == top &&
          testsupport::stackedAbove(xserver(), id, *below))
        return true;
    }
    return false;
  }

  // Shows the overlay modally, as App::startRecording does, while `user` acts on it from another
  // thread with real input. Should the overlay miss the user's release, a click far from everything
  // ends the selection, so that the test goes on to report what went wrong.
  static void selectWhile(const std::function<void()>& user) {
    std::atomic<bool> ended{false};
    std::thread acting([&] {
      user();
      if (!waitUntil([&] { return ended.load(); }, kGenerous))
        xserver().xdotool({"mousemove", "900", "700", "click", "1"});
    });
    SelectionWindow()->ShowModal();
    ended = true;
    acting.join();
  }

  std::unique_ptr<testsupport::DesktopServices> desktop;
};

INSTANTIATE_TEST_SUITE_P(Desktops, SelectionOnDesktop,
                         ::testing::Values(testsupport::Desktop::Bare, testsupport::Desktop::OpenboxPicom),
                         [](const auto& info) { return testsupport::desktopName(info.param); });

TEST_P(SelectionOnDesktop, ReadOutDrawsItsOwnTitleExactlyWhereTheProgramPlacesIt) {
  auto& x = xserver();
  x.paintRoot("#3366cc");
  auto window = SelectionWindow();
  window->Event_MouseMove(400, 300);
  window->Event_MouseEnter();
  auto readOut = RegionWindow();
  const int left = readOut->Left(), top = readOut->Top(), width = readOut->Width();
  ASSERT_EQ((Point{left, top}), (Point{410, 290}));
  ASSERT_EQ(readOut->Height(), 0);
  std::vector<std::string> shown;
  ASSERT_TRUE(
      testsupport::waitProcessingEvents([&] { return !(shown = shownNamed("^X: 400 Y: 300$")).empty(); }, kGenerous))
      << "the read-out is not on the screen";
  auto place = testsupport::windowPlace(x, shown.front());
  ASSERT_TRUE(place);
  EXPECT_EQ((Point{place->left, place->top}), (Point{left, top}));
  EXPECT_EQ(place->width, width);
  EXPECT_GT(place->height, 0);
  // A light strip across the read-out's width with dark text in it.
  auto strip = [&] { return testsupport::screenArea(x, left, top, width, 12); };
  auto drawn = [&] {
    auto pixels = strip();
    int light = 0, dark = 0;
    for (auto& p : pixels) {
      int level = (p.red + p.green + p.blue) / 3;
      light += level > 180;
      dark += level < 90 && p.blue < 120;
    }
    return !pixels.empty() && light > static_cast<int>(pixels.size()) / 2 && dark > 5;
  };
  EXPECT_TRUE(testsupport::waitProcessingEvents(drawn, kGenerous));
}

// The real pointer drives the overlay through the modal wait, as App::startRecording shows it. A
// quick move puts the pointer where the read-out stood: the overlay still gets the move, and the
// press there.
TEST_P(SelectionOnDesktop, RealPointerDragSelectsTheRegionAndClosesBothWindows) {
  auto& x = xserver();
  std::atomic<bool> shown{false}, pointerReadOut{false}, jumpReadOut{false}, dragReadOut{false};
  selectWhile([&] {
    shown = waitUntil(overlayShown, kGenerous);
    // No key ends the selection.
    x.xdotool({"key", "Escape"});
    x.xdotool({"mousemove", "300", "250"});
    x.xdotool({"mousemove", "200", "150"});
    pointerReadOut = waitUntil([&] { return readOutShows("X: 200 Y: 150", 210, 140); }, kGenerous);
    // Into the read-out's place: right of the pointer, level with it.
    x.xdotool({"mousemove", "250", "150"});
    jumpReadOut = waitUntil([&] { return readOutShows("X: 250 Y: 150", 260, 140); }, kGenerous);
    x.xdotool({"mousedown", "1"});
    x.xdotool({"mousemove", "350", "300"});
    x.xdotool({"mousemove", "500", "400"});
    dragReadOut =
        waitUntil([&] { return readOutShows("X: 250 \\+ 250 = 500 Y: 150 \\+ 250 = 400", 510, 390); }, kGenerous);
    x.xdotool({"mouseup", "1"});
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(pointerReadOut) << "the read-out did not show the pointer position";
  EXPECT_TRUE(jumpReadOut) << "the overlay missed the move onto the read-out's place";
  EXPECT_TRUE(dragReadOut) << "the read-out did not show the dragged region";
  EXPECT_EQ(region(), (Region{250, 150, 250, 250}));
  EXPECT_FALSE(openWindow("SelectionWindow"));
  EXPECT_FALSE(openWindow("RegionWindow"));
  EXPECT_TRUE(
      testsupport::waitProcessingEvents([&] { return !overlayShown() && x.windowsNamed("^X: ").empty(); }, kGenerous));
}

// The read-out shows, still blank, as soon as the pointer enters the overlay: a press at once,
// where it stands before any move, belongs to the overlay all the same.
TEST_P(SelectionOnDesktop, APressBeforeAnyMoveEndsTheSelection) {
  auto& x = xserver();
  x.xdotool({"mousemove", "--sync", "20", "8"});
  std::atomic<bool> shown{false}, readOutShown{false};
  selectWhile([&] {
    shown = waitUntil(overlayShown, kGenerous);
    readOutShown = waitUntil(
        [&] {
          for (auto& id : shownNamed(".*")) {
            auto place = testsupport::windowPlace(x, id);
            if (place && place->width < x.width()) return true;
          }
          return false;
        },
        kGenerous);
    x.xdotool({"click", "1"});
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(readOutShown) << "the read-out did not show on entering the overlay";
  EXPECT_EQ(region(), (Region{20 - 160, 8 - 120, 320, 240})) << "the press did not reach the overlay";
}

}  // namespace
