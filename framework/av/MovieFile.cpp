#include "framework/av/MovieFile.h"

#include "framework/Picture.h"
#include "framework/posix/FileSystem.h"
#include "framework/qt/Peers.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace fw::detail {
namespace {

constexpr int kOutputBufferSize = 1 << 18;
// Row alignment of the encoder's pictures, for the converter's vector code.
constexpr int kRowAlignment = 32;
constexpr AVPixelFormat kTrackFormat = AV_PIX_FMT_RGB24;
// QImage's 32-bit formats hold 0xAARRGGBB in native byte order, which FFmpeg calls RGB32.
constexpr AVPixelFormat kPictureFormat = AV_PIX_FMT_RGB32;

}  // namespace

// Turns pictures into frames of the track's size and pixel format. Main thread.
class PictureConverter {
public:
  PictureConverter(int width, int height);

  // A new frame showing the picture: black for a null or empty one, scaled when its size differs.
  AvPtr<AVFrame> frameOf(const Picture* picture);

private:
  void fill(AVFrame& frame, const QImage* image);

  int width_;
  int height_;
  AvPtr<AVBufferPool> buffers_;
  AvPtr<SwsContext> scaler_;
  // The frame last made, and the identity of its picture's pixels (0: black), so that a picture
  // shown again (a re-timed recording repeats them) is not converted again.
  AvPtr<AVFrame> lastFrame_;
  std::optional<qint64> lastPixels_;
};

PictureConverter::PictureConverter(int width, int height) : width_(width), height_(height) {
  int bufferSize =
      avCheck(av_image_get_buffer_size(kTrackFormat, width, height, kRowAlignment), "av_image_get_buffer_size");
  buffers_.reset(avRequire(av_buffer_pool_init(bufferSize, av_buffer_alloc), "av_buffer_pool_init"));
}

AvPtr<AVFrame> PictureConverter::frameOf(const Picture* picture) {
  const QImage* image = picture && !imageOf(*picture).isNull() ? &imageOf(*picture) : nullptr;
  qint64 pixels = image ? image->cacheKey() : 0;
  if (!lastFrame_ || lastPixels_ != pixels) {
    lastFrame_.reset();
    AvPtr<AVFrame> frame(avRequire(av_frame_alloc(), "av_frame_alloc"));
    frame->format = kTrackFormat;
    frame->width = width_;
    frame->height = height_;
    // Pool buffers come back when the encoder lets go of them, so no frame is allocated afresh.
    frame->buf[0] = avRequire(av_buffer_pool_get(buffers_.get()), "av_buffer_pool_get");
    avCheck(av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, kTrackFormat, width_, height_,
                                 kRowAlignment),
            "av_image_fill_arrays");
    fill(*frame, image);
    lastFrame_ = std::move(frame);
    lastPixels_ = pixels;
  }
  return AvPtr<AVFrame>(avRequire(av_frame_clone(lastFrame_.get()), "av_frame_clone"));
}

void PictureConverter::fill(AVFrame& frame, const QImage* image) {
  if (!image) {
    std::memset(frame.buf[0]->data, 0, frame.buf[0]->size);
    return;
  }
  // Premultiplied pixels without their alpha are the picture laid over black.
  QImage converted;
  if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) {
    converted = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image = &converted;
  }
  scaler_.reset(sws_getCachedContext(scaler_.release(), image->width(), image->height(), kPictureFormat, width_,
                                     height_, kTrackFormat, SWS_POINT, nullptr, nullptr, nullptr));
  avRequire(scaler_.get(), "sws_getCachedContext");
  const std::uint8_t* source[4] = {image->constBits(), nullptr, nullptr, nullptr};
  const int sourceStride[4] = {static_cast<int>(image->bytesPerLine()), 0, 0, 0};
  avCheck(sws_scale(scaler_.get(), source, sourceStride, 0, image->height(), frame.data, frame.linesize), "sws_scale");
}

// One video track's encoder and the stream it feeds in the muxer. Built on the main thread; used
// by the worker thread once the movie has started.
class VideoEncoder {
public:
  VideoEncoder(AVFormatContext& muxer, int width, int height, AVRational frameRate);

  AVRational timeBase() const { return codec_->time_base; }
  // Encodes the frame (null: the encoder's last packets) and hands what comes out to the muxer.
  void encode(const AVFrame* frame);

private:
  AVFormatContext& muxer_;
  AvPtr<AVCodecContext> codec_;
  AvPtr<AVPacket> packet_;
  AVStream* stream_ = nullptr;
};

VideoEncoder::VideoEncoder(AVFormatContext& muxer, int width, int height, AVRational frameRate) : muxer_(muxer) {
  const AVCodec* codec = avRequire(avcodec_find_encoder(AV_CODEC_ID_QTRLE), "avcodec_find_encoder");
  codec_.reset(avRequire(avcodec_alloc_context3(codec), "avcodec_alloc_context3"));
  codec_->width = width;
  codec_->height = height;
  codec_->pix_fmt = kTrackFormat;
  codec_->framerate = frameRate;
  codec_->time_base = av_inv_q(frameRate);
  // A keyframe every ten seconds of movie keeps desktop recordings small.
  double keyframeInterval = std::round(10.0 * av_q2d(frameRate));
  codec_->gop_size = static_cast<int>(std::clamp(keyframeInterval, 1.0, double(std::numeric_limits<int>::max())));
  if (muxer.oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  avCheck(avcodec_open2(codec_.get(), codec, nullptr), "avcodec_open2");
  packet_.reset(avRequire(av_packet_alloc(), "av_packet_alloc"));

  // The stream comes last, so a track the encoder refuses leaves no trace in the movie.
  stream_ = avRequire(avformat_new_stream(&muxer, nullptr), "avformat_new_stream");
  avCheck(avcodec_parameters_from_context(stream_->codecpar, codec_.get()), "avcodec_parameters_from_context");
  stream_->time_base = codec_->time_base;
  stream_->avg_frame_rate = frameRate;
}

void VideoEncoder::encode(const AVFrame* frame) {
  avCheck(avcodec_send_frame(codec_.get(), frame), "avcodec_send_frame");
  while (true) {
    int result = avcodec_receive_packet(codec_.get(), packet_.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
    avCheck(result, "avcodec_receive_packet");
    // Each picture lasts one frame of the track.
    if (packet_->duration == 0) packet_->duration = 1;
    av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    avCheck(av_interleaved_write_frame(&muxer_, packet_.get()), "av_interleaved_write_frame");
  }
}

EncoderThread::EncoderThread() : thread_([this] { run(); }) {}

EncoderThread::~EncoderThread() {
  {
    std::lock_guard lock(mutex_);
    jobs_.clear();
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void EncoderThread::push(Job job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.size() < kQueueLength; });
  jobs_.push_back(std::move(job));
  changed_.notify_all();
}

void EncoderThread::finish() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool EncoderThread::failed() {
  std::lock_guard lock(mutex_);
  return failed_;
}

void EncoderThread::run() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      changed_.notify_all();
      if (failed_) continue;
    }
    bool done = true;
    try {
      job.encoder->encode(job.frame.get());
    } catch (...) {
      done = false;
    }
    job.frame.reset();
    if (!done) {
      std::lock_guard lock(mutex_);
      failed_ = true;
    }
  }
}

struct MovieFile::Track {
  Track(AVFormatContext& muxer, int width, int height, AVRational frameRate)
      : converter(width, height), encoder(muxer, width, height, frameRate) {}
  PictureConverter converter;
  VideoEncoder encoder;
  std::int64_t nextPts = 0;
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
  if (worker_ || committed_ || failed_) return -1;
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

// Writes the movie's header and hands the encoders and the muxer to the worker thread.
void MovieFile::start() {
  avCheck(avformat_write_header(muxer_.get(), nullptr), "avformat_write_header");
  worker_ = std::make_unique<EncoderThread>();
}

void MovieFile::fail(const std::string& reason) {
  if (!failed_) failure_ = reason;
  failed_ = true;
}

void MovieFile::append(int track, const Picture* picture) {
  if (failed_ || committed_) return;
  try {
    if (!worker_) start();
    if (worker_->failed()) {
      fail("encoding failed");
      return;
    }
    Track& target = *tracks_.at(static_cast<size_t>(track));
    AvPtr<AVFrame> frame = target.converter.frameOf(picture);
    frame->pts = target.nextPts++;
    worker_->push({&target.encoder, std::move(frame)});
  } catch (const AvError& error) {
    fail(error.Message());
  }
}

bool MovieFile::commit() {
  if (committed_) return !failed_ && !nameTaken_;
  committed_ = true;
  if (!failed_) {
    try {
      if (!worker_) start();
      for (auto& track : tracks_) worker_->push({&track->encoder, nullptr});
      worker_->finish();
      if (worker_->failed()) throw AvError("encoding", AVERROR_EXTERNAL);
      avCheck(av_write_trailer(muxer_.get()), "av_write_trailer");
      avio_flush(output_.get());
      if (output_->error < 0) throw AvError("avio_flush", output_->error);
    } catch (const AvError& error) {
      fail(error.Message());
    }
  }
  worker_.reset();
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
