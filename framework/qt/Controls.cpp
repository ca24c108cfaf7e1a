/*
 * Derives the design-to-screen scale from the primary screen's dots per inch and applies it to
 * font sizes and caption text.
 */
#include "framework/qt/Controls.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace fw::detail {

double designScale() {
  QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return 1.0;
  // The ratio is floored at 0.5, so 72 dpi gives 0.75, while 30 dpi still gives 0.5.
  return std::max(0.5, screen->logicalDotsPerInchY() / 96.0);
}

// lround rounds halves away from zero, so 5 at scale 1.5 gives 8.
int scaledEdge(int design, double scale) { return static_cast<int>(std::lround(design * scale)); }

void setTextSize(QWidget* widget, int points) {
  if (points <= 0) return;
  QFont font = widget->font();
  font.setPixelSize(std::max(1, scaledEdge(points, designScale())));
  widget->setFont(font);
}

QString captionText(const std::string& text) {
  return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace fw::detail
