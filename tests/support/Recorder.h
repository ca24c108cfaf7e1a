#pragma once
// The recorder on a private X server with a tray host, its settings, movies and temporary files in
// a temporary home: what the end-to-end tests drive with real input and signals. It is the test
// build of the program (the same program with the test desktop, whose message boxes carry their
// text for XServer::messageBoxes).

#include "tests/support/Desktop.h"
#include "tests/support/Process.h"
#include "tests/support/StartupWatch.h"
#include "tests/support/XServer.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace testsupport {

struct MovieInfo {
  std::string codec;
  int width = 0;
  int height = 0;
  std::string frameRate;  // "10/1"
  int frames = 0;
};

class RecorderSession {
 public:
  // `settings` is written as the settings file first (keys and values); empty writes no file.
  // `desktop` runs on the X server before the tray host and the program start.
  explicit RecorderSession(std::map<std::string, std::string> settings, bool withTray = true,
                           Desktop desktop = Desktop::Bare);
  RecorderSession(std::map<std::string, std::string> settings, bool withTray, const XServerOptions& server,
                  Desktop desktop = Desktop::Bare);
  ~RecorderSession();

  XServer& x() { return *x_; }
  Process& recorder() { return *recorder_; }
  const TempDir& home() const { return home_; }
  std::string settingsPath() const { return home_.file("config/Screen Reel"); }
  std::string moviesFolder() const { return home_.file("movies"); }
  // The program's temporary folder ($TMPDIR).
  std::string temporaryFolder() const { return home_.file("tmp"); }
  // Standard output and error of the program.
  std::string logPath() const { return home_.file("recorder.log"); }
  std::string moviePath(int number) const;

  // Shows the test scene (four colour quadrants) at the given place. Its assertions end only this
  // call: wrap it in ASSERT_NO_FATAL_FAILURE.
  void showScene(int left, int top, int width, int height, bool moving = false);

  // Starts the program and, when a tray runs, waits until its start-up has finished and its status
  // item has docked; `environment` is added to its environment. Its assertions end only this call:
  // wrap it in ASSERT_NO_FATAL_FAILURE.
  void start(const std::map<std::string, std::string>& environment = {});
  // Ends it with SIGTERM; answers the exit status, or nothing when it did not end.
  std::optional<int> terminate(std::chrono::milliseconds limit = std::chrono::seconds(30));

  void pressStartHotKey() const;
  void pressStopHotKey() const;
  // Presses at (x1, y1), drags in steps to (x2, y2) and releases; answers the moment just before the
  // release.
  std::chrono::steady_clock::time_point drag(int x1, int y1, int x2, int y2) const;
  // Opens the status item's menu with a click of `button` ("3" right, "1" left) and chooses the
  // entry at `position` (1 for the first item, separators not counted). Answers whether the menu
  // opened; `beforeKeys`, when given, receives the moment just before the keys that choose.
  bool chooseStatusMenuEntry(int position, const std::string& button = "3",
                             std::chrono::steady_clock::time_point* beforeKeys = nullptr) const;
  // Whether the program shows a menu: one of its windows taller than an icon or a tooltip.
  bool statusMenuShown() const;
  // Opens the status item's menu with a right click and closes it again with Escape. The program
  // takes its input in order: once the menu has opened and closed, it has handled every key and
  // click given before. Answers whether the menu opened and closed.
  bool handledEarlierInput() const;

  // Visible windows of the program, its docked status icon aside.
  std::vector<std::string> visibleWindows() const;
  // RGB of the screen pixel (x, y), read off the real screen.
  std::uint32_t screenPixel(int x, int y) const;
  // The colour of the tray icon's lamp, read off the real screen at the icon's centre.
  enum class Lamp { Green, Yellow, Red, Unknown };
  Lamp lamp() const;
  // The moment the lamp is seen in one of `lamps`; nothing when it is not within `limit`.
  std::optional<std::chrono::steady_clock::time_point> lampSeen(
      std::vector<Lamp> lamps, std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
  // The tray icon's place, found in the tray's window tree; nothing when not docked.
  struct Rect {
    int left, top, width, height;
  };
  std::optional<Rect> trayIcon() const;

  // Waits until movie `number` exists and reads as a complete movie.
  bool waitForMovie(int number, std::chrono::milliseconds limit = std::chrono::seconds(90)) const;

 private:
  std::unique_ptr<XServer> x_;
  std::unique_ptr<DesktopServices> desktop_;
  TempDir home_;
  std::unique_ptr<StartupWatch> watch_;
  std::unique_ptr<Process> scene_;
  std::unique_ptr<Process> recorder_;
  bool withTray_;
  // Clicks in quick succession land on alternate sides of the icon: on one spot they would make a
  // double click, which opens no menu.
  mutable int clickSide_ = 1;

  // Opens the status item's menu with a click of `button`, pressed and released apart as a hand
  // does: the menu is open before the button comes up. Answers whether it opened.
  bool openStatusMenu(const std::string& button) const;
};

// The environment of the program started by a test on `server`: `home` as its home folder, its
// settings in home/.config, and the launcher's id that `watch` follows.
std::map<std::string, std::string> programEnvironment(const XServer& server, const TempDir& home,
                                                      const StartupWatch& watch);

// ffprobe's view of the movie's video stream (frames counted by decoding).
std::optional<MovieInfo> probeMovie(const std::string& path);
// RGB of pixel (x, y) of frame `frame`, decoded with ffmpeg.
std::optional<std::uint32_t> moviePixel(const std::string& path, int frame, int x, int y);
// Every pixel of frame `frame` as 0xRRGGBB, row after row, decoded with ffmpeg in one run.
std::optional<std::vector<std::uint32_t>> movieFrame(const std::string& path, int frame);
// A picture decoded with ffmpeg: RGB or RGBA bytes, row by row.
struct DecodedPicture {
  int width = 0, height = 0;
  bool alpha = false;
  std::string bytes;
  // 0xRRGGBB, with the alpha in the top byte (0xAARRGGBB) when the picture has one.
  std::uint32_t pixel(int x, int y) const;
};
// Frame `frame` (0 for a still picture) of a movie or picture file of width by height pixels, decoded
// in one ffmpeg run.
std::optional<DecodedPicture> decodeFrame(const std::string& path, int frame, int width, int height,
                                          bool alpha = false);
// True when the colour is within `tolerance` of `expected` in each channel.
bool near(std::uint32_t rgb, std::uint32_t expected, int tolerance = 8);

}  // namespace testsupport
