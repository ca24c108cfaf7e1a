/*
 * Returns the website host as the desktop services report it.
 */
#include "framework/Website.h"

#include "framework/qt/DesktopServices.h"

namespace fw {

std::string WebsiteHost() { return detail::desktopServices().websiteHost(); }

}  // namespace fw
