#pragma once

#include "framework/FolderItem.h"

#include <memory>

namespace fw {

// Asks the user for a folder with the desktop's folder chooser, without a prompt of the program's.
// Returns when the chooser closes: the chosen folder, or null when the user cancelled.
std::shared_ptr<FolderItem> SelectFolder();

}  // namespace fw
