// Whole recordings with the real program: real hot keys, a real drag on the overlay, the real
// status menu and signals; the movies are read back with ffprobe and ffmpeg.
#include "tests/support/Recorder.h"
#include "tests/support/RecorderSteps.h"
#include "tests/support/WindowInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::decodeFrame;
using testsupport::Desktop;
using testsupport::near;
using testsupport::probeMovie;
using testsupport::RecorderSession;
using testsupport::waitUntil;

// The test scene's quadrants.
constexpr std::uint32_t kRed = 0xff0000, kGreen = 0x00ff00, kBlue = 0x0000ff, kYellow = 0xffff00;
// Where the scene stands: 640 by 400 at 100, 100; its quadrants meet at 420, 300.
constexpr int kSceneLeft = 100, kSceneTop = 100, kSceneWidth = 640, kSceneHeight = 400;

using Lamp = RecorderSession::Lamp;

class Recording : public ::testing::Test {
 protected:
  void launch(std::map<std::string, std::string> settings, Desktop desktop = Desktop::Bare) {
    session = std::make_unique<RecorderSession>(std::move(settings), true, desktop);
    ASSERT_NO_FATAL_FAILURE(session->showScene(kSceneLeft, kSceneTop, kSceneWidth, kSceneHeight));
    ASSERT_NO_FATAL_FAILURE(session->start());
    ASSERT_TRUE(session->lampSeen({Lamp::Green}));
  }

  // Start hot key, then a drag on the overlay; answers when the capture runs: the application hid
  // and the lamp is red. `released` is the moment just before the release that started it. Before
  // the drag, the read-out shows the pointer's position above the overlay, beside the pointer
  // (above it, as there is room there in every selection here).
  void selectRegion(int x1, int y1, int x2, int y2) {
    session->pressStartHotKey();
    ASSERT_TRUE(waitUntil([&] { return !session->visibleWindows().empty(); }, 60s)) << "no overlay";
    session->x().movePointer(x1, y1);
    ASSERT_TRUE(waitUntil([&] { return readOutShows(x1, y1); }, 60s)) << "no read-out beside the pointer";
    released = session->drag(x1, y1, x2, y2);
    ASSERT_TRUE(waitUntil([&] { return session->visibleWindows().empty(); }, 60s)) << "the overlay stayed";
    auto red = session->lampSeen({Lamp::Red});
    ASSERT_TRUE(red) << "not red while recording";
    seenRed = *red;
  }

  // Whether the read-out shows "X: x Y: y" at (x + 10, y - 10), above the overlay.
  bool readOutShows(int x, int y) const {
    auto& server = session->x();
    const std::string pid = std::to_string(session->recorder().pid());
    auto found = server.xdotool({"search", "--all", "--onlyvisible", "--pid", pid, "--name",
                                 "^X: " + std::to_string(x) + " Y: " + std::to_string(y) + "$"});
    const std::string readOut = found.output.substr(0, found.output.find('\n'));
    auto place = readOut.empty() ? std::nullopt : testsupport::windowPlace(server, readOut);
    if (!place || place->left != x + 10 || place->top != y - 10) return false;
    for (const auto& id : session->visibleWindows()) {
      auto overlay = testsupport::windowPlace(server, id);
      if (overlay && overlay->width == server.width() && overlay->height == server.height())
        return testsupport::stackedAbove(server, readOut, id);
    }
    return false;
  }

  std::unique_ptr<RecorderSession> session;
  std::chrono::steady_clock::time_point released, seenRed;
};

// On a bare X server and on a desktop with a window manager and a compositor.
class RecordingOnDesktop : public Recording, public ::testing::WithParamInterface<Desktop> {};

INSTANTIATE_TEST_SUITE_P(Desktops, RecordingOnDesktop, ::testing::Values(Desktop::Bare, Desktop::OpenboxPicom),
                         [](const auto& info) { return testsupport::desktopName(info.param); });

TEST_P(RecordingOnDesktop, AWholeRecordingWritesTheDraggedRegionAtTheFrameRate) {
  ASSERT_NO_FATAL_FAILURE(launch({{"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "0"}, {"MOUSE", "0"}}, GetParam()));

  ASSERT_NO_FATAL_FAILURE(selectRegion(110, 110, 430, 350));
  std::this_thread::sleep_for(2500ms);  // the length of the recording
  std::chrono::steady_clock::time_point beforeStop;
  ASSERT_TRUE(session->chooseStatusMenuEntry(4, "3", &beforeStop)) << "the status menu did not open";
  auto leftRed = session->lampSeen({Lamp::Yellow, Lamp::Green});
  ASSERT_TRUE(leftRed) << "still red after the stop";
  ASSERT_TRUE(session->waitForMovie(1));
  EXPECT_TRUE(session->lampSeen({Lamp::Green})) << "not green after the save";

  auto info = probeMovie(session->moviePath(1));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->codec, "qtrle");
  EXPECT_EQ(info->width, 320);
  EXPECT_EQ(info->height, 240);
  EXPECT_EQ(info->frameRate, "10/1");
  // One frame per 100 ms of recorded time, give or take the start and stop moments. The capture ran
  // at least from the lamp seen red to the stop command, at most from the release that started it
  // to the lamp seen leaving red.
  double shortest = std::chrono::duration<double>(beforeStop - seenRed).count();
  double longest = std::chrono::duration<double>(*leftRed - released).count();
  EXPECT_GE(info->frames, static_cast<int>(shortest * 10) - 8) << shortest << " s at least";
  EXPECT_LE(info->frames, static_cast<int>(longest * 10) + 3) << longest << " s at most";

  // The region starts 10 pixels into the scene: its quadrants meet at 310, 190 in the frame.
  struct Probe {
    int x, y;
    std::uint32_t colour;
  };
  for (int frame : {0, info->frames - 1}) {
    auto picture = decodeFrame(session->moviePath(1), frame, info->width, info->height);
    ASSERT_TRUE(picture) << "frame " << frame;
    for (const Probe& p : {Probe{5, 5, kRed}, Probe{315, 5, kGreen}, Probe{5, 235, kBlue}, Probe{315, 235, kYellow},
                           Probe{309, 189, kRed}, Probe{310, 190, kYellow}}) {
      std::uint32_t pixel = picture->pixel(p.x, p.y);
      EXPECT_TRUE(near(pixel, p.colour, 0))
          << "frame " << frame << " at " << p.x << "," << p.y << ": " << std::hex << pixel;
    }
  }

  // A second recording, stopped with the hot key, gets the next number.
  ASSERT_NO_FATAL_FAILURE(selectRegion(500, 400, 531, 421));
  std::this_thread::sleep_for(1s);  // the length of the recording
  session->pressStopHotKey();
  ASSERT_TRUE(session->waitForMovie(2));
  auto second = probeMovie(session->moviePath(2));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->width, 31);
  EXPECT_EQ(second->height, 21);
  EXPECT_EQ(session->terminate(), 0);
}

TEST_F(Recording, FollowingTheMouseShowsThePointerPictureAtTheFrameCentre) {
  ASSERT_NO_FATAL_FAILURE(launch({{"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "1"}, {"MOUSE", "1"}}));

  ASSERT_NO_FATAL_FAILURE(selectRegion(600, 500, 800, 700));
  // Park the pointer inside the red quadrant: every frame is red around the pointer picture.
  session->x().xdotool({"mousemove", "--sync", "250", "200"});
  std::this_thread::sleep_for(1500ms);  // the length of the recording after the move
  session->pressStopHotKey();
  ASSERT_TRUE(session->waitForMovie(1));
  auto info = probeMovie(session->moviePath(1));
  ASSERT_TRUE(info);
  ASSERT_EQ(info->width, 200);
  ASSERT_EQ(info->height, 200);

  // The last frame, and the pointer picture's own pixels (RGBA) from the program's resources.
  auto last = decodeFrame(session->moviePath(1), info->frames - 1, info->width, info->height);
  ASSERT_TRUE(last);
  const std::string cursorFile = RECORDER_RESOURCES_DIR "/CursorPicture.png";
  auto cursorSize = probeMovie(cursorFile);
  ASSERT_TRUE(cursorSize);
  auto cursor = decodeFrame(cursorFile, 0, cursorSize->width, cursorSize->height, true);
  ASSERT_TRUE(cursor);
  EXPECT_TRUE(near(last->pixel(20, 20), kRed, 0)) << std::hex << last->pixel(20, 20);
  int checked = 0;
  for (int y = 0; y < cursor->height; ++y) {
    for (int x = 0; x < cursor->width; ++x) {
      std::uint32_t expected = cursor->pixel(x, y);
      // Only the fully opaque pixels: they show exactly, whatever lies beneath.
      if ((expected >> 24) != 0xFF) continue;
      std::uint32_t shown = last->pixel(100 + x, 100 + y);
      EXPECT_TRUE(near(shown, expected & 0xFFFFFF, 0))
          << x << "," << y << ": " << std::hex << shown << " vs " << expected;
      ++checked;
    }
  }
  EXPECT_GE(checked, 8) << "the pointer picture has too few opaque pixels";
  EXPECT_EQ(session->terminate(), 0);
}

TEST_F(Recording, SigtermDuringARecordingWritesTheMovieAndTheSettings) {
  ASSERT_NO_FATAL_FAILURE(launch({{"NUMBEROFFRAMESPERSECOND", "5"}, {"FRAMING", "0"}, {"MOUSE", "0"}}));
  ASSERT_EQ(testsupport::readFile(session->settingsPath()).find("APPLICATIONNAME"), std::string::npos);

  ASSERT_NO_FATAL_FAILURE(selectRegion(200, 200, 300, 300));
  std::this_thread::sleep_for(1500ms);  // the length of the recording
  auto status = session->terminate(60s);
  ASSERT_TRUE(status) << "did not quit";
  EXPECT_EQ(*status, 0);

  auto info = probeMovie(session->moviePath(1));
  ASSERT_TRUE(info) << "no valid movie";
  EXPECT_EQ(info->width, 100);
  EXPECT_EQ(info->frameRate, "5/1");
  EXPECT_GT(info->frames, 0);
  std::string settings = testsupport::readFile(session->settingsPath());
  EXPECT_NE(settings.find("APPLICATIONNAME = Screen Reel\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("NUMBEROFFRAMESPERSECOND = 5\n"), std::string::npos) << settings;
}

TEST_F(Recording, CommandsInTheWrongStateChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(launch({{"NUMBEROFFRAMESPERSECOND", "10"}, {"FRAMING", "0"}, {"MOUSE", "0"}}));

  // Stop while idle: no window, no movie, the icon stays green.
  session->pressStopHotKey();
  ASSERT_TRUE(session->chooseStatusMenuEntry(4));
  ASSERT_TRUE(session->handledEarlierInput());
  EXPECT_TRUE(session->visibleWindows().empty());
  EXPECT_FALSE(testsupport::fileExists(session->moviePath(1)));
  EXPECT_EQ(session->lamp(), Lamp::Green);

  // Start while recording: no second overlay, the icon stays red, and the recording goes on.
  ASSERT_NO_FATAL_FAILURE(selectRegion(200, 200, 260, 240));
  session->pressStartHotKey();
  ASSERT_TRUE(session->chooseStatusMenuEntry(3));
  ASSERT_TRUE(session->handledEarlierInput());
  EXPECT_TRUE(session->visibleWindows().empty());
  EXPECT_EQ(session->lamp(), Lamp::Red);
  std::this_thread::sleep_until(seenRed + 2s);  // a recording of two seconds at least
  session->pressStopHotKey();
  ASSERT_TRUE(session->waitForMovie(1));
  auto info = probeMovie(session->moviePath(1));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 60);
  EXPECT_EQ(info->height, 40);
  EXPECT_GE(info->frames, 15) << "the recording was cut short";
  EXPECT_FALSE(testsupport::fileExists(session->moviePath(2)));
  EXPECT_EQ(session->terminate(), 0);
}

// Whether the top window at the screen point (x, y) is one that covers the whole screen.
bool fullScreenWindowAt(RecorderSession& session, int x, int y) {
  auto window = session.x().topWindowAt(x, y);
  return window && window->x == 0 && window->y == 0 && window->width == session.x().width() &&
         window->height == session.x().height();
}

// With the settings window open, every selection must still end where the drag starts over that
// window, and the application must stay hidden while it records: the settings window is neither
// raised above the overlay nor shown again by a late activation after the application hid.
TEST(RecordingWithSettingsWindow, TheOverlayCoversTheSettingsWindowAtEveryStart) {
  testsupport::RecorderSession session({});
  ASSERT_NO_FATAL_FAILURE(session.start());
  ASSERT_TRUE(testsupport::waitUntil([&] { return !session.visibleWindows().empty(); }, 60s)) << "no settings window";
  // Without a settings file the movies go to the default destination, the Desktop of the home.
  std::string desktop = session.home().file("Desktop");
  std::filesystem::create_directories(desktop);
  for (int number = 1; number <= 2; ++number) {
    session.pressStartHotKey();
    ASSERT_TRUE(testsupport::waitUntil([&] { return session.visibleWindows().size() >= 2; }, 60s)) << "no overlay";
    // Press inside the place of the settings window (top left of the screen, where it opens), once
    // the overlay is the window there.
    ASSERT_TRUE(testsupport::waitUntil([&] { return fullScreenWindowAt(session, 60, 100); }, 60s))
        << "the overlay is not above the settings window at start " << number;
    session.drag(60, 100, 160, 180);
    ASSERT_TRUE(testsupport::waitUntil([&] { return session.visibleWindows().empty(); }, 60s))
        << "the selection did not end at start " << number;
    ASSERT_TRUE(session.lampSeen({Lamp::Red})) << "not recording at start " << number;
    std::this_thread::sleep_for(1s);  // the length of the recording
    session.pressStopHotKey();
    std::string movie = desktop + "/Screen movie " + std::to_string(number) + ".mov";
    ASSERT_TRUE(testsupport::waitUntil([&] { return testsupport::probeMovie(movie).has_value(); }, 90s)) << movie;
    auto info = testsupport::probeMovie(movie);
    EXPECT_EQ(info->width, 100);
    EXPECT_EQ(info->height, 80);
  }
  EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
