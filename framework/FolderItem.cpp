/*
 * Wraps an absolute path, without trailing slashes, and derives related items from it by string
 * work alone. Child and Parent make new items without touching the disk, while Exists, Directory
 * and Delete ask the file system on each call. Delete keeps errno from a failed removal in
 * lastError_, and 0 after a success.
 */
#include "framework/FolderItem.h"

#include "framework/Picture.h"
#include "framework/System.h"

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace fs = std::filesystem;

FolderItem::FolderItem(std::string absolutePath) : path_(std::move(absolutePath)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

std::shared_ptr<FolderItem> FolderItem::Child(const std::string& name) const {
  // Refuses names that would be empty, stay put, climb a level or reach past one level, and NUL,
  // which would cut the C string the system calls see.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return nullptr;
  return std::make_shared<FolderItem>(path_ == "/" ? "/" + name : path_ + "/" + name);
}

std::shared_ptr<FolderItem> FolderItem::Parent() const {
  if (path_ == "/") return nullptr;
  auto slash = path_.rfind('/');
  return std::make_shared<FolderItem>(slash == 0 ? std::string("/") : path_.substr(0, slash));
}

bool FolderItem::Exists() const {
  struct stat info {};
  // lstat, so a dangling symbolic link still exists; Directory uses stat and follows links.
  return ::lstat(path_.c_str(), &info) == 0;
}

bool FolderItem::Directory() const {
  struct stat info {};
  return ::stat(path_.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderItem::Name() const {
  if (path_ == "/") return "/";
  return path_.substr(path_.rfind('/') + 1);
}

void FolderItem::Delete() {
  lastError_ = ::remove(path_.c_str()) == 0 ? 0 : errno;
}

std::shared_ptr<Picture> FolderItem::OpenAsPicture() const { return Picture::open(path_); }

std::shared_ptr<FolderItem> GetFolderItem(const std::string& path, int) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return nullptr;
  return std::make_shared<FolderItem>(path);
}

std::shared_ptr<FolderItem> _GetApplicationBundleResources() {
  std::string path = resourcesFolderPath();
  if (path.empty()) return nullptr;
  return std::make_shared<FolderItem>(path);
}

}  // namespace fw
