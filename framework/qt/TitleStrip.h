#pragma once
// Private to the framework: a drawn title bar for floating windows where no window manager draws
// one. Without it such a window would show no title at all, and a floating window without a
// content area (height 0), whose title is all it shows, would not show anything.
//
// A floating window without a content area is a title alone, a read-out: it always draws its own
// title, on a window that no window manager manages (so that it shows under every one, exactly at
// its place and width) and that lets the pointer through to the windows beneath it, since it holds
// nothing to press.

namespace fw {
struct WindowDesign;
}

namespace fw::detail {

struct WindowPeer;

// Whether the design is such a title alone.
bool isTitleOnly(const WindowDesign& design);

// Adds the strip above the content area (once) when the design is a title alone, or a floating
// window where no window manager runs. The strip shows the window's title and follows its
// changes; Left and Top stay the window's outer corner, Width and Height the content area's.
void addTitleStripWhereNeeded(WindowPeer& peer, const WindowDesign& design);

}  // namespace fw::detail
