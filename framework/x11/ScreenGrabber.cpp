#include "framework/x11/ScreenGrabber.h"

#include "framework/x11/PixelFormat.h"
#include "framework/x11/X11Display.h"
#include "framework/x11/XErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fw::detail {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

PixelLayout layoutOf(const XImage& image) {
  return PixelLayout{image.bits_per_pixel, image.byte_order == MSBFirst, static_cast<std::uint32_t>(image.red_mask),
                     static_cast<std::uint32_t>(image.green_mask), static_cast<std::uint32_t>(image.blue_mask)};
}

bool sameLayout(const PixelLayout& a, const PixelLayout& b) {
  return a.bitsPerPixel == b.bitsPerPixel && a.mostSignificantByteFirst == b.mostSignificantByteFirst &&
         a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask;
}

// The colour the server's colour map gives each level of the channel of `mask`, 16 bits each.
std::vector<std::uint16_t> channelColours(Display* display, Colormap colormap, std::uint32_t mask, int channel) {
  auto bits = channelBits(mask);
  if (!bits) return {};
  std::vector<XColor> colours(bits->levels());
  for (std::uint32_t level = 0; level < bits->levels(); ++level) colours[level].pixel = level << bits->shift;
  XQueryColors(display, colormap, colours.data(), static_cast<int>(colours.size()));
  std::vector<std::uint16_t> values;
  values.reserve(colours.size());
  for (const XColor& colour : colours)
    values.push_back(channel == 0 ? colour.red : channel == 1 ? colour.green : colour.blue);
  return values;
}

// One shared memory segment that the X server writes grabbed pixels into. The segment is marked
// for removal as soon as both sides have attached it, so it cannot outlive the program.
class SharedSegment {
 public:
  static std::unique_ptr<SharedSegment> attach(Display* display, std::size_t bytes) {
    auto segment = std::unique_ptr<SharedSegment>(new SharedSegment(display));
    segment->info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment->info_.shmid < 0) return nullptr;
    void* address = shmat(segment->info_.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
      shmctl(segment->info_.shmid, IPC_RMID, nullptr);
      return nullptr;
    }
    segment->info_.shmaddr = static_cast<char*>(address);
    segment->info_.readOnly = False;
    segment->bytes_ = bytes;
    {
      // A server on another machine accepts the request and then refuses it with an error.
      XErrorTrap trap;
      segment->attached_ = XShmAttach(display, &segment->info_) && XSync(display, False) && !trap.failed();
    }
    shmctl(segment->info_.shmid, IPC_RMID, nullptr);
    if (!segment->attached_) return nullptr;
    return segment;
  }

  ~SharedSegment() {
    if (attached_) {
      XErrorTrap trap;
      XShmDetach(display_, &info_);
      XSync(display_, False);
    }
    if (info_.shmaddr) shmdt(info_.shmaddr);
  }
  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;

  std::size_t bytes() const { return bytes_; }
  XShmSegmentInfo& info() { return info_; }

 private:
  explicit SharedSegment(Display* display) : display_(display) { info_.shmaddr = nullptr; }
  Display* display_;
  XShmSegmentInfo info_{};
  std::size_t bytes_ = 0;
  bool attached_ = false;
};

}  // namespace

// Where one grab's pixels are kept: a shared segment, or the image of a plain request.
struct GrabBuffer {
  std::unique_ptr<SharedSegment> segment;
  ImagePtr segmentImage;  // describes the segment for the last area's size
  ImagePtr plainImage;
  GrabbedPixels pixels;
  std::vector<std::uint32_t> converted;  // the pixels turned into words, when the server's are not
};

struct ScreenGrabber::Connection {
  std::unique_ptr<Display, DisplayCloser> display;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = None;
  bool sharedMemoryAvailable = false;
  // How the server's pixels become words; made at the first grab. A DirectColor map can change at
  // any time, so its colours are read again at every grab.
  std::optional<PixelConverter> converter;
  PixelLayout converterLayout;
  std::string unreadable;
  // Declared after the display: let go before it closes. The grabs use them in turn, so that the
  // one before stays readable beside the last.
  GrabBuffer buffers[2];
  int last = 0;
  std::uint64_t grabs = 0;
  // Frame segments attached to the server by grabInto, and those it refused.
  std::map<int, XShmSegmentInfo> frameSegments;
  std::set<int> refusedSegments;
};

ScreenGrabber* ScreenGrabber::shared() {
  // Never destroyed: at exit the server may be gone already, and talking to it then would end the
  // process with an error. The system frees the connection and the segment.
  static ScreenGrabber* grabber = nullptr;
  if (grabber) return grabber;
  Display* toolkit = toolkitDisplay();
  if (!toolkit) return nullptr;
  // A connection of our own keeps our requests and their errors apart from the toolkit's.
  auto connection = std::make_unique<Connection>();
  connection->display.reset(XOpenDisplay(DisplayString(toolkit)));
  if (!connection->display) return nullptr;
  Display* display = connection->display.get();
  int screen = DefaultScreen(display);
  connection->root = RootWindow(display, screen);
  connection->visual = DefaultVisual(display, screen);
  connection->depth = DefaultDepth(display, screen);
  connection->colormap = DefaultColormap(display, screen);
  connection->sharedMemoryAvailable = XShmQueryExtension(display);
  grabber = new ScreenGrabber(std::move(connection));
  return grabber;
}

ScreenGrabber::ScreenGrabber(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

ScreenGrabber::~ScreenGrabber() = default;

PixelArea ScreenGrabber::rootArea() const {
  Display* display = connection_->display.get();
  int screen = DefaultScreen(display);
  return PixelArea{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

const std::string& ScreenGrabber::unreadableFormat() const { return connection_->unreadable; }

const PixelConverter* ScreenGrabber::converterFor(const XImage& image) {
  Connection& c = *connection_;
  const PixelLayout layout = layoutOf(image);
  const int visualClass = c.visual->c_class;
  const bool colourMapChanges = visualClass == DirectColor;
  if (c.converter && sameLayout(layout, c.converterLayout) && !colourMapChanges) return &*c.converter;
  c.converter.reset();
  if (visualClass == TrueColor || visualClass == DirectColor) {
    Display* display = c.display.get();
    c.converter = PixelConverter::make(layout, channelColours(display, c.colormap, layout.redMask, 0),
                                       channelColours(display, c.colormap, layout.greenMask, 1),
                                       channelColours(display, c.colormap, layout.blueMask, 2));
  }
  c.converterLayout = layout;
  if (!c.converter) {
    static const char* const kClassNames[] = {"StaticGray",  "GrayScale", "StaticColor",
                                              "PseudoColor", "TrueColor", "DirectColor"};
    c.unreadable = "depth " + std::to_string(image.depth) + ", " + std::to_string(image.bits_per_pixel) +
                   " bits a pixel, " + (visualClass >= 0 && visualClass <= 5 ? kClassNames[visualClass] : "unknown");
    return nullptr;
  }
  return &*c.converter;
}

bool ScreenGrabber::usesSharedMemory() const { return connection_->buffers[connection_->last].segment != nullptr; }

bool ScreenGrabber::grab(const PixelArea& area, GrabbedPixels& pixels, GrabbedPixels& before) {
  Connection& c = *connection_;
  Display* display = c.display.get();
  const auto width = static_cast<unsigned>(area.width);
  const auto height = static_cast<unsigned>(area.height);
  const std::size_t bytes = std::size_t{width} * height * 4;
  before = c.buffers[c.last].pixels;
  c.last ^= 1;
  GrabBuffer& buffer = c.buffers[c.last];
  buffer.pixels = {};

  if (c.sharedMemoryAvailable && (!buffer.segment || buffer.segment->bytes() < bytes)) {
    buffer.segmentImage.reset();
    buffer.segment.reset();
    buffer.segment = SharedSegment::attach(display, bytes);
    // No segment to be had (a remote server, no shared memory left): plain requests from now on.
    if (!buffer.segment) {
      c.sharedMemoryAvailable = false;
      before = {};
      for (auto& each : c.buffers) {
        each.segmentImage.reset();
        each.segment.reset();
      }
    }
  }
  XImage* image = nullptr;
  if (buffer.segment) {
    if (!buffer.segmentImage || buffer.segmentImage->width != area.width ||
        buffer.segmentImage->height != area.height) {
      buffer.segmentImage.reset(XShmCreateImage(display, c.visual, static_cast<unsigned>(c.depth), ZPixmap,
                                                buffer.segment->info().shmaddr, &buffer.segment->info(), width,
                                                height));
      if (!buffer.segmentImage) return false;
    }
    image = buffer.segmentImage.get();
    if (!converterFor(*image)) return false;
    XErrorTrap trap;
    if (!XShmGetImage(display, c.root, image, area.left, area.top, AllPlanes) || trap.failed()) return false;
  } else {
    buffer.plainImage.reset();
    XErrorTrap trap;
    buffer.plainImage.reset(XGetImage(display, c.root, area.left, area.top, width, height, AllPlanes, ZPixmap));
    image = buffer.plainImage.get();
    if (!image || trap.failed() || !converterFor(*image)) return false;
  }
  const PixelConverter& converter = *c.converter;
  if (converter.isPlain()) {
    buffer.pixels.data = reinterpret_cast<const std::uint32_t*>(image->data);
    buffer.pixels.strideBytes = static_cast<std::size_t>(image->bytes_per_line);
  } else {
    buffer.converted.resize(std::size_t{width} * height);
    for (unsigned row = 0; row < height; ++row) {
      converter.convertRow(
          reinterpret_cast<const std::uint8_t*>(image->data) + std::size_t(image->bytes_per_line) * row,
          buffer.converted.data() + std::size_t{width} * row, area.width);
    }
    buffer.pixels.data = buffer.converted.data();
    buffer.pixels.strideBytes = std::size_t{width} * 4;
  }
  buffer.pixels.area = area;
  buffer.pixels.serial = ++c.grabs;
  pixels = buffer.pixels;
  return true;
}

bool ScreenGrabber::grabInto(const PixelArea& area, int segment, void* address, std::size_t strideBytes,
                             GrabbedPixels& pixels) {
  Connection& c = *connection_;
  if (!c.sharedMemoryAvailable || !c.converter || !c.converter->isPlain() || c.visual->c_class != TrueColor ||
      strideBytes != std::size_t(area.width) * 4)
    return false;
  if (c.refusedSegments.count(segment)) return false;
  Display* display = c.display.get();
  auto attached = c.frameSegments.find(segment);
  if (attached == c.frameSegments.end()) {
    XShmSegmentInfo info{};
    info.shmid = segment;
    info.shmaddr = static_cast<char*>(address);
    info.readOnly = False;
    XErrorTrap trap;
    if (!XShmAttach(display, &info) || !XSync(display, False) || trap.failed()) {
      c.refusedSegments.insert(segment);
      return false;
    }
    attached = c.frameSegments.emplace(segment, info).first;
  }
  XShmSegmentInfo& info = attached->second;
  ImagePtr image(XShmCreateImage(display, c.visual, static_cast<unsigned>(c.depth), ZPixmap,
                                 static_cast<char*>(address), &info, static_cast<unsigned>(area.width),
                                 static_cast<unsigned>(area.height)));
  if (!image || image->bits_per_pixel != 32 || std::size_t(image->bytes_per_line) != strideBytes ||
      !sameLayout(layoutOf(*image), c.converterLayout))
    return false;
  {
    XErrorTrap trap;
    if (!XShmGetImage(display, c.root, image.get(), area.left, area.top, AllPlanes) || trap.failed()) return false;
  }
  // The image only described the segment: its memory is the frame's.
  image->data = nullptr;
  // The grabs before lie in no buffer of ours now.
  for (auto& buffer : c.buffers) buffer.pixels = {};
  pixels.data = static_cast<const std::uint32_t*>(address);
  pixels.strideBytes = strideBytes;
  pixels.area = area;
  pixels.serial = ++c.grabs;
  return true;
}

void ScreenGrabber::forgetSegment(int segment) {
  Connection& c = *connection_;
  c.refusedSegments.erase(segment);
  auto attached = c.frameSegments.find(segment);
  if (attached == c.frameSegments.end()) return;
  XErrorTrap trap;
  XShmDetach(c.display.get(), &attached->second);
  XSync(c.display.get(), False);
  c.frameSegments.erase(attached);
}

}  // namespace fw::detail
