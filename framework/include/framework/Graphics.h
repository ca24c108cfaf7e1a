#pragma once
// A drawing context: of a picture (drawing into it) or of a window (measuring its text).

#include <cstdint>
#include <memory>
#include <string>

namespace fw {

class Picture;

namespace detail {
struct GraphicsPeer;
}

class Graphics {
 public:
  explicit Graphics(std::unique_ptr<detail::GraphicsPeer> peer);
  ~Graphics();

  // Stands for "the picture's own width or height" in DrawPicture.
  static constexpr int kOwnSize = -10000;

  // Draws the part (sourceX, sourceY, sourceWidth, sourceHeight) of `picture` into the rectangle
  // (x, y, destWidth, destHeight) of this context, scaled to fit; kOwnSize for a size means the
  // picture's own. What falls outside the context does not show.
  void DrawPicture(const Picture& picture, int x, int y, int destWidth = kOwnSize, int destHeight = kOwnSize,
                   int sourceX = 0, int sourceY = 0, int sourceWidth = kOwnSize, int sourceHeight = kOwnSize);

  // Width of the text in pixels in this context's font.
  double StringWidth(const std::string& text);

  int Width() const;
  int Height() const;

  detail::GraphicsPeer& peer() const { return *peer_; }

 private:
  std::unique_ptr<detail::GraphicsPeer> peer_;
};

}  // namespace fw
