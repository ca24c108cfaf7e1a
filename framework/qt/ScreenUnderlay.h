#pragma once
// Private to the framework: window transparency where no compositing manager runs.
//
// There window opacity has no visible effect and a half-transparent window shows its plain face.
// So when such a window is shown, it first takes a picture of the screen its content area is
// about to cover (WindowContent::underlay), and a veil laid over the content area, above every
// control, paints that picture at the window's transparency t (0..255). Face and controls then
// come out as (255 - t) / 255 * face + t / 255 * screen, as a compositor would blend them.
// The picture is not renewed while the window is visible (it would show the window itself), so a
// transparent window that moves while visible still shows what lay under its first place.

namespace fw::detail {

struct WindowPeer;

// Before a hidden window is shown: takes the picture when the window is transparent and no
// compositor runs, and drops any earlier picture otherwise.
void prepareUnderlay(WindowPeer& peer, int transparency);

// After the window's transparency changed: repaints the veil at the new transparency.
void refreshUnderlay(WindowPeer& peer);

}  // namespace fw::detail
