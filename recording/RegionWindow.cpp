#include "recording/RegionWindow.h"

void RegionWindow::Layout() {
  // Height 0: no content area, only the title bar shows. Not visible, resizeable or closeable.
  applyDesign({.width = 100,
               .height = 0,
               .minWidth = 100,
               .minHeight = 0,
               .maxWidth = 100,
               .maxHeight = 0,
               .frame = 3,
               .fullScreen = false,
               .menuBarVisible = false,
               .hasBackColor = true,
               .backColor = 0xFFFFFF,
               .title = "",
               .visible = false,
               .closeButton = false});
}

void RegionWindow::CreateControls() {}

std::shared_ptr<class RegionWindow> RegionWindow() { return fw::implicitWindow<class RegionWindow>("RegionWindow"); }
