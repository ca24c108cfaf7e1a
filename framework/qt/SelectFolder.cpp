#include "framework/SelectFolder.h"

#include "framework/testing/TestHooks.h"

#include <QApplication>
#include <QFileDialog>

#include <mutex>

namespace fw {
namespace {

struct Hook {
  std::mutex mutex;
  std::function<std::optional<std::string>()> answer;
};

Hook& hook() {
  static Hook instance;
  return instance;
}

}  // namespace

namespace testing {
void setSelectFolderHook(std::function<std::optional<std::string>()> answer) {
  std::lock_guard lock(hook().mutex);
  hook().answer = std::move(answer);
}
}  // namespace testing

std::shared_ptr<FolderItem> SelectFolder() {
  std::function<std::optional<std::string>()> answer;
  {
    std::lock_guard lock(hook().mutex);
    answer = hook().answer;
  }
  if (answer) {
    std::optional<std::string> chosen = answer();
    if (!chosen) return nullptr;
    return std::make_shared<FolderItem>(*chosen);
  }
  QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow());
  if (chosen.isEmpty()) return nullptr;
  return std::make_shared<FolderItem>(chosen.toStdString());
}

}  // namespace fw
