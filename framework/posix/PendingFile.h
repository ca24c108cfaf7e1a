#pragma once
// Private to the framework: a file that is written under a hidden temporary name beside its final
// place and moved there only once it is whole, never replacing what stands there. A process that
// is killed or crashes part-way leaves the temporary file, never a broken file at the final place.
//
// The temporary name is "." + the final name + "." + six random characters + ".part". While it is
// written the file holds an exclusive lock (flock), which the system drops when its writer ends
// however it ends: removeLeftovers takes only files whose lock it can take, so it never removes a
// file that another process is still writing.

#include "framework/posix/FileDescriptor.h"

#include <string>

namespace fw::detail {

class PendingFile {
 public:
  // Creates the temporary file for `finalPath` exclusively and locks it. Throws IOException (with
  // the system's error number and text) when an item stands at `finalPath` already (EEXIST) or the
  // file cannot be made.
  explicit PendingFile(const std::string& finalPath);
  // Removes the temporary file unless it has been put in its place.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  int descriptor() const { return descriptor_.get(); }
  const std::string& temporaryPath() const { return temporaryPath_; }

  // Makes the written data last through a crash. False, with the error kept, when it cannot.
  bool finish();
  // Moves the finished file to `path` in the same folder (its final path when empty) without
  // replacing an item there; false, with the error kept, when that fails (EEXIST: the name is
  // taken). The descriptor stays open and locked until the file is in place, so that no removal of
  // leftovers can take it meanwhile.
  bool placeAt(const std::string& path = {});
  // Removes the temporary file at once.
  void discard();

  // The system's error number and a text naming the step, the file and the reason, for the last
  // failure; 0 and empty while nothing has failed.
  int lastError() const { return lastError_; }
  const std::string& lastErrorMessage() const { return lastErrorMessage_; }

  // Removes from `folder` the temporary files of this kind that belong to this user and that no
  // one is writing any more.
  static void removeLeftovers(const std::string& folder);

 private:
  bool fail(const std::string& step, const std::string& path, int error);

  std::string finalPath_;
  std::string temporaryPath_;
  FileDescriptor descriptor_;
  bool placed_ = false;
  int lastError_ = 0;
  std::string lastErrorMessage_;
};

}  // namespace fw::detail
