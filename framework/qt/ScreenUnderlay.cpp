#include "framework/qt/ScreenUnderlay.h"

#include "framework/qt/Peers.h"
#include "framework/qt/WindowWidgets.h"
#include "framework/x11/Desktop.h"
#include "framework/x11/X11Display.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace fw::detail {
namespace {

constexpr const char* kVeilName = "fwUnderlayVeil";

// Paints the content's underlay over the face and the controls; lets every pointer event through
// to what lies beneath it.
class UnderlayVeil : public QWidget {
 public:
  explicit UnderlayVeil(WindowContent* content) : QWidget(content), content_(content) {
    setObjectName(kVeilName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!content_->owner || content_->underlay.isNull()) return;
    int transparency = content_->owner->Transparency();
    if (transparency <= 0) return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.setOpacity(transparency / 255.0);
    painter.drawImage(0, 0, content_->underlay);
  }

 private:
  WindowContent* content_;
};

QWidget* veilOf(WindowContent* content) { return content->findChild<QWidget*>(kVeilName); }

}  // namespace

void prepareUnderlay(WindowPeer& peer, int transparency) {
  auto* content = static_cast<WindowContent*>(peer.content.data());
  if (!content) return;
  QWidget* veil = veilOf(content);
  if (transparency <= 0 || !toolkitDisplay() || compositorRunning()) {
    content->underlay = QImage();
    if (veil) veil->hide();
    return;
  }
  // The content area's place on the screen once shown; for a hidden top-level window the toolkit
  // answers from the geometry it will be given.
  QPoint origin = content->mapToGlobal(QPoint(0, 0));
  QScreen* screen = QGuiApplication::screenAt(origin);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // The toolkit counts a grab of the whole screen from that screen's own corner.
  QPoint onScreen = origin - screen->geometry().topLeft();
  content->underlay = screen->grabWindow(0, onScreen.x(), onScreen.y(), content->width(), content->height()).toImage();
  if (!veil) veil = new UnderlayVeil(content);
  veil->setGeometry(QRect(QPoint(0, 0), content->underlay.size()));
  veil->raise();
  veil->show();
}

void refreshUnderlay(WindowPeer& peer) {
  auto* content = static_cast<WindowContent*>(peer.content.data());
  if (!content) return;
  if (QWidget* veil = veilOf(content)) veil->update();
}

}  // namespace fw::detail
