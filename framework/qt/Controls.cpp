#include "framework/qt/Controls.h"

namespace fw::detail {

void setTextSize(QWidget* widget, int points) {
  if (points <= 0) return;
  QFont font = widget->font();
  font.setPixelSize(points);
  widget->setFont(font);
}

QString captionText(const std::string& text) {
  return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace fw::detail
