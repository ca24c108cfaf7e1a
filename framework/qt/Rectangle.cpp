/*
 * A control painting a filled rectangle with a bevel-like border: the top and left edges in one
 * color, the bottom and right in another. Each setter stores its value, with colors reduced to 24
 * bits and widths to zero or more, then asks the widget to repaint.
 */
#include "framework/Rectangle.h"

#include "framework/qt/Peers.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace fw {
namespace {

class RectangleWidget : public QWidget {
 public:
  explicit RectangleWidget(const Rectangle& owner) : owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QRgb(owner_.FillColor())));
    // The border is limited by the widget's size. A width of 5 on a widget 3 pixels tall draws 3.
    int border = std::min({owner_.BorderWidth(), width(), height()});
    if (border <= 0) return;
    QColor topLeft{QRgb(owner_.TopLeftColor())};
    QColor bottomRight{QRgb(owner_.BottomRightColor())};
    painter.fillRect(0, 0, width(), border, topLeft);
    painter.fillRect(0, 0, border, height(), topLeft);
    // Drawn after the top-left color, the bottom and right edges cover it in the top-right and
    // bottom-left corners.
    painter.fillRect(0, height() - border, width(), border, bottomRight);
    painter.fillRect(width() - border, 0, border, height(), bottomRight);
  }

 private:
  // The widget is built in its owner's constructor and reads the owner's colors at each paint.
  const Rectangle& owner_;
};

}  // namespace

Rectangle::Rectangle() : Control(std::make_unique<detail::ControlPeer>(new RectangleWidget(*this))) {}

void Rectangle::setFillColor(std::uint32_t rgb) {
  // Only the low 24 bits are kept.
  fillColor_ = rgb & 0xFFFFFF;
  repaint();
}

void Rectangle::setTopLeftColor(std::uint32_t rgb) {
  topLeftColor_ = rgb & 0xFFFFFF;
  repaint();
}

void Rectangle::setBottomRightColor(std::uint32_t rgb) {
  bottomRightColor_ = rgb & 0xFFFFFF;
  repaint();
}

void Rectangle::setBorderWidth(int pixels) {
  borderWidth_ = std::max(0, pixels);
  repaint();
}

void Rectangle::repaint() {
  // Only schedules a paint. Nothing happens once the widget is gone.
  if (peer().widget) peer().widget->update();
}

}  // namespace fw
