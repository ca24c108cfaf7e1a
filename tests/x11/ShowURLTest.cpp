// ShowURL hands the address to the desktop's opener (xdg-open) as one http address, no shell.
#include "framework/BundleInfo.h"
#include "framework/System.h"
#include "tests/support/EventWait.h"
#include "tests/support/Process.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace {

TEST(ShowURL, GivesTheOpenerOneArgumentTheAddressWithHttpInFront) {
  // A stand-in opener found first on the PATH: it writes each argument on a line of its own.
  testsupport::TempDir bin;
  const std::string arguments = bin.file("arguments");
  testsupport::writeFile(bin.file("xdg-open"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                                   arguments +
                                                   ".part\"\n"
                                                   "mv \"" +
                                                   arguments + ".part\" \"" + arguments + "\"\n");
  ::chmod(bin.file("xdg-open").c_str(), 0755);
  testsupport::ScopedEnv path("PATH", bin.path() + ":" + std::getenv("PATH"));

  const std::string address = std::string(fw::bundle::kWebsiteHost) + "/contacts.php";
  fw::ShowURL(address);
  ASSERT_TRUE(testsupport::waitProcessingEvents([&] { return testsupport::fileExists(arguments); }));
  EXPECT_EQ(testsupport::readFile(arguments), "http://" + address + "\n");
}

}  // namespace
