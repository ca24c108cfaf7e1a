/*
 * A plain-text label built on a QLabel. Its setters tie the vertical alignment to wrapping: top
 * when multiline, centred otherwise. Font and colour changes are made on copies that are then set
 * back on the widget.
 */
#include "framework/Label.h"

#include "framework/qt/Controls.h"

#include <QLabel>

namespace fw {
namespace {

QLabel* label(const Control& control) { return static_cast<QLabel*>(control.peer().widget.data()); }

}  // namespace

// Starts on a single line, with markup shown literally, left-aligned and vertically centred.
Label::Label() : Control(std::make_unique<detail::ControlPeer>(new QLabel)) {
  auto* native = label(*this);
  native->setWordWrap(false);
  native->setTextFormat(Qt::PlainText);
  native->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void Label::setText(const std::string& text) {
  text_ = text;
  // Stored texts break lines with a carriage return.
  label(*this)->setText(QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void Label::setTextAlign(Align align) {
  // The vertical part follows the current wrapping, so alignment and multiline can be set in
  // either order.
  Qt::Alignment vertical = label(*this)->wordWrap() ? Qt::AlignTop : Qt::AlignVCenter;
  switch (align) {
    case Align::Center:
      label(*this)->setAlignment(Qt::AlignHCenter | vertical);
      break;
    case Align::Right:
      label(*this)->setAlignment(Qt::AlignRight | vertical);
      break;
    default:
      label(*this)->setAlignment(Qt::AlignLeft | vertical);
      break;
  }
}

void Label::setMultiline(bool multiline) {
  auto* native = label(*this);
  native->setWordWrap(multiline);
  // Keeps only the horizontal bits. For example, a right-aligned label that becomes multiline gets
  // AlignRight | AlignTop.
  Qt::Alignment horizontal = native->alignment() & Qt::AlignHorizontal_Mask;
  native->setAlignment(horizontal | (multiline ? Qt::AlignTop : Qt::AlignVCenter));
}

void Label::setTextSize(int points) { detail::setTextSize(label(*this), points); }

void Label::setBold(bool bold) {
  QFont font = label(*this)->font();
  font.setBold(bold);
  label(*this)->setFont(font);
}

void Label::setUnderline(bool underline) {
  QFont font = label(*this)->font();
  font.setUnderline(underline);
  label(*this)->setFont(font);
}

void Label::setTextColor(std::uint32_t rgb) {
  QPalette palette = label(*this)->palette();
  // WindowText is the palette role QLabel uses for its text. The value is read as a QRgb.
  palette.setColor(QPalette::WindowText, QColor(QRgb(rgb)));
  label(*this)->setPalette(palette);
}

}  // namespace fw
