#include "framework/qt/WindowPlace.h"

#include "framework/qt/Peers.h"
#include "framework/x11/Desktop.h"
#include "framework/x11/WindowPlacement.h"

#include <QWindow>

namespace fw::detail {

void setLeftOrTop(WindowPeer& peer, std::optional<int> left, std::optional<int> top) {
  QWidget* host = peer.host;
  if (!host) return;
  auto& place = peer.place;
  if (!place.shownBefore) {
    if (left) place.givenLeft = left;
    if (top) place.givenTop = top;
  }
  QPoint target(left.value_or(host->x()), top.value_or(host->y()));
  if (host->isVisible()) place.programPlace = target;
  host->move(target);
}

void placeFirstShowing(WindowPeer& peer) {
  QWidget* host = peer.host;
  auto& place = peer.place;
  if (!host || place.shownBefore) return;
  place.shownBefore = true;
  if (place.givenLeft.has_value() == place.givenTop.has_value() || !windowManagerRunning()) return;
  // One coordinate: the window manager places the window (the toolkit leaves the place to it when
  // the program has not moved the window), then that coordinate is applied.
  host->setAttribute(Qt::WA_Moved, false);
  std::optional<int> left = place.givenLeft, top = place.givenTop;
  std::weak_ptr<Window> placed = peer.owner.weak_from_this();
  whenShown(host->winId(), [placed, left, top] {
    auto window = placed.lock();
    int frameLeft = 0, frameTop = 0;
    if (!window || !window->peer().host || !framePosition(window->peer().host->winId(), frameLeft, frameTop)) return;
    setLeftOrTop(window->peer(), left.value_or(frameLeft), top.value_or(frameTop));
  });
}

void placeShowing(WindowPeer& peer) {
  QWidget* host = peer.host;
  auto& place = peer.place;
  if (!host || !place.hiddenFrame) return;
  QWindow* window = host->windowHandle();
  if (!window) return;
  // Naming the place makes it one that a window manager keeps. Out of its frame the toolkit knows
  // no frame, and the window's gravity says which corner the window manager takes the place for:
  // the frame's, or the window's own.
  QPoint frame = *place.hiddenFrame;
  place.hiddenFrame.reset();
  if (hasStaticGravity(host->winId())) {
    window->setPosition(frame + place.hiddenInset);
  } else {
    window->setFramePosition(frame);
  }
}

void rememberPlaceOnHiding(WindowPeer& peer) {
  QWidget* host = peer.host;
  if (!host) return;
  peer.place.hiddenFrame = host->frameGeometry().topLeft();
  peer.place.hiddenInset = host->geometry().topLeft() - host->frameGeometry().topLeft();
}

bool isOutsideMove(WindowPeer& peer) {
  QWidget* host = peer.host;
  if (!host) return false;
  bool moved = takeMoveWhileShown(host->internalWinId());
  auto& programPlace = peer.place.programPlace;
  if (programPlace && *programPlace == host->pos()) {
    programPlace.reset();
    return false;
  }
  return moved && host->isVisible();
}

}  // namespace fw::detail
