#include "framework/av/MovieFile.h"

#include "framework/Dispatch.h"
#include "framework/av/EncoderPool.h"
#include "framework/posix/FileSystem.h"
#include "framework/posix/MemoryBudget.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace fw::detail {
namespace {

constexpr int kOutputBufferSize = 1 << 18;
// Kept aside when choosing how many threads the encoding may use.
constexpr std::uint64_t kSpareMemory = std::uint64_t{256} << 20;
// Frames under way at most: enough for every thread to find a band to work on when frames change
// in a few rows only. Frames that change much hold more memory; the pool keeps that to a few
// frames (EncoderPool.h).
constexpr std::size_t kFramesUnderWay = 16;

// One per core, as far as the memory each needs is there to take: the address space of its stack
// and of the heap the C library gives each new thread.
unsigned encodingThreads() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::uint64_t headroom = memoryHeadroom();
  const std::uint64_t spare = headroom > kSpareMemory ? headroom - kSpareMemory : 0;
  const std::uint64_t perThread = std::uint64_t{80} << 20;
  return static_cast<unsigned>(std::min<std::uint64_t>(cores, spare / perThread));
}

}  // namespace

struct MovieFile::Track {
  Track(AVFormatContext& muxer, int width, int height, AVRational frameRate)
      : coding(width, height, frameRate, (muxer.oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    // An encoder opened once here tells whether the codec takes the size, and what the stream is.
    AvPtr<AVCodecContext> encoder = coding.openEncoder();
    // The stream comes last, so a track the encoder refuses leaves no trace in the movie.
    stream = avRequire(avformat_new_stream(&muxer, nullptr), "avformat_new_stream");
    avCheck(avcodec_parameters_from_context(stream->codecpar, encoder.get()), "avcodec_parameters_from_context");
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = frameRate;
  }

  TrackCoding coding;
  AVStream* stream = nullptr;
  int number = 0;  // in the encoder pool
};

MovieFile::MovieFile(const std::string& path) : file_(path) {
  auto* buffer = static_cast<unsigned char*>(avRequire(av_malloc(kOutputBufferSize), "av_malloc"));
  output_.reset(avio_alloc_context(buffer, kOutputBufferSize, 1, this, nullptr, &writeToFile, &seekInFile));
  if (!output_) {
    av_free(buffer);
    throw AvError("avio_alloc_context", AVERROR(ENOMEM));
  }
  AVFormatContext* muxer = nullptr;
  avCheck(avformat_alloc_output_context2(&muxer, nullptr, "mov", nullptr), "avformat_alloc_output_context2");
  muxer_.reset(muxer);
  muxer_->pb = output_.get();
  muxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
}

MovieFile::~MovieFile() = default;

int MovieFile::addVideoTrack(int width, int height, double frameRate) {
  if (pool_ || committed_ || failed_) return -1;
  if (width <= 0 || height <= 0 || !(frameRate > 0) || !std::isfinite(frameRate)) return -1;
  AVRational rate = av_d2q(frameRate, 1000000);
  if (rate.num <= 0 || rate.den <= 0) return -1;
  try {
    tracks_.push_back(std::make_unique<Track>(*muxer_, width, height, rate));
  } catch (const AvError&) {
    return -1;
  }
  return static_cast<int>(tracks_.size()) - 1;
}

// Writes the movie's header and starts the encoding threads.
void MovieFile::start() {
  avCheck(avformat_write_header(muxer_.get(), nullptr), "avformat_write_header");
  pool_ = std::make_unique<EncoderPool>(encodingThreads());
  for (auto& track : tracks_) track->number = pool_->addTrack(track->coding);
  framesLimit_ = pool_->threads() > 1 ? kFramesUnderWay : 1;
}

void MovieFile::append(int track, const Picture* picture) {
  if (failed_ || committed_) return;
  try {
    if (!pool_) start();
    pool_->submit(tracks_.at(static_cast<size_t>(track))->number, framePixels(picture));
    writeDone();
    while (pool_->framesUnderWay() >= framesLimit_) waitForOldest();
  } catch (const AvError& error) {
    fail(error.Message());
  }
}

void MovieFile::fail(const std::string& reason) {
  if (!failed_) failure_ = reason;
  failed_ = true;
}

void MovieFile::writeDone() {
  for (auto& track : tracks_) {
    while (AvPtr<AVPacket> packet = pool_->takeDone(track->number)) {
      av_packet_rescale_ts(packet.get(), av_inv_q(track->coding.frameRate), track->stream->time_base);
      packet->stream_index = track->stream->index;
      avCheck(av_interleaved_write_frame(muxer_.get(), packet.get()), "av_interleaved_write_frame");
    }
  }
}

void MovieFile::waitForOldest() {
  pool_->waitForOldest(std::chrono::milliseconds(15));
  RuntimeBackgroundTask();
  writeDone();
}

bool MovieFile::commit() {
  if (committed_) return !failed_ && !nameTaken_;
  committed_ = true;
  if (!failed_) {
    try {
      if (!pool_) start();
      writeDone();
      while (pool_->framesUnderWay() > 0) waitForOldest();
      avCheck(av_write_trailer(muxer_.get()), "av_write_trailer");
      avio_flush(output_.get());
      if (output_->error < 0) throw AvError("avio_flush", output_->error);
    } catch (const AvError& error) {
      fail(error.Message());
    }
  }
  pool_.reset();
  // The system's own words for a failed write say more than the library's step that met it.
  if (int error = writeError_.load()) {
    failed_ = true;
    failure_ = systemErrorText("write", file_.temporaryPath(), error);
  }
  if (!failed_ && !file_.finish()) fail(file_.lastErrorMessage());
  if (failed_) {
    file_.discard();
    return false;
  }
  return placeAt({});
}

bool MovieFile::placeAt(const std::string& path) {
  if (!committed_ || failed_) return false;
  if (file_.placeAt(path)) {
    nameTaken_ = false;
    return true;
  }
  // Only a taken name leaves the whole movie waiting for another one.
  nameTaken_ = file_.lastError() == EEXIST;
  failure_ = file_.lastErrorMessage();
  if (!nameTaken_) {
    failed_ = true;
    file_.discard();
  }
  return false;
}

int MovieFile::writeToFile(void* opaque, WriteBuffer data, int size) {
  auto* movie = static_cast<MovieFile*>(opaque);
  int descriptor = movie->file_.descriptor();
  int left = size;
  while (left > 0) {
    ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
    if (written < 0) {
      int error = errno;
      if (error == EINTR) continue;
      int none = 0;
      movie->writeError_.compare_exchange_strong(none, error);
      return AVERROR(error);
    }
    data += written;
    left -= static_cast<int>(written);
  }
  return size;
}

std::int64_t MovieFile::seekInFile(void* opaque, std::int64_t offset, int whence) {
  int descriptor = static_cast<MovieFile*>(opaque)->file_.descriptor();
  if (whence & AVSEEK_SIZE) {
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 ? info.st_size : AVERROR(errno);
  }
  off_t position = ::lseek(descriptor, offset, whence & ~AVSEEK_FORCE);
  return position < 0 ? AVERROR(errno) : position;
}

}  // namespace fw::detail
