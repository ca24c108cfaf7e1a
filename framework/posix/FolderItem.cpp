/*
 * Wraps an absolute path in a FolderItem whose queries go to the system at each call, so Exists or
 * Directory answer only for that moment. Child and Parent build new items from the path text
 * alone. Delete and CreateMovie keep their outcome in lastError_ and lastErrorMessage_ instead of
 * throwing. The SpecialFolder functions look first at environment variables, then at the account
 * database or fixed defaults, and give null when they find no absolute path.
 */
#include "framework/FolderItem.h"

#include "framework/Errors.h"
#include "framework/Picture.h"
#include "framework/System.h"
#include "framework/av/NewMovie.h"
#include "framework/posix/FileReplacement.h"
#include "framework/posix/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fw {

// Trailing slashes are stripped so that Name, Parent and Child can split on the last slash. The
// size check keeps the root: "/a/b//" becomes "/a/b", and "///" becomes "/".
FolderItem::FolderItem(std::string absolutePath) : path_(std::move(absolutePath)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

std::shared_ptr<FolderItem> FolderItem::Child(const std::string& name) const {
  // Only a single path component is accepted. An empty name, ".", "..", a slash or a NUL gives
  // null, so a child can never lead out of this folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return nullptr;
  // At the root the separator is already there, so "a" gives "/a" rather than "//a".
  return std::make_shared<FolderItem>(path_ == "/" ? "/" + name : path_ + "/" + name);
}

std::shared_ptr<FolderItem> FolderItem::Parent() const {
  if (path_ == "/") return nullptr;
  auto slash = path_.rfind('/');
  // A last slash at index 0 means the parent is the root: "/a" gives "/", and "/a/b" gives "/a".
  return std::make_shared<FolderItem>(slash == 0 ? std::string("/") : path_.substr(0, slash));
}

bool FolderItem::Exists() const {
  struct stat info {};
  // lstat does not follow links, so a dangling symbolic link still counts as existing. Directory
  // uses stat, so a link to a folder counts as a folder.
  return ::lstat(path_.c_str(), &info) == 0;
}

bool FolderItem::Directory() const {
  struct stat info {};
  return ::stat(path_.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderItem::Name() const {
  if (path_ == "/") return "/";
  // The text after the last slash: "/a/b" gives "b".
  return path_.substr(path_.rfind('/') + 1);
}

void FolderItem::Delete() {
  // remove deletes a file or an empty folder. errno is read at once, before anything else can
  // change it, and a success clears any earlier error.
  lastError_ = ::remove(path_.c_str()) == 0 ? 0 : errno;
  lastErrorMessage_ = lastError_ == 0 ? std::string() : detail::systemErrorText("delete", path_, lastError_);
}

namespace {
constexpr const char* kCreatorAttribute = "user.creator";
}

std::string FolderItem::MacCreator() const {
  const std::string path = detail::currentPathOf(path_);
  char code[64];
  // The value is read into a 64-byte buffer. A failure, a missing attribute or a value too long
  // for the buffer all give an empty string.
  ssize_t length = ::getxattr(path.c_str(), kCreatorAttribute, code, sizeof code);
  return length > 0 ? std::string(code, static_cast<size_t>(length)) : std::string();
}

void FolderItem::setMacCreator(const std::string& code) {
  const std::string path = detail::currentPathOf(path_);
  // Unsupported by the file system, or no file there: there is nothing to keep the code in.
  ::setxattr(path.c_str(), kCreatorAttribute, code.data(), code.size(), 0);
}

std::shared_ptr<Picture> FolderItem::OpenAsPicture() const { return Picture::open(path_); }

std::shared_ptr<EditableMovie> FolderItem::CreateMovie() {
  // newMovie's IOException becomes the kept error and a null result; a success clears any earlier
  // error.
  try {
    auto movie = detail::newMovie(path_);
    lastError_ = 0;
    lastErrorMessage_.clear();
    return movie;
  } catch (const IOException& error) {
    lastError_ = error.ErrorNumber();
    lastErrorMessage_ = error.Message();
    return nullptr;
  }
}

std::shared_ptr<FolderItem> GetFolderItem(const std::string& path, int) {
  // Only absolute paths without a NUL are accepted; the int argument is not used.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return nullptr;
  return std::make_shared<FolderItem>(path);
}

std::shared_ptr<FolderItem> _GetApplicationBundleResources() {
  std::string path = resourcesFolderPath();
  if (path.empty()) return nullptr;
  return std::make_shared<FolderItem>(path);
}

namespace {

// A null or relative value counts as unset.
bool isAbsolute(const char* path) { return path && path[0] == '/'; }

// $HOME, else the account's home folder; empty when there is none.
std::string homeFolderPath() {
  const char* home = std::getenv("HOME");
  if (isAbsolute(home)) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  // getpwuid_r keeps the entry's strings in `buffer`, and `found` stays null when the account has
  // no entry.
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && isAbsolute(found->pw_dir))
    return found->pw_dir;
  return {};
}

// XDG_CONFIG_HOME when it is absolute, else home plus "/.config"; empty when neither is known.
std::string configFolderPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (isAbsolute(config)) return config;
  std::string home = homeFolderPath();
  return home.empty() ? std::string() : home + "/.config";
}

// Makes the folder and any missing folder above it; answers whether it is a folder now.
bool makeFolders(const std::string& path, mode_t mode) {
  // Calls mkdir on each prefix in turn. For "/a/b/c" it makes "/a", then "/a/b", then the whole
  // path once find returns npos. EEXIST is accepted at every step, and the final stat makes sure
  // the last item is really a folder and not a file.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash);
    if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// XDG_DESKTOP_DIR from a user-dirs.dirs file: a shell assignment of a double-quoted path that is
// either absolute or starts with $HOME. The last valid line counts.
std::optional<std::string> desktopFromUserDirs(const std::string& file, const std::string& home) {
  static const std::string kKey = "XDG_DESKTOP_DIR=";
  std::ifstream in(file);
  std::optional<std::string> found;
  for (std::string line; std::getline(in, line);) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    std::string raw = line.substr(start + kKey.size());
    std::string value;
    // In a quoted value a backslash takes the next character as it is. A line with no closing
    // quote is skipped and keeps any earlier value.
    if (!raw.empty() && raw.front() == '"') {
      bool closed = false;
      for (size_t i = 1; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
          value += raw[++i];
        } else if (raw[i] == '"') {
          closed = true;
          break;
        } else {
          value += raw[i];
        }
      }
      if (!closed) continue;
    } else {
      // An unquoted value loses its trailing spaces, tabs and carriage returns.
      value = raw.substr(0, raw.find_last_not_of(" \t\r") + 1);
    }
    // $HOME counts only as a whole component. With home "/home/u", "$HOME/Desktop" gives
    // "/home/u/Desktop". "$HOMEX" is not expanded, and since it does not start with '/' it is
    // ignored.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
      if (home.empty()) continue;
      found = home + value.substr(5);
    } else if (!value.empty() && value.front() == '/') {
      found = value;
    }
  }
  return found;
}

}  // namespace

namespace SpecialFolder {

std::shared_ptr<FolderItem> Preferences() {
  std::string path = configFolderPath();
  // Mode 0700 applies to every missing folder that makeFolders creates on the way.
  if (path.empty() || !makeFolders(path, 0700)) return nullptr;
  return std::make_shared<FolderItem>(path);
}

// The desktop from user-dirs.dirs, else home plus "/Desktop". It is null only when both fail, and
// the folder is not checked to exist.
std::shared_ptr<FolderItem> Desktop() {
  std::string home = homeFolderPath();
  std::string config = configFolderPath();
  if (!config.empty()) {
    if (auto desktop = desktopFromUserDirs(config + "/user-dirs.dirs", home))
      return std::make_shared<FolderItem>(*desktop);
  }
  if (home.empty()) return nullptr;
  return std::make_shared<FolderItem>(home + "/Desktop");
}

std::shared_ptr<FolderItem> UserHome() {
  std::string home = homeFolderPath();
  return home.empty() ? nullptr : std::make_shared<FolderItem>(home);
}

std::shared_ptr<FolderItem> Temporary() {
  const char* temporary = std::getenv("TMPDIR");
  // TMPDIR when it is absolute, else "/tmp", so the result is never null.
  return std::make_shared<FolderItem>(isAbsolute(temporary) ? temporary : "/tmp");
}

}  // namespace SpecialFolder

}  // namespace fw
