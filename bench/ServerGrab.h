#pragma once
// Grabs the top-left part of the root window of the X display in DISPLAY into shared memory
// through a connection of its own, as the frame capture does: the X server's part of a capture
// (its copy and the wait for it), measured without touching the capture's own grabs.

#include <memory>

struct _XDisplay;

namespace bench {

class ServerGrab {
 public:
  // Throws when the server offers no shared memory.
  ServerGrab(int width, int height);
  ~ServerGrab();
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

  // Answers once the pixels are in the segment; false when the server refused.
  bool grab();

 private:
  struct Segment;
  _XDisplay* display_;  // Xlib's Display, kept out of this header (it clashes with Qt's)
  std::unique_ptr<Segment> segment_;
};

}  // namespace bench
