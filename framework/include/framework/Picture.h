#pragma once
// Pictures: pixels in memory, 32 bits per pixel with alpha. Copies made by the framework share
// their pixels until one of them is drawn into.

#include <cstdint>
#include <memory>
#include <string>

namespace fw {

class Graphics;

namespace detail {
struct PicturePeer;
}

class Picture {
 public:
  // A new picture, fully transparent. `depth` is accepted for the design's sake; pictures are 32-bit.
  Picture(int width, int height, int depth = 32);
  explicit Picture(std::unique_ptr<detail::PicturePeer> peer);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // The picture in a PNG (or other image) file; null when the file is missing or is not a picture.
  static std::shared_ptr<Picture> open(const std::string& path);

  int Width() const;
  int Height() const;

  // 1: pure white pixels of a picture without an alpha channel are drawn transparent. A picture
  // with an alpha channel is always drawn with it.
  int Transparent() const { return transparent_; }
  void setTransparent(int mode) { transparent_ = mode; }

  // The drawing context that paints into this picture.
  Graphics& graphics();

  // 0xAARRGGBB of one pixel, not premultiplied (tests, codecs). Outside the picture: 0.
  std::uint32_t pixel(int x, int y) const;
  // True when both pictures use the very same pixel memory.
  bool sharesPixelsWith(const Picture& other) const;
  // A new picture sharing this one's pixels until either is drawn into.
  std::shared_ptr<Picture> shallowCopy() const;

  detail::PicturePeer& peer() const { return *peer_; }

 private:
  std::unique_ptr<detail::PicturePeer> peer_;
  std::unique_ptr<Graphics> graphics_;
  int transparent_ = 0;
};

}  // namespace fw
