#include "framework/TextOutputStream.h"

#include "framework/FolderItem.h"
#include "framework/Text.h"
#include "framework/posix/FileDescriptor.h"
#include "framework/posix/FileReplacement.h"
#include "framework/posix/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fw {
namespace {

// The file that `path` stands for: symbolic links followed to their end, a dangling link to the
// place it names. Empty when the links go round in a loop.
std::string resolveLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<size_t>(length) >= target.size()) return path;
    target.resize(static_cast<size_t>(length));
    if (target.empty()) return path;
    if (target.front() != '/') target = detail::folderOfPath(path) + "/" + target;
    path = std::move(target);
  }
  return {};
}

}  // namespace

std::shared_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file) {
  // A symbolic link stays: the file it leads to is the one replaced.
  const std::string target = resolveLinks(file.AbsolutePath());
  if (target.empty()) return nullptr;
  auto targetItem = GetFolderItem(target, 0);
  auto folder = targetItem ? targetItem->Parent() : nullptr;
  if (!folder) return nullptr;
  struct stat old {};
  const bool replacesFile = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Hidden, in the same folder, so that the final rename stays on one file system.
    auto replacement = folder->Child("." + targetItem->Name() + "." + detail::randomNameSuffix());
    if (!replacement) return nullptr;
    const std::string path = replacement->AbsolutePath();
    detail::FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    // The replaced file's permissions carry over, except that its owner can always read and write
    // it: a file the program cannot read back would keep the settings from ever taking effect. A
    // new file gets the usual ones (0666 less umask).
    if (replacesFile) ::fchmod(fd.get(), (old.st_mode & 07777) | S_IRUSR | S_IWUSR);
    std::FILE* stream = ::fdopen(fd.get(), "wb");
    if (!stream) {
      fd.reset();
      ::unlink(path.c_str());
      return nullptr;
    }
    fd.release();  // the stream closes it now
    detail::beginReplacement(file.AbsolutePath(), path);
    return std::shared_ptr<TextOutputStream>(new TextOutputStream(stream, file.AbsolutePath(), target, path));
  }
  return nullptr;
}

TextOutputStream::TextOutputStream(std::FILE* file, std::string item, std::string target, std::string replacement)
    : file_(file), item_(std::move(item)), target_(std::move(target)), replacement_(std::move(replacement)) {}

TextOutputStream::~TextOutputStream() {
  if (file_) discard();
}

void TextOutputStream::fail(int error) {
  if (lastError_ == 0) lastError_ = error != 0 ? error : EIO;
}

void TextOutputStream::WriteLine(const std::string& text) {
  if (!file_) return fail(EBADF);
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) return fail(errno);
  const size_t endLength = std::strlen(EndOfLine);
  if (std::fwrite(EndOfLine, 1, endLength, file_) != endLength) fail(errno);
}

void TextOutputStream::Flush() {
  if (!file_) return fail(EBADF);
  if (std::fflush(file_) != 0) fail(errno);
}

void TextOutputStream::Close() {
  if (!file_) return;
  if (std::fflush(file_) != 0) fail(errno);
  if (lastError_ == 0 && ::fsync(::fileno(file_)) != 0) fail(errno);
  if (std::fclose(file_) != 0) fail(errno);
  file_ = nullptr;
  if (lastError_ == 0 && ::rename(replacement_.c_str(), target_.c_str()) != 0) fail(errno);
  if (lastError_ != 0) {
    ::unlink(replacement_.c_str());
  } else {
    detail::syncFolder(detail::folderOfPath(target_));
  }
  detail::endReplacement(item_, replacement_);
}

void TextOutputStream::discard() {
  std::fclose(file_);
  file_ = nullptr;
  ::unlink(replacement_.c_str());
  detail::endReplacement(item_, replacement_);
}

}  // namespace fw
