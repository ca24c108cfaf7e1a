// A scene to record, for the end-to-end tests and the demonstration: a window without frame at a
// given place showing four known colour quadrants, and, with --moving, a white square that crosses
// it continuously. It is an ordinary window, as the windows people record are: a window manager
// manages it (it asks for no decorations and for its place and size, which the user gave), and
// windows that are raised later, the selection overlay among them, cover it.
//
//   test_scene LEFT TOP WIDTH HEIGHT [--moving]
//
// Quadrant colours: top left #ff0000, top right #00ff00, bottom left #0000ff, bottom right #ffff00.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: test_scene LEFT TOP WIDTH HEIGHT [--moving]\n");
    return 2;
  }
  int left = std::atoi(argv[1]), top = std::atoi(argv[2]);
  int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  bool moving = argc > 5 && std::strcmp(argv[5], "--moving") == 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  int screen = DefaultScreen(display);
  const unsigned long colours[4] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00};
  int hw = width / 2, hh = height / 2;
  // The quadrants as the window's background too: the server itself paints them wherever the window
  // is uncovered (the selection overlay going away just before the first capture), without waiting
  // for this client to redraw, which on a loaded machine can come after the capture.
  Pixmap face = XCreatePixmap(display, RootWindow(display, screen), static_cast<unsigned>(width),
                              static_cast<unsigned>(height), static_cast<unsigned>(DefaultDepth(display, screen)));
  GC gc = XCreateGC(display, face, 0, nullptr);
  auto drawQuadrants = [&](Drawable target) {
    XSetForeground(display, gc, colours[0]);
    XFillRectangle(display, target, gc, 0, 0, static_cast<unsigned>(hw), static_cast<unsigned>(hh));
    XSetForeground(display, gc, colours[1]);
    XFillRectangle(display, target, gc, hw, 0, static_cast<unsigned>(width - hw), static_cast<unsigned>(hh));
    XSetForeground(display, gc, colours[2]);
    XFillRectangle(display, target, gc, 0, hh, static_cast<unsigned>(hw), static_cast<unsigned>(height - hh));
    XSetForeground(display, gc, colours[3]);
    XFillRectangle(display, target, gc, hw, hh, static_cast<unsigned>(width - hw), static_cast<unsigned>(height - hh));
  };
  drawQuadrants(face);
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = face;
  Window window = XCreateWindow(display, RootWindow(display, screen), left, top, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixmap, &attributes);
  XStoreName(display, window, "test scene");
  XSizeHints* size = XAllocSizeHints();
  size->flags = USPosition | USSize | PMinSize | PMaxSize;
  size->x = left;
  size->y = top;
  size->width = size->min_width = size->max_width = width;
  size->height = size->min_height = size->max_height = height;
  XSetWMNormalHints(display, window, size);
  XFree(size);
  // Motif hints, as window managers read them: flags = decorations given, decorations = none.
  const long noDecorations[5] = {2, 0, 0, 0, 0};
  Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(noDecorations), 5);
  XSelectInput(display, window, ExposureMask);
  XMapRaised(display, window);
  int square = std::max(8, std::min(width, height) / 6);
  long step = 0;
  while (true) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
    }
    drawQuadrants(window);
    if (moving) {
      int range = std::max(1, width - square);
      int x = static_cast<int>(step % (2 * range));
      if (x > range) x = 2 * range - x;
      XSetForeground(display, gc, 0xffffff);
      XFillRectangle(display, window, gc, x, (height - square) / 2, static_cast<unsigned>(square),
                     static_cast<unsigned>(square));
      step += 4;
    }
    XFlush(display);
    // Wait for the next step, or less when the server asks for a redraw (a window that covered the
    // scene went away): the scene must be whole again before anyone captures it.
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    if (!XPending(display)) poll(&connection, 1, moving ? 20 : 200);
  }
}
