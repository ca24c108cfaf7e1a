// The status item on the toolkit's system tray icon: the XEmbed tray on X11, or the StatusNotifier
// protocol where the desktop offers it. Main thread only.

#include "framework/StatusItem.h"

#include "framework/Picture.h"
#include "framework/StatusMenu.h"
#include "framework/System.h"
#include "framework/qt/ImageOf.h"
#include "framework/qt/Peers.h"
#include "framework/qt/StatusPeers.h"

#include <QCursor>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

namespace fw {
namespace {

// A panel that starts with the session may offer its tray a little after the program has started.
constexpr std::int32_t kTrayWaitAfterLaunchTicks = 5 * 60;
constexpr int kTrayPollMs = 100;

// What the tray shows: the picture's icon, or while no picture is set an icon of the usual size
// with nothing in it.
QIcon iconOrBlank(const QIcon& icon) {
  if (!icon.isNull()) return icon;
  QPixmap blank(18, 18);
  blank.fill(Qt::transparent);
  return QIcon(blank);
}

}  // namespace

StatusItem::StatusItem() : peer_(std::make_unique<detail::StatusItemPeer>()) {}

StatusItem::~StatusItem() = default;

bool StatusItem::Available() {
  if (QSystemTrayIcon::isSystemTrayAvailable()) return true;
  if (Ticks() >= kTrayWaitAfterLaunchTicks) return false;
  QEventLoop wait;
  QTimer poll;
  poll.setInterval(kTrayPollMs);
  bool available = false;
  QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
    available = QSystemTrayIcon::isSystemTrayAvailable();
    if (available || Ticks() >= kTrayWaitAfterLaunchTicks) wait.quit();
  });
  poll.start();
  // Also ends when the application quits meanwhile.
  wait.exec();
  return available;
}

bool StatusItem::CreateMenu() {
  if (!peer_->icon) {
    peer_->icon = std::make_unique<QSystemTrayIcon>();
    QSystemTrayIcon* icon = peer_->icon.get();
    // A right click opens the menu through the tray; a left click opens it as well.
    QObject::connect(icon, &QSystemTrayIcon::activated, icon, [icon](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger && icon->contextMenu()) icon->contextMenu()->popup(QCursor::pos());
    });
  }
  QSystemTrayIcon* icon = peer_->icon.get();
  icon->setIcon(iconOrBlank(peer_->shownIcon));
  icon->setToolTip(QString::fromStdString(toolTip_));
  if (menu_) icon->setContextMenu(&menu_->peer().menu);
  icon->show();
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void StatusItem::setToolTip(const std::string& text) {
  toolTip_ = text;
  if (peer_->icon) peer_->icon->setToolTip(QString::fromStdString(text));
}

void StatusItem::setImage(std::shared_ptr<Picture> picture) {
  image_ = std::move(picture);
  peer_->shownIcon = image_ ? QIcon(QPixmap::fromImage(detail::imageOf(*image_))) : QIcon();
  if (peer_->icon) peer_->icon->setIcon(iconOrBlank(peer_->shownIcon));
}

void StatusItem::setMenu(std::shared_ptr<StatusMenu> menu) {
  menu_ = std::move(menu);
  if (peer_->icon) peer_->icon->setContextMenu(menu_ ? &menu_->peer().menu : nullptr);
}

}  // namespace fw
