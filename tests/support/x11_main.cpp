// Tests in this process run against their own Xvfb, started before the toolkit.
#include "framework/Application.h"
#include "framework/testing/TestHooks.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {
XServer* gXServer = nullptr;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Test discovery only lists the tests: no server needed.
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing |= std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0;
  if (listing) return RUN_ALL_TESTS();
  testsupport::XServer server(1280, 800);
  testsupport::gXServer = &server;
  setenv("DISPLAY", server.display().c_str(), 1);
  // Message boxes shown for real carry their text, for XServer::messageBoxes.
  fw::testing::useTestDesktop();
  fw::ensureToolkit(fw::Platform::X11);
  return RUN_ALL_TESTS();
}
