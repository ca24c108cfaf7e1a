#pragma once
// The X server of an x11_tests process (started by its main before any test runs).

#include "tests/support/XServer.h"

namespace testsupport {
extern XServer* gXServer;
inline XServer& xserver() { return *gXServer; }
}  // namespace testsupport
