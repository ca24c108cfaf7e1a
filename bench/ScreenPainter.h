#pragma once
// What the benchmarks show on the X display in DISPLAY: whole frames painted on the root window
// through shared memory, and the contents they are made of.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace bench {

// Frames are rows of 32-bit words 0x00RRGGBB, the X server's own pixel layout.
using Pixels = std::vector<std::uint32_t>;

class ScreenPainter {
 public:
  ScreenPainter(int width, int height);
  ~ScreenPainter();
  ScreenPainter(const ScreenPainter&) = delete;
  ScreenPainter& operator=(const ScreenPainter&) = delete;

  // Shows the frame over the whole root window; answers once the server has drawn it.
  void paint(const Pixels& frame);

  // Has the server copy the screen's top-left part of the painter's size into the painter's shared
  // memory, as the frame capture's grab does, through this painter's own connection; answers once
  // the pixels are there. False when the server refused.
  bool grab();

 private:
  struct Segment;
  _XDisplay* display_;  // Xlib's Display, kept out of this header (it clashes with Qt's)
  std::unique_ptr<Segment> segment_;
};

// A content of `count` frames, made one after the other.
class Content {
 public:
  virtual ~Content() = default;
  virtual std::string name() const = 0;
  // Frame k; k grows by one from call to call.
  virtual const Pixels& frame(int k) = 0;
};

// A still screen (a desktop with windows of text), terminal-like text scrolling a line per frame,
// and full-screen motion (ffmpeg's testsrc2).
std::vector<std::unique_ptr<Content>> contents(int width, int height, int count);

}  // namespace bench
