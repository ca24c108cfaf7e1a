#pragma once
// Private to the framework: a drawn title bar for floating windows where no window manager draws
// one. Without it such a window would show no title at all, and a floating window without a
// content area (height 0), whose title is all it shows, would not show anything.

namespace fw {
struct WindowDesign;
}

namespace fw::detail {

struct WindowPeer;

// Adds the strip above the content area (once) when the design is a floating window and no
// window manager runs. The strip shows the window's title and follows its changes; Left and Top
// stay the window's outer corner, Width and Height the content area's.
void addTitleStripWhereNeeded(WindowPeer& peer, const WindowDesign& design);

}  // namespace fw::detail
