#pragma once
// Paints the root window of the X display in DISPLAY through a connection of its own.

struct _XDisplay;
struct _XGC;

namespace bench {

class Painter {
 public:
  Painter();
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // A square of a new colour, its corner at (x, y) in root-window pixels; answers when the server
  // has drawn it.
  void paint(int x, int y, int size);
  // Answers when the server has moved the pointer.
  void movePointer(int x, int y);

 private:
  _XDisplay* display_;  // Xlib's Display, kept out of this header (it clashes with Qt's)
  _XGC* gc_;
  unsigned long colour_ = 0;
};

}  // namespace bench
