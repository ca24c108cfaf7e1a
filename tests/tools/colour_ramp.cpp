// Known colours on the screen, for the capture tests on screens of any TrueColor depth:
//
//   colour_ramp LEFT TOP EXPECTED_FILE
//
// shows a window (no window manager needed) at LEFT, TOP with four rows of 4 pixels: every level of
// red, of green and of blue, and a grey ramp, one level a column (as many columns as the widest
// channel has levels). Once drawn it writes EXPECTED_FILE: a first line "WIDTH HEIGHT", then one
// line "X Y RRGGBB" per cell, the colour being the 8-bit value nearest to what the X server's
// colour map gives for that pixel (XQueryColors). Runs until killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRowHeight = 4;
constexpr int kRows = 4;

struct Channel {
  unsigned long mask;
  int shift;
  unsigned long levels;
};

Channel channelOf(unsigned long mask) { return {mask, std::countr_zero(mask), 1ul << std::popcount(mask)}; }

unsigned nearestByte(unsigned short value) { return (unsigned{value} * 255 + 32767) / 65535; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return 2;
  const Channel channels[3] = {channelOf(visual->red_mask), channelOf(visual->green_mask),
                               channelOf(visual->blue_mask)};
  unsigned long width = 0;
  for (const Channel& c : channels) width = std::max(width, c.levels);
  const int height = kRowHeight * kRows;

  // The pixel of each cell: rows 0 to 2 one channel alone, row 3 all three at the same fraction.
  std::vector<unsigned long> pixels;
  for (int row = 0; row < kRows; ++row) {
    for (unsigned long x = 0; x < width; ++x) {
      unsigned long pixel = 0;
      for (int c = 0; c < 3; ++c) {
        if (row != 3 && row != c) continue;
        pixel |= (x * channels[c].levels / width) << channels[c].shift;
      }
      pixels.push_back(pixel);
    }
  }

  // The cells are the window's background: the server itself paints them wherever the window is
  // uncovered (the selection overlay going away just before the first capture), without waiting for
  // this client to redraw, which on a loaded machine can come after the capture.
  const unsigned depth = static_cast<unsigned>(DefaultDepth(display, screen));
  Pixmap face = XCreatePixmap(display, RootWindow(display, screen), static_cast<unsigned>(width), height, depth);
  GC gc = XCreateGC(display, face, 0, nullptr);
  for (int row = 0; row < kRows; ++row) {
    for (unsigned long x = 0; x < width; ++x) {
      XSetForeground(display, gc, pixels[row * width + x]);
      XFillRectangle(display, face, gc, static_cast<int>(x), row * kRowHeight, 1, kRowHeight);
    }
  }
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixmap = face;
  ::Window window = XCreateWindow(display, RootWindow(display, screen), std::atoi(argv[1]), std::atoi(argv[2]),
                                  static_cast<unsigned>(width), height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixmap, &attributes);
  XStoreName(display, window, "colour ramp");
  XSelectInput(display, window, ExposureMask);
  XMapRaised(display, window);

  bool written = false;
  while (true) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != Expose || event.xexpose.count != 0 || written) continue;
    std::vector<XColor> colours(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) colours[i].pixel = pixels[i];
    XQueryColors(display, DefaultColormap(display, screen), colours.data(), static_cast<int>(colours.size()));
    std::string temporary = std::string(argv[3]) + ".part";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) return 1;
    std::fprintf(file, "%lu %d\n", width, height);
    for (int row = 0; row < kRows; ++row) {
      for (unsigned long x = 0; x < width; ++x) {
        const XColor& colour = colours[row * width + x];
        for (int y = row * kRowHeight; y < (row + 1) * kRowHeight; ++y)
          std::fprintf(file, "%lu %d %02x%02x%02x\n", x, y, nearestByte(colour.red), nearestByte(colour.green),
                       nearestByte(colour.blue));
      }
    }
    std::fclose(file);
    std::rename(temporary.c_str(), argv[3]);
    written = true;
  }
}
