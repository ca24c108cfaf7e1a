/*
 * A picture is a peer holding a QImage, kept in premultiplied ARGB or RGB32, or only packed when
 * it is a kept frame. Width and height come from the peer, so they are right either way. Graphics
 * are made on first use and write straight into the peer's image. Opening a file converts it to
 * one of the two 32-bit formats. Sharing is judged after both frames are settled: by a common kept
 * group, or else by a common pixel buffer.
 */
#include "framework/Picture.h"

#include "framework/Graphics.h"
#include "framework/qt/CapturedFrame.h"
#include "framework/qt/ImageOf.h"
#include "framework/qt/KeptFrames.h"
#include "framework/qt/PackedPixels.h"
#include "framework/qt/Peers.h"

#include <QImageReader>

namespace fw {
namespace {

// The Graphics points into the peer's image, so it lives no longer than the peer. Its width and
// height are read once, here.
std::unique_ptr<Graphics> graphicsFor(detail::PicturePeer& picture) {
  QImage& image = picture.image;
  auto peer = std::make_unique<detail::GraphicsPeer>();
  peer->image = &image;
  peer->picture = &picture;
  peer->width = image.width();
  peer->height = image.height();
  return std::make_unique<Graphics>(std::move(peer));
}

}  // namespace

namespace detail {

PicturePeer::PicturePeer(QImage pixels) : image(std::move(pixels)) {}
PicturePeer::~PicturePeer() = default;

QSize PicturePeer::size() const {
  // A kept frame whose group holds only packed pixels has a null image, so its size comes from the
  // packed copy.
  if (image.isNull() && kept && kept->packed) return kept->packed->size();
  return image.size();
}

}  // namespace detail

Picture::Picture(int width, int height, int)
    : peer_(std::make_unique<detail::PicturePeer>(
          QImage(std::max(0, width), std::max(0, height), QImage::Format_ARGB32_Premultiplied))) {
  // A new picture starts fully transparent.
  peer_->image.fill(Qt::transparent);
}

Picture::Picture(std::unique_ptr<detail::PicturePeer> peer) : peer_(std::move(peer)) {}

Picture::~Picture() = default;

std::shared_ptr<Picture> Picture::open(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  // Any other format is converted: to premultiplied ARGB when it has an alpha channel, else to
  // RGB32.
  if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  return std::make_shared<Picture>(std::make_unique<detail::PicturePeer>(std::move(image)));
}

int Picture::Width() const { return peer_->size().width(); }
int Picture::Height() const { return peer_->size().height(); }

Graphics& Picture::graphics() {
  // Made once and reused on later calls.
  if (!graphics_) graphics_ = graphicsFor(*peer_);
  return *graphics_;
}

std::uint32_t Picture::pixel(int x, int y) const {
  const QImage& image = detail::imageOf(*this);
  // A point outside the image reads as 0.
  if (!image.valid(x, y)) return 0;
  // Not premultiplied, whatever the image keeps.
  return image.pixelColor(x, y).rgba();
}

bool Picture::sharesPixelsWith(const Picture& other) const {
  detail::settleFrame(*peer_);
  detail::settleFrame(*other.peer_);
  // Frames of one kept group show the same pixels, raw or packed.
  if (peer_->kept && peer_->kept == other.peer_->kept) return true;
  const QImage& image = peer_->image;
  // Two null images never share. Otherwise the pictures share when both point at one pixel buffer,
  // as QImage copies do until one is written.
  return !image.isNull() && image.constBits() == other.peer_->image.constBits();
}

std::shared_ptr<Picture> Picture::shallowCopy() const {
  // The copied QImage shares the pixel buffer with this picture until either one is written.
  auto copy = std::make_shared<Picture>(std::make_unique<detail::PicturePeer>(detail::imageOf(*this)));
  copy->transparent_ = transparent_;
  return copy;
}

}  // namespace fw
