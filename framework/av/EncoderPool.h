#pragma once
// Private to the framework: a movie's video encoded on several threads at once.
//
// The Animation codec encodes a keyframe on its own and every other frame as its difference from
// the frame before, and nothing else carries over from frame to frame. So a track is cut into
// runs of consecutive frames, each encoded by a fresh encoder on any thread: a run that starts on
// a keyframe's place starts with that keyframe; any other run first shows its fresh encoder the
// frame before its first and drops what that gives, so that its first frame is encoded as the
// same difference a single encoder would make. Keyframes fall every ten seconds of movie, at the
// same places as with a single encoder, and the packets, written in order, are the same.
//
// Thread rule: runs are made and their packets written on the thread that drives the movie (the
// main thread); the pool's threads only encode. A run is handed over whole and handed back done,
// both under the pool's mutex.

#include "framework/av/AvError.h"
#include "framework/qt/KeptFrames.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace fw::detail {

// What every encoder of one track is opened with.
struct TrackCoding {
  TrackCoding(int width, int height, AVRational frameRate, bool globalHeader);
  // A new encoder of these settings; throws AvError when the codec refuses them.
  AvPtr<AVCodecContext> openEncoder() const;

  int width;
  int height;
  AVRational frameRate;
  int keyframeInterval;  // in frames: ten seconds of movie
  bool globalHeader;     // the container wants the codec's header apart
};

// Consecutive frames of one track, encoded by one encoder.
struct EncodingRun {
  const TrackCoding* coding = nullptr;
  std::int64_t firstIndex = 0;          // the first frame's place in the track
  std::optional<FramePixels> previous;  // the frame before the first, unless the first is a keyframe
  std::vector<FramePixels> frames;
  int changedFrames = 0;  // frames whose pixels differ from the frame before

  // Once done: the packets, their times in frames of the track (pts = place in the track).
  std::vector<AvPtr<AVPacket>> packets;
  bool failed = false;
  bool finished = false;  // under the pool's mutex
};

class EncoderPool {
 public:
  // Starts up to `threads` threads; fewer when the system refuses more (memory or thread limits
  // are short), none at all being allowed: runs are then encoded by the caller.
  explicit EncoderPool(unsigned threads);
  // Drops the runs not started and waits for the others.
  ~EncoderPool();
  EncoderPool(const EncoderPool&) = delete;
  EncoderPool& operator=(const EncoderPool&) = delete;

  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

  // Queues the run; with no thread, encodes it before returning.
  void submit(std::shared_ptr<EncodingRun> run);
  // Whether the run is done; waits up to `patience` for it.
  bool done(const EncodingRun& run, std::chrono::milliseconds patience = std::chrono::milliseconds(0));

 private:
  struct Converters;
  void work();
  void encode(EncodingRun& run, Converters& converters);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<EncodingRun>> waiting_;
  bool stopping_ = false;
  std::unique_ptr<Converters> callerConverters_;
  std::vector<std::thread> threads_;
};

}  // namespace fw::detail
