/*
 * Reads a regular file line by line through a C stream. After each line it peeks one character
 * ahead, so endOfFile_ is already set when no line is left.
 */
#include "framework/TextInputStream.h"

#include "framework/FolderItem.h"
#include "framework/posix/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace fw {

std::shared_ptr<TextInputStream> TextInputStream::Open(const FolderItem& file) {
  // Non-blocking, so that a pipe with no writer cannot hold the open; it is refused just after.
  detail::FileDescriptor fd(::open(file.AbsolutePath().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return nullptr;
  struct stat info {};
  // Anything but a regular file, such as a folder, a pipe or a device, gives null.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  std::FILE* stream = ::fdopen(fd.get(), "rb");
  if (!stream) return nullptr;
  fd.release();  // the stream closes it now
  return std::shared_ptr<TextInputStream>(new TextInputStream(stream));
}

// Peeks at once, so an empty file is at its end before the first ReadLine.
TextInputStream::TextInputStream(std::FILE* file) : file_(file) { lookAhead(); }

TextInputStream::~TextInputStream() { Close(); }

void TextInputStream::lookAhead() {
  if (!file_) {
    endOfFile_ = true;
    return;
  }
  int next = std::fgetc(file_);
  if (next == EOF) {
    endOfFile_ = true;
  } else {
    std::ungetc(next, file_);
  }
}

std::string TextInputStream::ReadLine() {
  if (endOfFile_) return {};
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t length = ::getline(&buffer, &capacity, file_);
  std::string line;
  if (length > 0) line.assign(buffer, static_cast<size_t>(length));
  std::free(buffer);
  if (length < 0) {
    endOfFile_ = true;
    return {};
  }
  // Strips "\n" and a "\r" just before it, so "a\r\n" gives "a". A last line without a newline is
  // returned whole.
  if (!line.empty() && line.back() == '\n') {
    line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  lookAhead();
  return line;
}

void TextInputStream::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  endOfFile_ = true;
}

}  // namespace fw
