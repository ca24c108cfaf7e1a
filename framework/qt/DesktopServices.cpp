#include "framework/qt/DesktopServices.h"

#include "framework/qt/SystemDesktop.h"

#include <atomic>

namespace fw::detail {
namespace {

// Read from any thread (the update thread asks for the website host).
std::atomic<DesktopServices*> gInstalled{nullptr};

}  // namespace

DesktopServices& desktopServices() {
  static SystemDesktop system;
  DesktopServices* installed = gInstalled.load();
  return installed ? *installed : system;
}

void useDesktopServices(DesktopServices* services) { gInstalled.store(services); }

}  // namespace fw::detail
