// The real program's About window, opened from the status menu while another program's window has
// the focus, on a bare X server and under a window manager with a compositor: it fades in to its
// full opacity above that window, where the user sees it, and a click fades it out and closes it.
#include "tests/support/Recorder.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/WindowInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::Desktop;
using testsupport::waitUntil;

class AboutWindowProgram : public ::testing::TestWithParam<Desktop> {};

INSTANTIATE_TEST_SUITE_P(Desktops, AboutWindowProgram, ::testing::Values(Desktop::Bare, Desktop::OpenboxPicom),
                         [](const auto& info) { return testsupport::desktopName(info.param); });

TEST_P(AboutWindowProgram, FadesInAboveTheFocusedWindowAndAClickFadesItOut) {
  testsupport::RecorderSession session({{"CHECKFORUPDATE", "False"}}, true, GetParam());
  auto& x = session.x();
  // The scene covers the middle of the screen, where the About window opens; its lower left
  // quadrant is blue.
  session.showScene(300, 200, 700, 400);
  session.start();
  ASSERT_TRUE(session.trayIcon()) << "the status item did not dock";
  // The scene has the focus, as the window the user works in.
  x.xdotool({"mousemove", "--sync", "650", "250", "click", "1"});
  ASSERT_TRUE(session.chooseStatusMenuEntry(1)) << "the status menu did not open";

  std::string about;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (auto& id : session.visibleWindows()) {
          auto place = testsupport::windowPlace(x, id);
          if (place && place->width == 300 && place->height == 100) about = id;
        }
        return !about.empty();
      },
      30s))
      << "no About window";
  // The fade-in ends at transparency 5: 250/255 of full opacity, on the scale 0 to 0xFFFFFFFF.
  const unsigned long faded = 0xFFFFFFFFul / 255 * 250;
  std::optional<unsigned long> opacity;
  EXPECT_TRUE(waitUntil(
      [&] { return (opacity = testsupport::cardinalProperty(x, about, "_NET_WM_WINDOW_OPACITY")) == faded; }, 30s))
      << "the fade-in stopped at " << opacity.value_or(0);
  const std::string scene = x.windowsNamed("^test scene$").front();
  EXPECT_TRUE(testsupport::stackedAbove(x, about, scene)) << "behind the focused window";
  auto place = testsupport::windowPlace(x, about);
  ASSERT_TRUE(place);
  const testsupport::Rgb blue{0, 0, 255};
  EXPECT_TRUE(
      waitUntil([&] { return !testsupport::screenPixel(x, place->left + 5, place->top + 50).near(blue, 40); }, 30s))
      << "the screen shows the scene where the About window stands";

  // A click beside the labels during the wait: the fade-out runs and the window closes.
  x.xdotool({"mousemove", "--sync", std::to_string(place->left + 5), std::to_string(place->top + 50), "click", "1"});
  EXPECT_TRUE(waitUntil(
      [&] {
        auto now = testsupport::windowPlace(x, about);
        return !now || !now->viewable;
      },
      30s))
      << "the About window stayed";
  EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
