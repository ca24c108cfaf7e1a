// Hot-key presses arrive among the toolkit's X11 events on the main thread, reported on the root
// window where the keys are grabbed. A native event filter takes them out and raises the event
// from the event loop afterwards, so a handler that opens a modal window does not run inside the
// toolkit's event processing.
#include "framework/HotKeyListener.h"

#include "framework/Dispatch.h"
#include "framework/x11/HotKeyBindings.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

namespace fw {
namespace {

std::vector<HotKeyListener*>& listeners() {
  static std::vector<HotKeyListener*> listening;
  return listening;
}

bool isListening(HotKeyListener* listener) {
  return std::find(listeners().begin(), listeners().end(), listener) != listeners().end();
}

void deliver(std::int32_t signature, std::int32_t id) {
  // A handler may end other listeners (or its own) inside a modal wait: ask again before each call.
  auto snapshot = listeners();
  for (HotKeyListener* listener : snapshot) {
    if (isListening(listener)) guarded([&] { listener->Event_HotKeyPressed(signature, id); });
  }
}

class HotKeyFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    auto hotKey = detail::hotKeyForPress(press->detail, press->state);
    if (!hotKey) return false;
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [signature = hotKey->signature, id = hotKey->id] { deliver(signature, id); });
    return true;
  }
};

void installFilter() {
  static bool installed = false;
  auto* toolkit = QCoreApplication::instance();
  if (installed || !toolkit) return;
  static HotKeyFilter filter;
  toolkit->installNativeEventFilter(&filter);
  installed = true;
}

}  // namespace

HotKeyListener::~HotKeyListener() { std::erase(listeners(), this); }

void HotKeyListener::Listen() {
  installFilter();
  if (!isListening(this)) listeners().push_back(this);
}

void HotKeyListener::Event_HotKeyPressed(std::int32_t, std::int32_t) {}

}  // namespace fw
