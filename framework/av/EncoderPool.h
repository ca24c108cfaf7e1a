#pragma once
// Private to the framework: a movie's video encoded on several threads at once, a band of rows at a
// time, with a few frames under way.
//
// The Animation codec encodes a frame as the rows from the first that differs from the frame before
// to the last that does (all of them in a keyframe), each row on its own: what a row becomes depends
// only on its pixels, the same row of the frame before and whether the frame is a keyframe. So a
// track is cut into bands of rows, and each band has an encoder of its own that sees only that
// band, with one more row above it and one below. Those two rows are made to differ from the frame
// before whenever the band's rows are wanted, so that the band's encoder encodes every one of them;
// the frame's packet is then put together from the band encoders' rows, between the first and the
// last changed row of the whole frame, with the header a single encoder would write. The packets
// are the very ones a single encoder makes. The band encoders are opened anew at each keyframe's
// place (every ten seconds of movie), so a band whose rows are not wanted in a frame is not shown it.
//
// A frame goes through two steps on any of the pool's threads. First each band's rows are
// converted (FrameRows.h) and compared with the band's rows of the frame before; once every band
// has been, the frame's changed rows are known. Then each band that holds some of them is encoded,
// each band in frame order. The thread that finishes a frame's last step puts its packet together.
// The memory a save takes above the kept frames stays at a few frames: the bands the encoders hold,
// and those of the frames under way.
//
// Thread rule: frames are submitted and their packets taken on the thread that drives the movie
// (the main thread); the pool's threads only convert and encode. Everything shared is under the
// pool's mutex; a step's own band and frame data are touched only by the thread doing the step.

#include "framework/av/AvError.h"
#include "framework/qt/KeptFrames.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fw::detail {

// What every encoder of one track is opened with.
struct TrackCoding {
  TrackCoding(int width, int height, AVRational frameRate, bool globalHeader);
  // A new encoder of these settings, for frames of `rows` rows (the track's height by default);
  // throws AvError when the codec refuses them.
  AvPtr<AVCodecContext> openEncoder(int rows = 0) const;

  int width;
  int height;
  AVRational frameRate;
  int keyframeInterval;  // in frames: ten seconds of movie
  bool globalHeader;     // the container wants the codec's header apart
};

class EncoderPool {
 public:
  // Starts up to `threads` threads; fewer when the system refuses more (memory or thread limits
  // are short), none at all being allowed: the frames are then encoded by the caller while it waits.
  explicit EncoderPool(unsigned threads);
  // Drops the work not started and waits for the threads.
  ~EncoderPool();
  EncoderPool(const EncoderPool&) = delete;
  EncoderPool& operator=(const EncoderPool&) = delete;

  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

  // A new track of these settings (kept by the caller for as long as the pool); its number.
  int addTrack(const TrackCoding& coding);
  // Queues the track's next frame.
  void submit(int track, FramePixels pixels);
  // The track's oldest packet, once it is done (its times in frames of the track: pts = place in the
  // track); null while it is not. Throws AvError when its encoding failed.
  AvPtr<AVPacket> takeDone(int track);
  // Frames submitted whose packets have not been taken, over every track.
  std::size_t framesUnderWay();
  // Waits up to `patience` for the oldest frame of a track to be done (with no thread, encodes it).
  void waitForOldest(std::chrono::milliseconds patience);

 private:
  struct Band;
  struct Frame;
  struct Track;
  struct Step;

  void work();
  // Under the mutex: the next step any thread may take, or none.
  bool nextStep(Step& step);
  void run(Step& step);
  // Under the mutex, after a step: whether it made many steps possible at once, or ended a frame.
  enum class Finished { Step, ManySteps, Frame };
  Finished finishStep(Step& step);
  static std::size_t bandBytes(const Track& track, const Band& band);
  static AvPtr<AVFrame> newBand(const Track& track, const Band& band);
  void convert(Track& track, Frame& frame, std::size_t band);
  void encode(Track& track, Frame& frame, std::size_t band);
  void assemble(Track& track, Frame& frame);

  std::mutex mutex_;
  std::condition_variable workToDo_;  // the pool's threads wait for steps
  std::condition_variable frameDone_;
  unsigned idle_ = 0;  // threads waiting for a step
  std::vector<std::unique_ptr<Track>> tracks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace fw::detail
