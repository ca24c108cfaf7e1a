// Logic tests: the toolkit runs on its offscreen platform; no X server is needed.
#include "framework/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  fw::ensureToolkit(fw::Platform::Offscreen);
  return RUN_ALL_TESTS();
}
