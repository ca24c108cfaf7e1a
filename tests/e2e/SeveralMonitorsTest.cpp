// The real program on a desktop of two monitors whose main one does not start at the X screen's
// corner: a second monitor lies left of it. Everything counts from the main monitor's top-left
// corner: the recorded region, the pointer, the read-out beside the pointer and the centred
// windows. xdotool and the window tree speak root window pixels: main-monitor pixel (x, y) is root
// pixel (800 + x, 150 + y).
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::RecorderSession;
using testsupport::waitUntil;

constexpr int kMainLeft = 800, kMainTop = 150, kMainWidth = 1280, kMainHeight = 800;

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

Geometry geometryOf(RecorderSession& session, const std::string& window) {
  static const std::regex position(R"(Position: (-?\d+),(-?\d+))"), size(R"(Geometry: (\d+)x(\d+))");
  std::string text = session.x().xdotool({"getwindowgeometry", window}).output;
  std::smatch p, s;
  Geometry g;
  if (std::regex_search(text, p, position) && std::regex_search(text, s, size))
    g = {std::stoi(p[1]), std::stoi(p[2]), std::stoi(s[1]), std::stoi(s[2])};
  return g;
}

// The program's one visible window that matches, once there is exactly one.
std::optional<Geometry> onlyWindow(RecorderSession& session, const std::function<bool(const Geometry&)>& matches) {
  std::optional<Geometry> found;
  waitUntil(
      [&] {
        int count = 0;
        for (const auto& id : session.visibleWindows()) {
          Geometry g = geometryOf(session, id);
          if (matches(g)) ++count, found = g;
        }
        return count == 1;
      },
      20s);
  return found;
}

// The pointer picture's pixels (RGBA, 0xAARRGGBB), as the program's resources hold it.
std::vector<std::uint32_t> pointerPicture(int& width) {
  auto r = testsupport::run({"ffmpeg", "-v", "error", "-i", RECORDER_RESOURCES_DIR "/CursorPicture.png", "-f",
                             "rawvideo", "-pix_fmt", "rgba", "-"});
  width = 16;
  std::vector<std::uint32_t> pixels(r.output.size() / 4);
  auto byte = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(r.output[i])); };
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = (byte(4 * i + 3) << 24) | (byte(4 * i) << 16) | (byte(4 * i + 1) << 8) | byte(4 * i + 2);
  return pixels;
}

TEST(SeveralMonitors, EverythingCountsFromTheMainMonitorsCorner) {
  RecorderSession session({{"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "0"}, {"MOUSE", "1"}}, true,
                          {.monitors = {{kMainLeft, kMainTop, kMainWidth, kMainHeight}, {0, 0, 800, 600}}});
  // The test scene at main-monitor pixels 100, 100: its quadrants meet at 420, 300.
  session.showScene(kMainLeft + 100, kMainTop + 100, 640, 400);
  session.start();
  ASSERT_TRUE(session.trayIcon()) << "the status item did not dock";

  // The overlay covers the main monitor.
  session.pressStartHotKey();
  auto overlay = onlyWindow(session, [](const Geometry& g) { return g.width > 1000; });
  ASSERT_TRUE(overlay) << "no overlay";
  EXPECT_EQ(overlay->x, kMainLeft);
  EXPECT_EQ(overlay->y, kMainTop);
  EXPECT_EQ(overlay->width, kMainWidth);
  EXPECT_EQ(overlay->height, kMainHeight);
  // With no compositor the overlay shows what lay beneath it, darkened: the scene's red quadrant.
  std::uint32_t under = session.screenPixel(kMainLeft + 150, kMainTop + 150);
  EXPECT_TRUE((under >> 16) > 0x40 && ((under >> 8) & 0xff) < 0x20 && (under & 0xff) < 0x20) << std::hex << under;

  // The read-out shows the pointer in main-monitor pixels and stands 10 pixels right of it, its
  // top 10 pixels above it.
  session.x().xdotool({"mousemove", "--sync", std::to_string(kMainLeft + 200), std::to_string(kMainTop + 150)});
  std::vector<std::string> readOut;
  ASSERT_TRUE(waitUntil([&] { return (readOut = session.x().windowsNamed("^X: 200 Y: 150$")).size() == 1; }, 20s))
      << "no read-out of the pointer at 200, 150";
  Geometry readOutPlace = geometryOf(session, readOut.front());
  EXPECT_EQ(readOutPlace.x, kMainLeft + 210);
  EXPECT_EQ(readOutPlace.y, kMainTop + 140);

  // A click at main-monitor 270, 230 records the 320 by 240 region around it, 110, 110 to 430,
  // 350; the pointer stays there, so its picture is drawn at 160, 120 in every frame. A stop that
  // comes before the first capture writes nothing: then the recording is made again.
  for (int attempt = 0; attempt < 3 && !testsupport::fileExists(session.moviePath(1)); ++attempt) {
    if (attempt > 0) {
      session.pressStartHotKey();
      ASSERT_TRUE(onlyWindow(session, [](const Geometry& g) { return g.width > 1000; })) << "no overlay";
    }
    session.x().xdotool({"mousemove", "--sync", std::to_string(kMainLeft + 270), std::to_string(kMainTop + 230)});
    session.x().xdotool({"click", "1"});
    ASSERT_TRUE(waitUntil([&] { return session.visibleWindows().empty(); }, 20s)) << "the overlay stayed";
    std::this_thread::sleep_for(1s);  // the length of the recording: ten frames' time
    session.pressStopHotKey();
    // The progress window is centred on the main monitor.
    auto progress = onlyWindow(session, [](const Geometry&) { return true; });
    ASSERT_TRUE(progress) << "no progress window";
    EXPECT_EQ(progress->x, kMainLeft + (kMainWidth - progress->width) / 2);
    EXPECT_GE(progress->y, kMainTop);
    EXPECT_LE(progress->y + progress->height, kMainTop + kMainHeight);
    ASSERT_TRUE(waitUntil([&] { return session.visibleWindows().empty(); }, 60s)) << "the save did not end";
  }
  ASSERT_TRUE(session.waitForMovie(1));
  auto info = testsupport::probeMovie(session.moviePath(1));
  ASSERT_TRUE(info);
  ASSERT_EQ(info->width, 320);
  ASSERT_EQ(info->height, 240);
  auto frame = testsupport::movieFrame(session.moviePath(1), info->frames - 1);
  ASSERT_TRUE(frame);
  auto at = [&](int x, int y) { return (*frame)[y * 320 + x]; };
  EXPECT_EQ(at(5, 5), 0xff0000u);
  EXPECT_EQ(at(315, 5), 0x00ff00u);
  EXPECT_EQ(at(5, 235), 0x0000ffu);
  EXPECT_EQ(at(315, 235), 0xffff00u);
  int pointerWidth = 0, opaque = 0;
  auto pointer = pointerPicture(pointerWidth);
  for (size_t i = 0; i < pointer.size(); ++i) {
    if ((pointer[i] >> 24) != 0xff) continue;
    int x = static_cast<int>(i) % pointerWidth, y = static_cast<int>(i) / pointerWidth;
    EXPECT_EQ(at(160 + x, 120 + y), pointer[i] & 0xffffff) << "pointer picture at " << x << "," << y;
    ++opaque;
  }
  EXPECT_GT(opaque, 20);

  // The About window is centred on the main monitor.
  ASSERT_TRUE(session.chooseStatusMenuEntry(1)) << "the status menu did not open";
  auto about = onlyWindow(session, [](const Geometry& g) { return g.width == 300 && g.height == 100; });
  ASSERT_TRUE(about) << "no About window";
  EXPECT_EQ(about->x, kMainLeft + (kMainWidth - 300) / 2);
  EXPECT_EQ(about->y, kMainTop + (kMainHeight - 100) / 2);
  EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
