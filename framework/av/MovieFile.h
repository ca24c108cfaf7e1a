#pragma once
// Private to the framework: the file, the muxer and the encoders behind EditableMovie and
// VideoTrack.
//
// Threads: the movie is driven from the main thread, which converts each picture into the
// encoder's pixel format and hands the frame over through a short queue. From the first picture
// to the commit, one worker thread per movie encodes the frames and writes the file; it alone
// touches the encoders and the muxer then. The commit waits for it before writing the index.

#include "framework/av/AvError.h"
#include "framework/posix/PendingFile.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace fw {
class Picture;
}

namespace fw::detail {

class PictureConverter;
class VideoEncoder;

// The worker thread of a movie: runs the encoding jobs it is given, in order.
class EncoderThread {
public:
  // A frame for `encoder`; a null frame asks it for its last packets.
  struct Job {
    VideoEncoder* encoder;
    AvPtr<AVFrame> frame;
  };

  EncoderThread();
  // Drops the jobs still waiting and ends the thread.
  ~EncoderThread();
  EncoderThread(const EncoderThread&) = delete;
  EncoderThread& operator=(const EncoderThread&) = delete;

  // Queues the job; waits while the queue is full.
  void push(Job job);
  // Waits until every queued job is done and ends the thread.
  void finish();
  // Whether a job has failed; the jobs after it are dropped.
  bool failed();

private:
  void run();

  static constexpr size_t kQueueLength = 2;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  bool failed_ = false;
  std::thread thread_;
};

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
  void start();
  void fail(const std::string& reason);

  struct Track;

  // Declaration order is teardown order in reverse: the worker ends first, then the tracks go,
  // the muxer, its output and the file.
  PendingFile file_;
  AvPtr<AVIOContext> output_;
  AvPtr<AVFormatContext> muxer_;
  std::vector<std::unique_ptr<Track>> tracks_;
  bool failed_ = false;
  bool committed_ = false;
  bool nameTaken_ = false;
  // The reason of the first failure, in the system's or the library's words.
  std::string failure_;
  // The system's error number of the first failed write (written by whichever thread writes).
  std::atomic<int> writeError_{0};
  std::unique_ptr<EncoderThread> worker_;
};

}  // namespace fw::detail
