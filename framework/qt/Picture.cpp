#include "framework/Picture.h"

#include "framework/Graphics.h"
#include "framework/qt/CapturedFrame.h"
#include "framework/qt/KeptFrames.h"
#include "framework/qt/PackedPixels.h"
#include "framework/qt/Peers.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>

namespace fw {
namespace {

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
  if (image.isNull() && kept && kept->packed) return kept->packed->size();
  return image.size();
}

QImage& imageOf(Picture& picture) {
  settleFrame(picture.peer());
  leaveGroup(picture.peer());
  return picture.peer().image;
}

const QImage& imageOf(const Picture& picture) { return imageOf(const_cast<Picture&>(picture)); }

void paintPicture(QImage& target, const QImage& picture, int transparent, const QRect& targetRect,
                  const QRect& sourceRect) {
  QImage source = picture;
  if (transparent == 1 && !source.hasAlphaChannel()) {
    // The classic mode: pure white counts as transparent.
    QImage masked = source.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < masked.height(); ++row) {
      auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
      for (int col = 0; col < masked.width(); ++col) {
        if ((line[col] & 0xFFFFFF) == 0xFFFFFF) line[col] = 0;
      }
    }
    source = masked;
  }
  QPainter painter(&target);
  painter.drawImage(targetRect, source, sourceRect);
}

}  // namespace detail

Picture::Picture(int width, int height, int)
    : peer_(std::make_unique<detail::PicturePeer>(
          QImage(std::max(0, width), std::max(0, height), QImage::Format_ARGB32_Premultiplied))) {
  peer_->image.fill(Qt::transparent);
}

Picture::Picture(std::unique_ptr<detail::PicturePeer> peer) : peer_(std::move(peer)) {}

Picture::~Picture() = default;

std::shared_ptr<Picture> Picture::open(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
  return std::make_shared<Picture>(std::make_unique<detail::PicturePeer>(std::move(image)));
}

int Picture::Width() const { return peer_->size().width(); }
int Picture::Height() const { return peer_->size().height(); }

Graphics& Picture::graphics() {
  if (!graphics_) graphics_ = graphicsFor(*peer_);
  return *graphics_;
}

std::uint32_t Picture::pixel(int x, int y) const {
  const QImage& image = detail::imageOf(*this);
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
  return !image.isNull() && image.constBits() == other.peer_->image.constBits();
}

std::shared_ptr<Picture> Picture::shallowCopy() const {
  auto copy = std::make_shared<Picture>(std::make_unique<detail::PicturePeer>(detail::imageOf(*this)));
  copy->transparent_ = transparent_;
  return copy;
}

Graphics::Graphics(std::unique_ptr<detail::GraphicsPeer> peer) : peer_(std::move(peer)) {}

Graphics::~Graphics() = default;

int Graphics::Width() const {
  if (peer_->picture) return peer_->picture->size().width();
  return peer_->image ? peer_->image->width() : (peer_->widget ? peer_->widget->width() : 0);
}
int Graphics::Height() const {
  if (peer_->picture) return peer_->picture->size().height();
  return peer_->image ? peer_->image->height() : (peer_->widget ? peer_->widget->height() : 0);
}

void Graphics::DrawPicture(const Picture& picture, int x, int y, int destWidth, int destHeight, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight) {
  if (!peer_->image) return;
  // Drawing gives a kept frame raw pixels of its own.
  if (peer_->picture && !detail::leaveGroup(*peer_->picture)) return;
  QImage source = detail::imageOf(picture);
  if (source.isNull()) return;
  if (sourceWidth == kOwnSize) sourceWidth = source.width();
  if (sourceHeight == kOwnSize) sourceHeight = source.height();
  if (destWidth == kOwnSize) destWidth = source.width();
  if (destHeight == kOwnSize) destHeight = source.height();
  const QRect target(x, y, destWidth, destHeight);
  const QRect sourceRect(sourceX, sourceY, sourceWidth, sourceHeight);
  if (peer_->picture && peer_->picture->frame) {
    detail::drawIntoFrame(*peer_->picture,
                          detail::FrameDrawing{source, picture.Transparent(), target, sourceRect, {}, {}});
    return;
  }
  detail::paintPicture(*peer_->image, source, picture.Transparent(), target, sourceRect);
}

double Graphics::StringWidth(const std::string& text) {
  QFont font = peer_->widget ? peer_->widget->font() : QFont();
  return QFontMetricsF(font).horizontalAdvance(QString::fromStdString(text));
}

}  // namespace fw
