#pragma once
// Writing a text file, replacing the one at that place as a whole. The lines go to a new file
// beside the old one, which takes the old one's place only at Close, once everything has reached
// the disk: a failed or interrupted write leaves the old file as it was. When the place holds a
// symbolic link, the link stays and the file it leads to is replaced. The new file keeps the old
// one's permissions, readable and writable by its owner in any case. Text is UTF-8, written byte
// for byte.

#include <cstdio>
#include <memory>
#include <string>

namespace fw {

class FolderItem;

class TextOutputStream {
 public:
  // Starts replacing the file (or creating it). Null when the new file cannot be made: the folder
  // is missing or not writable, or the name is not usable.
  static std::shared_ptr<TextOutputStream> Create(const FolderItem& file);

  // Without Close the new file is discarded and the old one stays.
  ~TextOutputStream();
  TextOutputStream(const TextOutputStream&) = delete;
  TextOutputStream& operator=(const TextOutputStream&) = delete;

  // Writes the text and the platform's line end (EndOfLine).
  void WriteLine(const std::string& text);
  void Flush();
  // Puts the new file in the old one's place. When any write, the flush or the replacement
  // failed, the old file stays as it was and LastErrorCode tells the system's error number.
  void Close();

  // 0 while every step so far has succeeded.
  int LastErrorCode() const { return lastError_; }

 private:
  TextOutputStream(std::FILE* file, std::string item, std::string target, std::string replacement);
  void fail(int error);
  void discard();

  std::FILE* file_;
  // The item as the caller named it, and the file it stands for (the end of its links).
  std::string item_;
  std::string target_;
  std::string replacement_;
  int lastError_ = 0;
};

}  // namespace fw
