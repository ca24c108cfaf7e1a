#pragma once
// Private to the framework: the file, the muxer and the encoders behind EditableMovie and
// VideoTrack.
//
// Threads: the movie is driven from the main thread, which takes each picture's pixels as they
// are (raw or packed, not converted) and hands them to a pool of encoding threads, one per core as
// far as memory allows (EncoderPool.h). The main thread writes the packets of the frames that are
// done, in order, and waits while a few frames are under way, letting the application's events run
// meanwhile; so the caller's progress follows the encoding. The commit waits for the last frames
// before writing the index.

#include "framework/av/AvError.h"
#include "framework/posix/PendingFile.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace fw {
class Picture;
}

namespace fw::detail {

class EncoderPool;

class MovieFile {
 public:
  // Starts the movie for `path`, written under a temporary name beside it (see PendingFile).
  // Throws IOException when an item stands at `path` already or the file cannot be created,
  // AvError when the muxer cannot be set up (the file just made is then removed).
  explicit MovieFile(const std::string& path);
  ~MovieFile();
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;

  // The new track's index, or -1 (see EditableMovie::NewVideoTrack).
  int addVideoTrack(int width, int height, double frameRate);
  // See VideoTrack::AppendPicture.
  void append(int track, const Picture* picture);
  // See EditableMovie::CommitChanges, NameTaken, PlaceAt and LastErrorMessage.
  bool commit();
  bool nameTaken() const { return nameTaken_; }
  bool placeAt(const std::string& path);
  const std::string& failure() const { return failure_; }

 private:
  using WriteBuffer = std::conditional_t<(LIBAVFORMAT_VERSION_MAJOR >= 61), const std::uint8_t*, std::uint8_t*>;
  static int writeToFile(void* opaque, WriteBuffer data, int size);
  static std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence);
  struct Track;

  void start();
  void fail(const std::string& reason);
  // Writes the packets of the frames that are done, each track's in order.
  void writeDone();
  // Waits a moment for the oldest frame under way, letting the application's events run.
  void waitForOldest();

  // Declaration order is teardown order in reverse: the encoding threads end first, then the
  // tracks go, the muxer, its output and the file.
  PendingFile file_;
  AvPtr<AVIOContext> output_;
  AvPtr<AVFormatContext> muxer_;
  std::vector<std::unique_ptr<Track>> tracks_;
  bool failed_ = false;
  bool committed_ = false;
  bool nameTaken_ = false;
  // The reason of the first failure, in the system's or the library's words.
  std::string failure_;
  // The system's error number of the first failed write.
  std::atomic<int> writeError_{0};
  std::size_t framesLimit_ = 1;
  std::unique_ptr<EncoderPool> pool_;
};

}  // namespace fw::detail
