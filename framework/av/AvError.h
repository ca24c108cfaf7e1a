#pragma once
// Private to the framework: FFmpeg's error codes turned into one exception type, and the owning
// handles of FFmpeg's C objects.

#include "framework/Errors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace fw::detail {

// A failed FFmpeg call. The message names the operation and carries FFmpeg's own text
// ("avcodec_open2: Invalid argument"); ErrorNumber is FFmpeg's (negative) code.
class AvError : public IOException {
 public:
  AvError(const std::string& operation, int code);
};

// Answers a non-negative FFmpeg result; throws AvError for a negative one.
int avCheck(int result, const char* operation);

// Answers the object an FFmpeg allocator made; throws AvError (out of memory) when it made none.
template <typename T>
T* avRequire(T* object, const char* operation) {
  if (!object) throw AvError(operation, AVERROR(ENOMEM));
  return object;
}

// One deleter for every FFmpeg object this layer owns.
struct AvDeleter {
  void operator()(AVFormatContext* context) const { avformat_free_context(context); }
  void operator()(AVIOContext* context) const {
    if (context) av_freep(&context->buffer);
    avio_context_free(&context);
  }
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
  void operator()(SwsContext* context) const { sws_freeContext(context); }
  void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
};

template <typename T>
using AvPtr = std::unique_ptr<T, AvDeleter>;

}  // namespace fw::detail
