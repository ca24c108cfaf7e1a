/*
 * Notes X errors in one process-wide code, which the installed handler writes and failed reads.
 */
#include "framework/x11/XErrorTrap.h"

namespace fw::detail {
namespace {

int gTrappedError = 0;

int noteError(Display*, XErrorEvent* event) {
  gTrappedError = event->error_code;
  return 0;
}

}  // namespace

// The code is zeroed once the handler is set, so errors from before the trap do not count.
XErrorTrap::XErrorTrap() : previous_(XSetErrorHandler(noteError)) { gTrappedError = 0; }

XErrorTrap::~XErrorTrap() { XSetErrorHandler(previous_); }

bool XErrorTrap::failed() const { return gTrappedError != 0; }

}  // namespace fw::detail
