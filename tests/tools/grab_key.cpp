// A second X client for the hot-key tests, grabbing a key combination the way another program on
// the desktop would:
//
//   grab_key [--locks] [--hold] KEY
//
// grabs Control+Alt+Super+KEY (KEY a key symbol name such as "Escape") on the root window of
// $DISPLAY; with --locks also in every CapsLock/NumLock state. It prints "grabbed" and, with
// --hold, keeps the grab until it is killed; without it lets go at once. Exit status 1 when another
// client holds the combination, 2 for bad arguments or no display.
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

int gError = 0;

int recordError(Display*, XErrorEvent* error) {
  if (gError == 0) gError = error->error_code;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool locks = false;
  bool hold = false;
  const char* key = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--locks") == 0)
      locks = true;
    else if (std::strcmp(argv[i], "--hold") == 0)
      hold = true;
    else
      key = argv[i];
  }
  Display* display = XOpenDisplay(nullptr);
  KeySym symbol = key ? XStringToKeysym(key) : NoSymbol;
  if (!display || symbol == NoSymbol) return 2;
  KeyCode code = XKeysymToKeycode(display, symbol);
  if (code == 0) return 2;
  const unsigned modifiers = ControlMask | Mod1Mask | Mod4Mask;
  const unsigned variants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
  XSetErrorHandler(recordError);
  for (unsigned variant : variants) {
    XGrabKey(display, code, modifiers | variant, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    if (!locks) break;
  }
  XSync(display, False);
  if (gError != 0) return 1;
  std::printf("grabbed\n");
  std::fflush(stdout);
  if (hold) {
    while (true) pause();
  }
  XCloseDisplay(display);
  return 0;
}
