#pragma once
// Private to the framework: marks on the toolkit's top-level widgets and menus.

namespace fw::detail {

// Set (true) on every top-level widget that is one of the application's own windows: the windows
// of the program and the message boxes. HideApplication hides exactly these.
inline constexpr const char* kApplicationWindowProperty = "fwApplicationWindow";

// Set (true) on a window's top-level widget while a modal wait on it runs.
inline constexpr const char* kModalWindowProperty = "fwModalWindow";

// Set (true) besides kModalWindowProperty when that window covers the screen (the selection): it
// waits for the user's input there, and nothing may come up over it and take that input.
inline constexpr const char* kScreenCoveringWindowProperty = "fwScreenCoveringWindow";

// Set (true) on the status item's menu: it stays open when the application becomes inactive.
inline constexpr const char* kStatusMenuProperty = "fwStatusMenu";

}  // namespace fw::detail
