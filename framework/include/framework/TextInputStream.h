#pragma once
// Reading a text file line by line. Text is UTF-8 and passed through byte for byte: no decoding,
// so invalid sequences and NUL bytes come back as they are.

#include <cstdio>
#include <memory>
#include <string>

namespace fw {

class FolderItem;

class TextInputStream {
 public:
  // Opens the file for reading; null when it does not exist, is not a plain file (a folder, a
  // device, a pipe) or cannot be read.
  static std::shared_ptr<TextInputStream> Open(const FolderItem& file);

  ~TextInputStream();
  TextInputStream(const TextInputStream&) = delete;
  TextInputStream& operator=(const TextInputStream&) = delete;

  // True when no further line can be read: the end was reached, or reading failed. (This is what
  // other frameworks call EOF, a name the C library keeps as a macro.)
  bool EndOfFile() const { return endOfFile_; }

  // The next line without its line end (a line feed, or a carriage return and a line feed). The
  // last line needs no line end. Lines may be of any length. The empty text at the end.
  std::string ReadLine();

  void Close();

 private:
  explicit TextInputStream(std::FILE* file);
  void lookAhead();

  std::FILE* file_;
  bool endOfFile_ = false;
};

}  // namespace fw
