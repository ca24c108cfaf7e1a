/*
 * Draws pictures onto a peer's image and measures text in the peer's font. Width and Height take
 * the size from the picture first, then the image, then the widget, and give 0 when there is none.
 * DrawPicture resolves kOwnSize sizes from the source picture. It then either hands the drawing to
 * a captured frame that still waits for drawings, or paints it at once with paintPicture.
 */
#include "framework/Graphics.h"

#include "framework/Picture.h"
#include "framework/qt/CapturedFrame.h"
#include "framework/qt/ImageOf.h"
#include "framework/qt/KeptFrames.h"
#include "framework/qt/Peers.h"

#include <QFontMetricsF>
#include <QPainter>

namespace fw {

namespace detail {

// Masking works on a converted copy, so the picture's own pixels stay as they were. Comparing only
// the low 24 bits ignores the alpha byte: 0xFFFFFFFF becomes 0, which is fully transparent.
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

Graphics::Graphics(std::unique_ptr<detail::GraphicsPeer> peer) : peer_(std::move(peer)) {}

Graphics::~Graphics() = default;

// A picture's size wins even when an image is also set.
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
  // Without a target image nothing is drawn. When leaveGroup fails because memory is short for the
  // unpacking, the drawing is dropped.
  if (!peer_->image) return;
  // Drawing gives a kept frame raw pixels of its own.
  if (peer_->picture && !detail::leaveGroup(*peer_->picture)) return;
  QImage source = detail::imageOf(picture);
  if (source.isNull()) return;
  // For example, a destWidth of kOwnSize with a 640-pixel-wide source gives a 640-pixel-wide
  // target.
  if (sourceWidth == kOwnSize) sourceWidth = source.width();
  if (sourceHeight == kOwnSize) sourceHeight = source.height();
  if (destWidth == kOwnSize) destWidth = source.width();
  if (destHeight == kOwnSize) destHeight = source.height();
  const QRect target(x, y, destWidth, destHeight);
  const QRect sourceRect(sourceX, sourceY, sourceWidth, sourceHeight);
  // A frame still waiting for drawings takes the drawing as a FrameDrawing instead of having it
  // painted now.
  if (peer_->picture && peer_->picture->frame) {
    detail::drawIntoFrame(*peer_->picture,
                          detail::FrameDrawing{source, picture.Transparent(), target, sourceRect, {}, {}});
    return;
  }
  detail::paintPicture(*peer_->image, source, picture.Transparent(), target, sourceRect);
}

double Graphics::StringWidth(const std::string& text) {
  // Uses a default QFont when no widget is set.
  QFont font = peer_->widget ? peer_->widget->font() : QFont();
  return QFontMetricsF(font).horizontalAdvance(QString::fromStdString(text));
}

}  // namespace fw
