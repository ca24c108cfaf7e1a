#pragma once
// Private to the framework: Xlib reports errors through one handler for the whole process, whose
// default ends the process. While a trap lives, errors are noted instead; the handler that was set
// before comes back when it goes. Requests reach the server later than they are made: sync the
// display (XSync) before asking whether one failed, and before the trap goes.

#include <X11/Xlib.h>

namespace fw::detail {

class XErrorTrap {
 public:
  XErrorTrap();
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether an X error came since the trap was set.
  bool failed() const;

 private:
  XErrorHandler previous_;
};

}  // namespace fw::detail
