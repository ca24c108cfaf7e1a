#pragma once
// A second X client that announces itself as the compositing manager (it owns the screen's
// _NET_WM_CM_S0 selection) and composites nothing: it stands in for a compositor on a server that
// blends nothing itself (Xvfb), for tests of what a program does differently where one runs.

#include "tests/support/XServer.h"

struct _XDisplay;

namespace testsupport {

class CompositorStandIn {
 public:
  // Owns the selection once constructed (the server has taken the request); throws when the server
  // cannot be reached.
  explicit CompositorStandIn(const XServer& server);
  // Closing the connection gives the selection up.
  ~CompositorStandIn();
  CompositorStandIn(const CompositorStandIn&) = delete;
  CompositorStandIn& operator=(const CompositorStandIn&) = delete;

 private:
  _XDisplay* display_;  // Xlib's Display, kept out of this header
};

}  // namespace testsupport
