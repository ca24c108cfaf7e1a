#pragma once
// A private X server (Xvfb) for one test, and the desktop tools that drive it.

#include "tests/support/Process.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct XServerOptions {
  int width = 1280;
  int height = 800;
  // Bits a pixel of the screen: 16, 24 or 30 (TrueColor), or 8 (PseudoColor).
  int depth = 24;
  // Several monitors, in root window pixels, the first one the primary (main) monitor: the server
  // is then Xorg with its dummy video driver, whose RandR outputs xrandr places like real ones, and
  // the root window is as large as the monitors' bounding box (width and height are not used).
  struct Monitor {
    int x, y, width, height;
  };
  std::vector<Monitor> monitors;
};

class XServer {
 public:
  // Starts Xvfb on a free display with one screen of the given size and depth 24, without key repeat.
  explicit XServer(int width = 1280, int height = 800);
  explicit XServer(const XServerOptions& options);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N"
  const std::string& display() const { return display_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Runs an X client command against this server (DISPLAY set) and returns its result.
  CommandResult x(std::vector<std::string> argv, std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
  // xdotool with these arguments.
  CommandResult xdotool(std::vector<std::string> arguments) const;

  // Moves the pointer to (x, y) and waits until it is there (xdotool's --sync waits long when the
  // pointer is there already).
  void movePointer(int x, int y) const;

  // Starts a tray host (trayer) and waits until it owns the system tray selection.
  void startTray();
  bool trayRunning() const { return tray_ != nullptr; }
  // Global screen pixels of the first icon docked in the tray host's panel, if any.
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    unsigned long window = 0;  // the icon's own X window
  };
  std::optional<Rect> dockedTrayIcon() const;

  // The topmost window on the root window at the screen point (x, y), with its place; nothing when
  // only the root window is there.
  std::optional<Rect> topWindowAt(int x, int y) const;

  // Ids of the visible windows whose name matches the regular expression.
  std::vector<std::string> windowsNamed(const std::string& pattern) const;
  // The texts of the open message boxes of a test build of the program (one with the test desktop),
  // with their window ids.
  struct MessageBox {
    std::string window;
    std::string text;
  };
  std::vector<MessageBox> messageBoxes() const;
  // Waits for a message box and dismisses it with the Return key; answers its text, or nothing.
  std::optional<std::string> answerMessageBox(std::chrono::milliseconds limit = std::chrono::seconds(60)) const;

  // RGB of the screen pixel (x, y) as the root window shows it, read straight from the server
  // (0xRRGGBB); 0xFFFFFFFF when it cannot be read.
  std::uint32_t rootPixel(int x, int y) const;

  // Paints the root window in one colour, "#rrggbb".
  void paintRoot(const std::string& colour) const;

 private:
  void placeMonitors(const std::vector<XServerOptions::Monitor>& monitors);

  std::unique_ptr<TempDir> files_;  // the Xorg server's configuration and log
  int serverPid_ = -1;
  std::unique_ptr<Process> tray_;
  std::string display_;
  int width_;
  int height_;
};

}  // namespace testsupport
