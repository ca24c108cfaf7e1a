#pragma once
// Private to the framework: the one owner of a file descriptor (a file, a folder, a socket). It
// closes what it holds when it goes; a close error is not reported there (a writer that must know
// makes its data last with fsync before).

#include <unistd.h>

#include <utility>

namespace fw::detail {

class FileDescriptor {
 public:
  // Takes `fd`; a negative one (a failed open, with errno set) holds nothing.
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

  // Hands the descriptor to another owner (fdopen's stream).
  int release() { return std::exchange(fd_, -1); }
  // Closes what is held and takes `fd` instead.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

}  // namespace fw::detail
