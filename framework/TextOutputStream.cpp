/*
 * Writes text to a file by way of a hidden replacement in the same folder. Create opens the
 * replacement exclusively, lines go to it buffered, and Close flushes it, syncs it, renames it
 * over the target and then syncs the folder. The first error is kept in lastError_, and later
 * calls record nothing new. On any error, or when the stream is released without Close, the
 * replacement is unlinked and the target stays as it was. beginReplacement and endReplacement
 * bracket each replacement's life.
 */
#include "framework/TextOutputStream.h"

#include "framework/FolderItem.h"
#include "framework/Text.h"
#include "framework/posix/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace fw {
namespace {

std::string randomSuffix() {
  static std::mt19937 generator{std::random_device{}()};
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // sizeof letters counts the terminating NUL, so the last index is sizeof letters - 2 and the NUL
  // is never picked.
  std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += letters[pick(generator)];
  return suffix;
}

// Makes a rename in the folder last through a crash; failing here loses nothing already renamed.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::shared_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file) {
  auto folder = file.Parent();
  if (!folder) return nullptr;
  const std::string target = file.AbsolutePath();
  struct stat old {};
  const bool replacesFile = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // O_EXCL makes a name already taken fail with EEXIST, which tries a fresh suffix; after 100 such
  // clashes Create gives up with null.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Hidden, in the same folder, so that the final rename stays on one file system.
    auto replacement = folder->Child("." + file.Name() + "." + randomSuffix());
    if (!replacement) return nullptr;
    const std::string path = replacement->AbsolutePath();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    // The replaced file's permissions carry over; a new file gets the usual ones (0666 less umask).
    if (replacesFile) ::fchmod(fd, old.st_mode & 07777);
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
      ::close(fd);
      ::unlink(path.c_str());
      return nullptr;
    }
    detail::beginReplacement(target, path);
    return std::shared_ptr<TextOutputStream>(new TextOutputStream(stream, target, path));
  }
  return nullptr;
}

TextOutputStream::TextOutputStream(std::FILE* file, std::string target, std::string replacement)
    : file_(file), target_(std::move(target)), replacement_(std::move(replacement)) {}

TextOutputStream::~TextOutputStream() {
  if (file_) discard();
}

void TextOutputStream::fail(int error) {
  // Only the first error is kept; a call that failed without setting errno still records EIO.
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
  // fsync runs only when nothing has failed yet, and the rename only when every write reached the
  // disk, so a partial file never takes the target's place.
  if (lastError_ == 0 && ::fsync(::fileno(file_)) != 0) fail(errno);
  if (std::fclose(file_) != 0) fail(errno);
  file_ = nullptr;
  if (lastError_ == 0 && ::rename(replacement_.c_str(), target_.c_str()) != 0) fail(errno);
  if (lastError_ != 0) {
    ::unlink(replacement_.c_str());
  } else {
    // The target's folder, "/" for a file at the root, found the same way as FolderItem::Parent
    // finds it.
    auto slash = target_.rfind('/');
    syncFolder(slash == 0 ? std::string("/") : target_.substr(0, slash));
  }
  detail::endReplacement(target_, replacement_);
}

void TextOutputStream::discard() {
  std::fclose(file_);
  file_ = nullptr;
  ::unlink(replacement_.c_str());
  detail::endReplacement(target_, replacement_);
}

}  // namespace fw
