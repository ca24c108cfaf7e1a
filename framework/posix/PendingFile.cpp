/*
 * Implements PendingFile. The constructor refuses an existing final path, clears stale temporary
 * files in the folder, then creates a new randomly named hidden file with O_EXCL and holds an
 * exclusive flock on it. finish syncs the data, placeAt moves the file to its name without
 * replacing anything, and the destructor discards it unless it was placed. After construction,
 * failures are kept through fail, which always returns false.
 */
#include "framework/posix/PendingFile.h"

#include "framework/Errors.h"
#include "framework/posix/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

namespace fw::detail {
namespace {

constexpr const char* kSuffix = ".part";
// The length of kSuffix; the two must agree.
constexpr size_t kSuffixLength = 5;
constexpr size_t kRandomLength = 6;

// "." + a name + "." + six letters or digits + ".part".
bool isTemporaryName(const std::string& name) {
  // The tail is a dot, six characters and ".part", 12 bytes in all. With the leading dot and at
  // least one name character, ".a.Ab3xY9.part" (14 bytes) is the shortest name accepted.
  const size_t tail = 1 + kRandomLength + kSuffixLength;
  if (name.size() < 2 + tail || name.front() != '.') return false;
  if (name.compare(name.size() - kSuffixLength, kSuffixLength, kSuffix) != 0) return false;
  if (name[name.size() - tail] != '.') return false;
  for (size_t i = name.size() - tail + 1; i < name.size() - kSuffixLength; ++i) {
    // The cast keeps isalnum from getting a negative char value.
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

// Whether `path` still names the file open at `descriptor`.
bool namesDescriptor(const std::string& path, int descriptor) {
  struct stat open {
  }, named{};
  // Same device and same inode: the path still leads to this very file, not to one removed and
  // made again meanwhile.
  return ::fstat(descriptor, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace

PendingFile::PendingFile(const std::string& finalPath) : finalPath_(finalPath) {
  struct stat existing {};
  // lstat, so even a dangling link at the final path counts as taken.
  if (::lstat(finalPath.c_str(), &existing) == 0) {
    throw IOException(systemErrorText("create", finalPath, EEXIST), EEXIST);
  }
  const std::string folder = folderOfPath(finalPath);
  removeLeftovers(folder);
  const std::string name = finalPath.substr(finalPath.rfind('/') + 1);
  // Up to 100 names are tried. An EEXIST collision tries the next one; any other open error throws
  // at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // At the root the folder part is dropped, so "/x" gives "/.x.<six>.part" rather than a name
    // starting with "//".
    std::string path = (folder == "/" ? "" : folder) + "/." + name + "." + randomNameSuffix() + kSuffix;
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) {
      if (errno == EEXIST) continue;
      int error = errno;
      throw IOException(systemErrorText("create", path, error), error);
    }
    // Another process's removal of leftovers may have taken the new file before the lock did:
    // then it is gone, or going, and another name is tried. Where the file system has no locks
    // the file stays unlocked, and no removal of leftovers takes it either.
    const bool heldByAnother = ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    // When flock fails for any reason other than EWOULDBLOCK, such as no lock support, the file is
    // still kept, provided the path still names it.
    if (!heldByAnother && namesDescriptor(path, fd.get())) {
      descriptor_ = std::move(fd);
      temporaryPath_ = std::move(path);
      return;
    }
  }
  // All 100 attempts were taken or lost, which is reported as EEXIST on the final path.
  throw IOException(systemErrorText("create", finalPath, EEXIST), EEXIST);
}

PendingFile::~PendingFile() {
  if (!placed_) discard();
}

bool PendingFile::fail(const std::string& step, const std::string& path, int error) {
  lastError_ = error;
  lastErrorMessage_ = systemErrorText(step, path, error);
  return false;
}

bool PendingFile::finish() {
  // EBADF once the file has been placed or discarded, since either one resets the descriptor.
  if (!descriptor_) return fail("write", temporaryPath_, EBADF);
  if (::fsync(descriptor_.get()) != 0) return fail("write", temporaryPath_, errno);
  return true;
}

bool PendingFile::placeAt(const std::string& path) {
  const std::string target = path.empty() ? finalPath_ : path;
  if (placed_ || !descriptor_) return fail("move", target, EBADF);
  // RENAME_NOREPLACE fails with EEXIST instead of replacing an item at the target.
  if (::renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    int error = errno;
    // File systems without that kind of rename: a second name, then the temporary one removed.
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return fail("move", target, error);
    // link also refuses an existing target, so the no-replace rule holds. The unlink's result is
    // ignored because the file is already in place.
    if (::link(temporaryPath_.c_str(), target.c_str()) != 0) return fail("move", target, errno);
    ::unlink(temporaryPath_.c_str());
  }
  placed_ = true;
  finalPath_ = target;
  // A failed folder sync does not undo the move, which has already succeeded.
  syncFolder(folderOfPath(target));
  // Closing the descriptor drops the lock only now that the file has its final name.
  descriptor_.reset();
  return true;
}

void PendingFile::discard() {
  // Unlinks only while the descriptor is open, so a placed file is never removed and a second
  // discard does nothing.
  if (!temporaryPath_.empty() && descriptor_) ::unlink(temporaryPath_.c_str());
  descriptor_.reset();
}

void PendingFile::removeLeftovers(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  const int folderFd = ::dirfd(listing);
  while (dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (!isTemporaryName(name)) continue;
    // O_NOFOLLOW skips symbolic links, and O_NONBLOCK keeps a FIFO with a matching name from
    // blocking the open.
    FileDescriptor fd(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) continue;
    struct stat open {
    }, named{};
    // Removed only when it is a regular file owned by this user, no living writer holds its lock,
    // and the name still leads to the same device and inode after locking. A file renamed or
    // replaced meanwhile is left alone.
    if (::fstat(fd.get(), &open) == 0 && S_ISREG(open.st_mode) && open.st_uid == ::geteuid() &&
        ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == open.st_dev &&
        named.st_ino == open.st_ino) {
      ::unlinkat(folderFd, name.c_str(), 0);
    }
  }
  ::closedir(listing);
}

}  // namespace fw::detail
