/*
 * Paints whole frames on the root window and reads the screen back, both through one shared-memory
 * XImage on a connection of its own. paint copies a frame into the image and pushes it to the
 * server; grab has the server fill that same image, replacing the last painted frame. The file
 * also defines the three contents, which hand out their frames in order.
 */
#include "bench/ScreenPainter.h"

#include "bench/Mix.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace bench {

struct ScreenPainter::Segment {
  XShmSegmentInfo info{};
  XImage* image = nullptr;
};

ScreenPainter::ScreenPainter(int width, int height)
    : display_(XOpenDisplay(nullptr)), segment_(std::make_unique<Segment>()) {
  if (!display_) throw std::runtime_error("no X display");
  const int screen = DefaultScreen(display_);
  auto& s = *segment_;
  s.image =
      XShmCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                      ZPixmap, nullptr, &s.info, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // paint copies four bytes per pixel from 32-bit frame words, so other pixel sizes are refused.
  if (!s.image || s.image->bits_per_pixel != 32) throw std::runtime_error("no 32-bit shared-memory image");
  // Sized by bytes_per_line, which counts any padding at the end of each row.
  s.info.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(s.image->bytes_per_line) * height, IPC_CREAT | 0600);
  s.info.shmaddr = s.image->data = static_cast<char*>(shmat(s.info.shmid, nullptr, 0));
  s.info.readOnly = False;
  XShmAttach(display_, &s.info);
  XSync(display_, False);
  shmctl(s.info.shmid, IPC_RMID, nullptr);
}

ScreenPainter::~ScreenPainter() {
  XShmDetach(display_, &segment_->info);
  XDestroyImage(segment_->image);
  shmdt(segment_->info.shmaddr);
  XCloseDisplay(display_);
}

void ScreenPainter::paint(const Pixels& frame) {
  XImage& image = *segment_->image;
  // Copied row by row because image rows lie bytes_per_line apart while frame rows are packed
  // width words apart; the frame must hold width times height words.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(image.data + static_cast<std::size_t>(y) * image.bytes_per_line,
                frame.data() + std::size_t(y) * image.width, std::size_t(image.width) * 4);
  const int screen = DefaultScreen(display_);
  XShmPutImage(display_, RootWindow(display_, screen), DefaultGC(display_, screen), &image, 0, 0, 0, 0,
               static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), False);
  XSync(display_, False);
}

bool ScreenPainter::grab() {
  return XShmGetImage(display_, RootWindow(display_, DefaultScreen(display_)), segment_->image, 0, 0, AllPlanes);
}

namespace {

// Character cells of 8 by 16 pixels; a character is a 6 by 10 dot pattern standing for `code`.
void drawCharacter(Pixels& pixels, int width, int left, int top, std::uint32_t code, std::uint32_t colour) {
  // Two words derived from code through mix give 64 bits, of which the first 60 choose the dots.
  const std::uint32_t bits = mix(code * 2654435761u + 17), more = mix(bits);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 6; ++x) {
      const int bit = y * 6 + x;
      // The dot at x 2, y 6 is bit 38, which is bit 6 of more.
      if (bit < 32 ? (bits >> bit) & 1 : (more >> (bit - 32)) & 1)
        pixels[std::size_t(top + 3 + y) * width + left + 1 + x] = colour;
    }
}

// Line `line` of text, `columns` cells wide at most, starting at the left of row `top`.
void drawLine(Pixels& pixels, int width, int top, int columns, int line, std::uint32_t colour) {
  // The length runs from 0 to columns minus 1, so a line never fills its row.
  const int length = static_cast<int>(mix(line) % std::uint32_t(columns));
  for (int c = 0; c < length; ++c) {
    const std::uint32_t code = mix(line * 131 + c) % 96;
    if (code != 0) drawCharacter(pixels, width, c * 8, top, code, colour);
  }
}

// A desktop: a wallpaper and two windows of text; the same at every frame.
class StillScreen : public Content {
 public:
  StillScreen(int width, int height) : pixels_(std::size_t(width) * height) {
    for (int y = 0; y < height; ++y)
      std::fill_n(pixels_.begin() + std::ptrdiff_t(y) * width, width, 0x203050u + std::uint32_t(y / 8) * 0x010101u);
    for (int window = 0; window < 2; ++window) {
      // The windows are 800 by 640 pixels at (100, 80) and (980, 200), so the screen must be at
      // least 1780 by 840 pixels.
      const int left = 100 + window * 880, top = 80 + window * 120, columns = 100, rows = 40;
      for (int y = top; y < top + rows * 16; ++y)
        std::fill_n(pixels_.begin() + std::ptrdiff_t(y) * width + left, columns * 8, 0xF0F0F0u);
      for (int row = 0; row < rows; ++row)
        for (int c = 0; c < static_cast<int>(mix(row + window * 97) % columns); ++c)
          drawCharacter(pixels_, width, left + c * 8, top + row * 16, mix(row * 31 + c), 0x202020u);
    }
  }
  std::string name() const override { return "still screen"; }
  const Pixels& frame(int) override { return pixels_; }

 private:
  Pixels pixels_;
};

// A full-screen terminal printing a line at every frame: all of it scrolls up by one line.
class ScrollingText : public Content {
 public:
  ScrollingText(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height, kBack) {
    // There are height / 16 text rows; at 1080 pixels that is 67 rows, with 8 pixel rows of
    // background left below them.
    for (int row = 0; row < height / 16; ++row) drawLine(pixels_, width_, row * 16, width / 8, row, kText);
  }
  std::string name() const override { return "scrolling text"; }
  const Pixels& frame(int k) override {
    // Frame 0 is the starting screen; each later call scrolls once more, so frames must be asked
    // for in order.
    if (k == 0) return pixels_;
    const int rows = height_ / 16;
    // Moves rows 1 to rows minus 1 up by one text row; the overlap is allowed because the
    // destination starts before the source.
    std::copy(pixels_.begin() + std::ptrdiff_t(16) * width_, pixels_.begin() + std::ptrdiff_t(rows * 16) * width_,
              pixels_.begin());
    const int top = (rows - 1) * 16;
    std::fill(pixels_.begin() + std::ptrdiff_t(top) * width_, pixels_.begin() + std::ptrdiff_t(rows * 16) * width_,
              kBack);
    drawLine(pixels_, width_, top, width_ / 8, rows - 1 + k, kText);
    return pixels_;
  }

 private:
  static constexpr std::uint32_t kBack = 0x1E1E1E, kText = 0xC8D8C8;
  int width_, height_;
  Pixels pixels_;
};

// ffmpeg's testsrc2 pattern, full screen, read from an ffmpeg process.
class Motion : public Content {
 public:
  Motion(int width, int height, int count) : pixels_(std::size_t(width) * height) {
    // Raw bgr0 gives bytes B, G, R, 0 for each pixel, which read as a 32-bit word on a
    // little-endian machine is 0x00RRGGBB.
    const std::string command = "ffmpeg -nostdin -v error -f lavfi -i testsrc2=s=" + std::to_string(width) + "x" +
                                std::to_string(height) + ":r=30 -frames:v " + std::to_string(count) +
                                " -pix_fmt bgr0 -f rawvideo -";
    pipe_ = popen(command.c_str(), "r");
    if (!pipe_) throw std::runtime_error("cannot run ffmpeg");
  }
  ~Motion() override { pclose(pipe_); }
  std::string name() const override { return "full-screen motion"; }
  const Pixels& frame(int) override {
    // Each call reads exactly one frame; a short read, as when ffmpeg ends early or fails, throws.
    if (std::fread(pixels_.data(), 4, pixels_.size(), pipe_) != pixels_.size())
      throw std::runtime_error("ffmpeg gave fewer frames");
    return pixels_;
  }

 private:
  Pixels pixels_;
  FILE* pipe_ = nullptr;
};

}  // namespace

std::vector<std::unique_ptr<Content>> contents(int width, int height, int count) {
  std::vector<std::unique_ptr<Content>> all;
  all.push_back(std::make_unique<StillScreen>(width, height));
  all.push_back(std::make_unique<ScrollingText>(width, height));
  all.push_back(std::make_unique<Motion>(width, height, count));
  return all;
}

}  // namespace bench
