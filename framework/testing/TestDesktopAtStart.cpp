// Linked into a test build of the program: the test desktop is in place before main runs, so that
// its message boxes carry their text for the tests that drive it from outside.
#include "framework/testing/TestHooks.h"

namespace {

[[maybe_unused]] const bool gTestDesktop = (fw::testing::useTestDesktop(), true);

}  // namespace
