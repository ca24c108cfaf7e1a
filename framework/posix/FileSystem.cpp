/*
 * Small helpers for files and paths.
 */
#include "framework/posix/FileSystem.h"

#include "framework/posix/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <random>

namespace fw::detail {

std::string randomNameSuffix() {
  // One generator per thread, seeded once, so threads share no state.
  static thread_local std::mt19937 generator{std::random_device{}()};
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // sizeof counts the terminating null, so the 62 letters are indexes 0 to sizeof - 2.
  std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += letters[pick(generator)];
  return suffix;
}

std::string folderOfPath(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/a/b" gives "/a", "/a" gives "/", and "b" gives ".".
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void syncFolder(const std::string& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be opened is skipped, and a failing fsync is not reported.
  if (fd) ::fsync(fd.get());
}

std::string systemErrorText(const std::string& step, const std::string& path, int error) {
  // For example "open /tmp/x: No such file or directory" for ENOENT.
  return step + " " + path + ": " + std::strerror(error);
}

}  // namespace fw::detail
