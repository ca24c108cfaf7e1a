#pragma once
// Private to the framework: reads pixels of the X screen (the root window).
//
// Coordinates are root-window pixels (the toolkit runs without scaling). Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

typedef struct _XImage XImage;

namespace fw::detail {

class PixelConverter;

struct PixelArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Pixels of a grabbed area: `area.height` rows of `area.width` words 0x??RRGGBB (the top byte is
// undefined), `strideBytes` apart. Valid until the grab after next.
struct GrabbedPixels {
  const std::uint32_t* data = nullptr;
  std::size_t strideBytes = 0;
  PixelArea area;
  std::uint64_t serial = 0;  // counts the grabs; 0: no pixels
  const std::uint32_t* row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(data) + strideBytes * y);
  }
};

class ScreenGrabber {
 public:
  // The grabber of the toolkit's X display, connected on first use; null when the toolkit does not
  // run on X11 or the display cannot be reached.
  static ScreenGrabber* shared();

  ~ScreenGrabber();
  ScreenGrabber(const ScreenGrabber&) = delete;
  ScreenGrabber& operator=(const ScreenGrabber&) = delete;

  // The root window's size; its top-left corner is 0, 0.
  PixelArea rootArea() const;

  // Grabs `area`, which must lie inside the root window, into `pixels`; `before` gets the pixels of
  // the grab before (whatever its area; no pixels when there was none). Uses shared memory with the
  // X server where it can (two segments in turn, reused and grown as needed), else plain image
  // requests. Pixels of another layout than 0x??RRGGBB words (16-bit or 30-bit screens, any
  // TrueColor or DirectColor visual) are converted as PixelFormat.h says. False when the server
  // refused or the screen's pixels cannot be read (see unreadableFormat).
  bool grab(const PixelArea& area, GrabbedPixels& pixels, GrabbedPixels& before);

  // Grabs `area` straight into a shared memory segment (see FrameMemory.h) at `address`, its rows
  // `strideBytes` apart, attaching the segment to the server the first time. Only for screens
  // whose pixels need no conversion, once a grab has found that out; false when the pixels are not
  // to be had this way (the caller grabs as usual). The pixels' top bytes are undefined.
  bool grabInto(const PixelArea& area, int segment, void* address, std::size_t strideBytes, GrabbedPixels& pixels);
  // Lets the server let go of a segment grabInto attached.
  void forgetSegment(int segment);

  // Empty, or what kind of screen pixels the grabs could not read ("depth 8, 8 bits a pixel,
  // PseudoColor"), once a grab has met them.
  const std::string& unreadableFormat() const;

  // Whether grabs go through shared memory (after the first grab).
  bool usesSharedMemory() const;

 private:
  struct Connection;
  explicit ScreenGrabber(std::unique_ptr<Connection> connection);
  // The conversion of the image's pixels, or null when they cannot be read.
  const PixelConverter* converterFor(const XImage& image);
  std::unique_ptr<Connection> connection_;
};

}  // namespace fw::detail
