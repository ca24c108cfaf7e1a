#include "framework/av/EncoderPool.h"

#include "framework/av/FrameConverter.h"
#include "framework/posix/MemoryBudget.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <system_error>

namespace fw::detail {
namespace {

// The packet, to be kept until it is written. The codec's buffer has room for the largest picture
// it could make; a packet much smaller than that is copied into a buffer of its own size.
AvPtr<AVPacket> keptPacket(AVPacket& packet) {
  AvPtr<AVPacket> kept(avRequire(av_packet_alloc(), "av_packet_alloc"));
  if (packet.buf && packet.buf->size <= std::size_t(packet.size) * 2 + AV_INPUT_BUFFER_PADDING_SIZE) {
    av_packet_move_ref(kept.get(), &packet);
    return kept;
  }
  avCheck(av_new_packet(kept.get(), packet.size), "av_new_packet");
  std::memcpy(kept->data, packet.data, std::size_t(packet.size));
  avCheck(av_packet_copy_props(kept.get(), &packet), "av_packet_copy_props");
  return kept;
}

}  // namespace

TrackCoding::TrackCoding(int trackWidth, int trackHeight, AVRational rate, bool wantsGlobalHeader)
    : width(trackWidth), height(trackHeight), frameRate(rate), globalHeader(wantsGlobalHeader) {
  // A keyframe every ten seconds of movie keeps desktop recordings small.
  const double interval = std::round(10.0 * av_q2d(frameRate));
  keyframeInterval = static_cast<int>(std::clamp(interval, 1.0, double(std::numeric_limits<int>::max())));
}

AvPtr<AVCodecContext> TrackCoding::openEncoder() const {
  const AVCodec* codec = avRequire(avcodec_find_encoder(AV_CODEC_ID_QTRLE), "avcodec_find_encoder");
  AvPtr<AVCodecContext> context(avRequire(avcodec_alloc_context3(codec), "avcodec_alloc_context3"));
  context->width = width;
  context->height = height;
  context->pix_fmt = AV_PIX_FMT_RGB24;
  context->framerate = frameRate;
  context->time_base = av_inv_q(frameRate);
  context->gop_size = keyframeInterval;
  if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  avCheck(avcodec_open2(context.get(), codec, nullptr), "avcodec_open2");
  return context;
}

// The converters of one thread, one per track size.
struct EncoderPool::Converters {
  FrameConverter& forTrack(const TrackCoding& coding) {
    auto& converter = bySize[{coding.width, coding.height}];
    if (!converter) converter = std::make_unique<FrameConverter>(coding.width, coding.height);
    return *converter;
  }
  std::map<std::pair<int, int>, std::unique_ptr<FrameConverter>> bySize;
};

EncoderPool::EncoderPool(unsigned threads) : callerConverters_(std::make_unique<Converters>()) {
  limitAllocatorArenas();
  for (unsigned i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

EncoderPool::~EncoderPool() {
  {
    std::lock_guard lock(mutex_);
    waiting_.clear();
    stopping_ = true;
  }
  changed_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void EncoderPool::submit(std::shared_ptr<EncodingRun> run) {
  if (threads_.empty()) {
    encode(*run, *callerConverters_);
    std::lock_guard lock(mutex_);
    run->finished = true;
    return;
  }
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(run));
  }
  changed_.notify_all();
}

bool EncoderPool::done(const EncodingRun& run, std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, patience, [&] { return run.finished; });
}

void EncoderPool::work() {
  Converters converters;
  while (true) {
    std::shared_ptr<EncodingRun> run;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (waiting_.empty()) return;
      run = std::move(waiting_.front());
      waiting_.pop_front();
    }
    encode(*run, converters);
    {
      std::lock_guard lock(mutex_);
      run->finished = true;
    }
    changed_.notify_all();
  }
}

void EncoderPool::encode(EncodingRun& run, Converters& converters) {
  try {
    FrameConverter& converter = converters.forTrack(*run.coding);
    AvPtr<AVCodecContext> encoder = run.coding->openEncoder();
    AvPtr<AVPacket> packet(avRequire(av_packet_alloc(), "av_packet_alloc"));
    // Sends a frame (null: the end) and keeps what comes out, or drops it.
    auto send = [&](const FramePixels* pixels, std::int64_t index, bool keep) {
      AvPtr<AVFrame> frame;
      if (pixels) {
        frame = converter.frameOf(*pixels);
        frame->pts = index;
      }
      avCheck(avcodec_send_frame(encoder.get(), frame.get()), "avcodec_send_frame");
      while (true) {
        const int result = avcodec_receive_packet(encoder.get(), packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
        avCheck(result, "avcodec_receive_packet");
        // Each picture lasts one frame of the track.
        if (packet->duration == 0) packet->duration = 1;
        if (keep) run.packets.push_back(keptPacket(*packet));
        av_packet_unref(packet.get());
      }
    };
    if (run.previous) send(&*run.previous, run.firstIndex - 1, false);
    for (std::size_t i = 0; i < run.frames.size(); ++i)
      send(&run.frames[i], run.firstIndex + static_cast<std::int64_t>(i), true);
    send(nullptr, 0, true);
  } catch (const AvError&) {
    run.failed = true;
  } catch (const std::bad_alloc&) {
    run.failed = true;
  }
  // The pictures' pixels are not needed any longer.
  run.previous.reset();
  run.frames = {};
}

}  // namespace fw::detail
