#include "framework/DebugLog.h"

#include "framework/BundleInfo.h"

#include <cstdio>

namespace fw {

void DebugLog(const std::string& text) {
  // One write for the whole line, so that lines of several threads do not interleave.
  const std::string line = std::string(bundle::kApplicationName) + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace fw
