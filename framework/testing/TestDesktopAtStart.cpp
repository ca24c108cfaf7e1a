// Linked into the test build of the program: the test desktop is in place before main runs, so that
// its message boxes carry their text for the tests that drive it from outside, and its website is
// the test's loopback server named in SCREENREEL_TEST_WEBSITE_HOST ("127.0.0.1:port"), if any.
#include "framework/testing/TestHooks.h"

#include <cstdlib>

namespace {

bool useTestDesktop() {
  fw::testing::useTestDesktop();
  if (const char* host = std::getenv("SCREENREEL_TEST_WEBSITE_HOST")) fw::testing::setWebsiteHost(host);
  return true;
}

[[maybe_unused]] const bool gTestDesktop = useTestDesktop();

}  // namespace
