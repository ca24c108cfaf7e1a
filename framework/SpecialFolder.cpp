#include "framework/FolderItem.h"

#include <QStandardPaths>

namespace fw::SpecialFolder {

std::shared_ptr<FolderItem> Desktop() {
  // The toolkit reads the XDG user directories and falls back to ~/Desktop.
  QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (path.isEmpty() || !path.startsWith(QLatin1Char('/'))) return nullptr;
  return std::make_shared<FolderItem>(path.toStdString());
}

}  // namespace fw::SpecialFolder
