/*
 * Draws a title bar as a child widget at the top of a frame-3 window's host. The strip watches its
 * host through an event filter and repaints when the host's title changes.
 * addTitleStripWhereNeeded decides from the design whether a strip belongs, and looks up an
 * existing one by object name so that repeated design changes add it only once.
 */
#include "framework/qt/TitleStrip.h"

#include "framework/Window.h"
#include "framework/qt/Peers.h"
#include "framework/x11/Desktop.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace fw::detail {
namespace {

constexpr const char* kStripName = "fwTitleStrip";
// Room left and right of the title, in pixels.
constexpr int kMargin = 5;

class TitleStrip : public QWidget {
 public:
  explicit TitleStrip(QWidget* host) : QWidget(host) {
    setObjectName(kStripName);
    // One line of the font plus four pixels, part of it for the rule along the bottom edge.
    setFixedHeight(fontMetrics().height() + 4);
    // The strip takes the window's width and never widens it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    host->installEventFilter(this);
  }

  // A width of 0 keeps the layout from sizing the host by the title's length.
  QSize sizeHint() const override { return {0, height()}; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false lets the host still receive every event it is sent, the title change
    // included.
    if (watched == parent() && event->type() == QEvent::WindowTitleChange) update();
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(kMargin, 0, -kMargin, -1), Qt::AlignLeft | Qt::AlignVCenter,
                     parentWidget()->windowTitle());
  }
};

}  // namespace

// Frame 3 with height 0 and not full-screen. Frame 3 with a content height of 100 is not a title
// alone.
bool isTitleOnly(const WindowDesign& design) { return design.frame == 3 && !design.fullScreen && design.height == 0; }

void addTitleStripWhereNeeded(WindowPeer& peer, const WindowDesign& design) {
  QWidget* host = peer.host;
  if (!host || design.fullScreen || design.frame != 3) return;
  if (host->findChild<QWidget*>(kStripName, Qt::FindDirectChildrenOnly)) return;
  // A frame-3 window that is not a title alone gets a strip only when no window manager runs.
  if (!isTitleOnly(design) && windowManagerRunning()) return;
  static_cast<QVBoxLayout*>(host->layout())->insertWidget(0, new TitleStrip(host));
}

}  // namespace fw::detail
