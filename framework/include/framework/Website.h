#pragma once

#include <string>

namespace fw {

// The maker's website: host name without scheme, possibly with ":port" (the build's
// RECORDER_WEBSITE_HOST). Pages are addressed as WebsiteHost() + "/path".
std::string WebsiteHost();

}  // namespace fw
