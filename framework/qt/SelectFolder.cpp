/*
 * Asks the desktop services for a folder and wraps the chosen path in a FolderItem; a cancelled
 * choice gives null.
 */
#include "framework/SelectFolder.h"

#include "framework/qt/DesktopServices.h"

namespace fw {

std::shared_ptr<FolderItem> SelectFolder() {
  std::optional<std::string> chosen = detail::desktopServices().chooseFolder();
  if (!chosen) return nullptr;
  return std::make_shared<FolderItem>(*chosen);
}

}  // namespace fw
