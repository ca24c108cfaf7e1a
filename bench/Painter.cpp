/*
 * Draws squares and warps the pointer on the root window through its own X connection and graphics
 * context, syncing so that each call returns after the server has acted.
 */
#include "bench/Painter.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace bench {

Painter::Painter() : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("no X display");
  gc_ = XCreateGC(display_, DefaultRootWindow(display_), 0, nullptr);
}

Painter::~Painter() {
  XFreeGC(display_, gc_);
  XCloseDisplay(display_);
}

void Painter::paint(int x, int y, int size) {
  // colour_ is incremented first, so the first square is 0x203040 + 0x010203 = 0x213243.
  XSetForeground(display_, gc_, 0x203040 + (++colour_ * 0x010203) % 0xD0D0D0);
  XFillRectangle(display_, DefaultRootWindow(display_), gc_, x, y, static_cast<unsigned>(size),
                 static_cast<unsigned>(size));
  XSync(display_, False);
}

void Painter::movePointer(int x, int y) {
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
  XSync(display_, False);
}

}  // namespace bench
