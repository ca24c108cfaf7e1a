#pragma once
// The real recorder on a private X server with a tray host, its settings and movies in a temporary
// home: what the end-to-end tests drive with real input and signals.

#include "tests/support/Process.h"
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
  explicit RecorderSession(std::map<std::string, std::string> settings, bool withTray = true);
  ~RecorderSession();

  XServer& x() { return *x_; }
  Process& recorder() { return *recorder_; }
  const TempDir& home() const { return home_; }
  std::string settingsPath() const { return home_.file("config/Screen Reel"); }
  std::string moviesFolder() const { return home_.file("movies"); }
  std::string moviePath(int number) const;

  // Shows the test scene (four colour quadrants) at the given place.
  void showScene(int left, int top, int width, int height, bool moving = false);

  // Starts the program and waits until it runs with its status item docked (when a tray runs);
  // `environment` is added to its environment.
  void start(const std::map<std::string, std::string>& environment = {});
  // Ends it with SIGTERM; answers the exit status, or nothing when it did not end.
  std::optional<int> terminate(std::chrono::milliseconds limit = std::chrono::seconds(30));

  void pressStartHotKey() const;
  void pressStopHotKey() const;
  // Presses at (x1, y1), drags in steps to (x2, y2) and releases.
  void drag(int x1, int y1, int x2, int y2) const;
  // Opens the status item's menu with a click of `button` ("3" right, "1" left) and chooses the
  // entry at `position` (1 for the first item, separators not counted). Answers whether the menu
  // opened.
  bool chooseStatusMenuEntry(int position, const std::string& button = "3") const;
  // Whether the program shows a menu: one of its windows taller than an icon or a tooltip.
  bool statusMenuShown() const;

  // Visible windows of the program, its docked status icon aside.
  std::vector<std::string> visibleWindows() const;
  // RGB of the screen pixel (x, y), from a grab of the real screen.
  std::uint32_t screenPixel(int x, int y) const;
  // The tray icon's place, found in the tray's window tree; nothing when not docked.
  struct Rect {
    int left, top, width, height;
  };
  std::optional<Rect> trayIcon() const;

  // Waits until movie `number` exists and reads as a complete movie.
  bool waitForMovie(int number, std::chrono::milliseconds limit = std::chrono::seconds(30)) const;

private:
  std::unique_ptr<XServer> x_;
  TempDir home_;
  std::unique_ptr<Process> scene_;
  std::unique_ptr<Process> recorder_;
  bool withTray_;
  // Clicks in quick succession land on alternate sides of the icon: on one spot they would make a
  // double click, which opens no menu.
  mutable int clickSide_ = 1;
};

// ffprobe's view of the movie's video stream (frames counted by decoding).
std::optional<MovieInfo> probeMovie(const std::string& path);
// RGB of pixel (x, y) of frame `frame`, decoded with ffmpeg.
std::optional<std::uint32_t> moviePixel(const std::string& path, int frame, int x, int y);
// True when the colour is within `tolerance` of `expected` in each channel.
bool near(std::uint32_t rgb, std::uint32_t expected, int tolerance = 8);

}  // namespace testsupport
