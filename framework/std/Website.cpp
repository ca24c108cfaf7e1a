#include "framework/Website.h"

#include "framework/BundleInfo.h"
#include "framework/testing/TestHooks.h"

#include <mutex>

namespace fw {
namespace {

struct HostHook {
  std::mutex mutex;
  std::optional<std::string> host;
};

HostHook& hostHook() {
  static HostHook hook;
  return hook;
}

}  // namespace

namespace testing {
void setWebsiteHost(std::optional<std::string> host) {
  std::lock_guard lock(hostHook().mutex);
  hostHook().host = std::move(host);
}
}  // namespace testing

// Read by the update thread as well as the main thread, hence the lock.
std::string WebsiteHost() {
  std::lock_guard lock(hostHook().mutex);
  return hostHook().host.value_or(bundle::kWebsiteHost);
}

}  // namespace fw
