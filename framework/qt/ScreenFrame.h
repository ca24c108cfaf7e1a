#pragma once
// Private to the framework: the program's global screen pixels and the toolkit's.
//
// The program counts global screen pixels from the main screen's top-left corner (the primary
// monitor's), y down. The toolkit and X11 count from the X screen's top-left corner (the root
// window's), which is elsewhere when another monitor lies left of or above the main one. Every
// place where a global position crosses between the two goes through these: window places, the
// screens' rectangles, the pointer position and the capture. Main thread only.

#include <QPoint>
#include <QRect>

namespace fw::detail {

// The main screen's top-left corner in the toolkit's (root window) pixels; 0, 0 without a screen.
QPoint mainScreenOrigin();

inline QPoint toToolkit(QPoint global) { return global + mainScreenOrigin(); }
inline QRect toToolkit(QRect global) { return global.translated(mainScreenOrigin()); }
inline QPoint fromToolkit(QPoint toolkit) { return toolkit - mainScreenOrigin(); }
inline QRect fromToolkit(QRect toolkit) { return toolkit.translated(-mainScreenOrigin()); }

}  // namespace fw::detail
