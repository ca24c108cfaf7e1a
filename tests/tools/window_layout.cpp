// Prints how the settings window's controls come out on the X display of $DISPLAY, for the layout
// tests at several screen resolutions: one line per control,
//
//   NAME PARENT box L T W H inside L T W H text L T W H indicator L T W H pixels N
//
// (PARENT "-" for the window), then "menubar N" (its text's pixel size) and "window W H".
#include "app/App.h"
#include "framework/Application.h"
#include "framework/Dispatch.h"
#include "framework/testing/Layout.h"
#include "preferences/MainWindow.h"

#include <cstdio>

namespace {

void print(const char* label, const fw::testing::Box& b) {
  std::printf(" %s %d %d %d %d", label, b.left, b.top, b.width, b.height);
}

}  // namespace

int main() {
  fw::ensureToolkit(fw::Platform::X11);
  auto application = createApplication();
  auto window = MainWindow();
  window->Show();
  for (int i = 0; i < 20; ++i) fw::RuntimeBackgroundTask();
  for (const auto& c : fw::testing::layoutOf(*window)) {
    std::printf("%s %s", c.name.c_str(), c.parent.empty() ? "-" : c.parent.c_str());
    print("box", c.box);
    print("inside", c.inside);
    print("text", c.text);
    print("indicator", c.indicator);
    std::printf(" pixels %d\n", c.textPixels);
  }
  std::printf("menubar %d\nwindow %d %d\n", fw::testing::menuBarTextPixels(*window), window->Width(), window->Height());
  return 0;
}
