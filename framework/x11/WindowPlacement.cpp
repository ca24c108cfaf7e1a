// The events come from the toolkit's X connection on the main thread, through a native event
// filter that only watches: the toolkit handles every event as before.
#include "framework/x11/WindowPlacement.h"

#include "framework/x11/X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace fw::detail {
namespace {

// One window's state, built from the structure events on that window itself.
struct Placement {
  bool mapped = false;
  // True from the first Expose after a map until the next unmap.
  bool shown = false;
  // Inside a window manager's frame: the server's own reports are then relative to the frame.
  bool framed = false;
  // The last position known in root coordinates. It is empty until a usable report arrives, and it
  // is cleared when the window changes parent.
  std::optional<std::pair<int, int>> rootPosition;
  bool movedWhileShown = false;
  // Waiting actions. They are queued at the first Expose after a map; any added while the window
  // is shown wait until it is unmapped and shown again.
  std::vector<std::function<void()>> whenShown;
};

// By X window; a window is unmapped until its first MapNotify.
std::map<xcb_window_t, Placement>& placements() {
  static std::map<xcb_window_t, Placement> byWindow;
  return byWindow;
}

xcb_window_t rootWindow() {
  xcb_connection_t* connection = toolkitConnection();
  return connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root : 0;
}

void exposed(Placement& placement) {
  if (!placement.mapped || placement.shown) return;
  placement.shown = true;
  auto actions = std::move(placement.whenShown);
  // A moved-from vector is left in an unspecified state, so it is emptied explicitly before new
  // actions are added.
  placement.whenShown.clear();
  // The actions go through zero-delay timers, so they run later from the event loop and not inside
  // the event filter.
  for (auto& action : actions) QTimer::singleShot(0, QCoreApplication::instance(), std::move(action));
}

void configured(Placement& placement, const xcb_configure_notify_event_t& configure, bool sent) {
  // A window manager's report is sent, in root coordinates; the server's own is in the parent's.
  if (!sent && placement.framed) return;
  std::pair<int, int> position{configure.x, configure.y};
  // A first report after a map or reparent only records the position. Only a later report that
  // differs counts as a move.
  if (placement.shown && placement.rootPosition && *placement.rootPosition != position)
    placement.movedWhileShown = true;
  placement.rootPosition = position;
}

class PlacementFilter : public QAbstractNativeEventFilter {
 public:
  // The filter always returns false, so the toolkit still receives every event.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit of the type marks an event delivered by SendEvent; the low seven bits hold the
    // event type.
    const bool sent = event->response_type & 0x80;
    switch (event->response_type & 0x7f) {
      case XCB_MAP_NOTIFY: {
        auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        // Accepting only events whose event field equals the window keeps the copy sent to the
        // window itself and skips the copies reported to its parent.
        if (map->event == map->window) placements()[map->window].mapped = true;
        break;
      }
      case XCB_EXPOSE: {
        // An Expose does not create an entry, so it affects only windows already seen.
        auto found = placements().find(reinterpret_cast<xcb_expose_event_t*>(event)->window);
        if (found != placements().end()) exposed(found->second);
        break;
      }
      case XCB_UNMAP_NOTIFY: {
        auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
        if (unmap->event != unmap->window) break;
        auto& placement = placements()[unmap->window];
        // Resetting these lets the next map and Expose mark the window shown again and run newly
        // queued actions.
        placement.mapped = placement.shown = placement.movedWhileShown = false;
        break;
      }
      case XCB_REPARENT_NOTIFY: {
        auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
        if (reparent->event != reparent->window) break;
        auto& placement = placements()[reparent->window];
        // A change of parent also changes the origin of the server's coordinates, so the old
        // position no longer applies.
        placement.framed = reparent->parent != rootWindow();
        placement.rootPosition.reset();
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        if (configure->event == configure->window) configured(placements()[configure->window], *configure, sent);
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        auto* destroy = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        // The window's entry is removed, and any actions still waiting for it are dropped with it.
        if (destroy->event == destroy->window) placements().erase(destroy->window);
        break;
      }
      default:
        break;
    }
    return false;
  }
};

}  // namespace

void followWindowPlacements() {
  static bool following = false;
  auto* toolkit = QCoreApplication::instance();
  // Without an application nothing is installed and `following` stays false, so a later call can
  // try again.
  if (following || !toolkit) return;
  static PlacementFilter filter;
  toolkit->installNativeEventFilter(&filter);
  following = true;
}

bool takeMoveWhileShown(unsigned long window) {
  auto found = placements().find(static_cast<xcb_window_t>(window));
  if (found == placements().end() || !found->second.movedWhileShown) return false;
  // Reading the flag clears it, so each move is reported once.
  found->second.movedWhileShown = false;
  return true;
}

void whenShown(unsigned long window, std::function<void()> action) {
  // This may create the entry before the window's first MapNotify; the entry starts unmapped.
  placements()[static_cast<xcb_window_t>(window)].whenShown.push_back(std::move(action));
}

bool framePosition(unsigned long window, int& left, int& top) {
  xcb_connection_t* connection = toolkitConnection();
  if (!connection) return false;
  // Up the tree to the root window's child that holds the window.
  auto held = static_cast<xcb_window_t>(window);
  // Each step costs one round trip to the server. The loop stops at the window whose parent is the
  // root, which is the frame when a window manager has framed the window.
  while (true) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, held), nullptr);
    if (!tree) return false;
    const bool topLevel = tree->parent == tree->root;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (topLevel) break;
    held = parent;
  }
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, held), nullptr);
  if (!geometry) return false;
  // The position of the top-level window relative to the root.
  left = geometry->x;
  top = geometry->y;
  std::free(geometry);
  return true;
}

bool hasStaticGravity(unsigned long window) {
  xcb_connection_t* connection = toolkitConnection();
  if (!connection) return false;
  // WM_NORMAL_HINTS, as the window manager reads it: 18 cardinals, the flags first and the gravity
  // last, given when the flags hold PWinGravity.
  constexpr std::uint32_t kWinGravityGiven = 1u << 9;
  auto* hints = xcb_get_property_reply(connection,
                                       xcb_get_property(connection, 0, static_cast<xcb_window_t>(window),
                                                        XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                                       nullptr);
  if (!hints) return false;
  bool isStatic = false;
  // The format and length checks make sure all 18 32-bit values are present before the flags and
  // the gravity are read.
  if (hints->format == 32 && xcb_get_property_value_length(hints) >= 18 * 4) {
    auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(hints));
    isStatic = (values[0] & kWinGravityGiven) && values[17] == XCB_GRAVITY_STATIC;
  }
  std::free(hints);
  return isStatic;
}

}  // namespace fw::detail
