#include "framework/av/FrameConverter.h"

#include "framework/qt/PackedPixels.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cstring>

namespace fw::detail {
namespace {

// Row alignment of the encoder's pictures, for the converter's vector code.
constexpr int kRowAlignment = 32;
constexpr AVPixelFormat kTrackFormat = AV_PIX_FMT_RGB24;
// QImage's 32-bit formats hold 0xAARRGGBB in native byte order, which FFmpeg calls RGB32.
constexpr AVPixelFormat kPictureFormat = AV_PIX_FMT_RGB32;
// Rows unpacked at a time: small enough to stay in the cache until converted.
constexpr int kBandRows = 32;

// Premultiplied pixels without their alpha are the picture laid over black.
bool convertsDirectly(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

FrameConverter::FrameConverter(int width, int height) : width_(width), height_(height) {
  int bufferSize =
      avCheck(av_image_get_buffer_size(kTrackFormat, width, height, kRowAlignment), "av_image_get_buffer_size");
  buffers_.reset(avRequire(av_buffer_pool_init(bufferSize, av_buffer_alloc), "av_buffer_pool_init"));
}

AvPtr<AVFrame> FrameConverter::frameOf(const FramePixels& pixels) {
  if (!lastFrame_ || !lastPixels_ || lastPixels_->identity != pixels.identity) {
    lastFrame_.reset();
    lastPixels_.reset();
    AvPtr<AVFrame> frame(avRequire(av_frame_alloc(), "av_frame_alloc"));
    frame->format = kTrackFormat;
    frame->width = width_;
    frame->height = height_;
    // Pool buffers come back when the encoder lets go of them, so no frame is allocated afresh.
    frame->buf[0] = avRequire(av_buffer_pool_get(buffers_.get()), "av_buffer_pool_get");
    avCheck(av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, kTrackFormat, width_, height_,
                                 kRowAlignment),
            "av_image_fill_arrays");
    fill(*frame, pixels);
    lastFrame_ = std::move(frame);
    lastPixels_ = pixels;
  }
  return AvPtr<AVFrame>(avRequire(av_frame_clone(lastFrame_.get()), "av_frame_clone"));
}

void FrameConverter::fill(AVFrame& frame, const FramePixels& pixels) {
  if (!pixels.raw.isNull()) return fillFromImage(frame, pixels.raw);
  if (pixels.packed && fillFromPacked(frame, *pixels.packed)) return;
  if (pixels.packed) {
    QImage image = pixels.packed->unpack();
    if (image.isNull()) throw AvError("unpacking a frame", AVERROR(ENOMEM));
    return fillFromImage(frame, image);
  }
  std::memset(frame.buf[0]->data, 0, frame.buf[0]->size);
}

void FrameConverter::fillFromImage(AVFrame& frame, const QImage& picture) {
  const QImage* image = &picture;
  QImage converted;
  if (!convertsDirectly(image->format())) {
    converted = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image = &converted;
  }
  const std::uint8_t* source[4] = {image->constBits(), nullptr, nullptr, nullptr};
  const int sourceStride[4] = {static_cast<int>(image->bytesPerLine()), 0, 0, 0};
  avCheck(sws_scale(&scalerFor(image->size()), source, sourceStride, 0, image->height(), frame.data, frame.linesize),
          "sws_scale");
}

bool FrameConverter::fillFromPacked(AVFrame& frame, const PackedPixels& packed) {
  if (!convertsDirectly(packed.format())) return false;
  SwsContext& scaler = scalerFor(packed.size());
  int failure = 0;
  const bool whole =
      packed.unpackBands(kBandRows, [&](int firstRow, int rows, const uchar* bits, std::size_t rowBytes) {
        // A slice of the picture: its rows from firstRow on, the slices in order from the top.
        const std::uint8_t* source[4] = {bits, nullptr, nullptr, nullptr};
        const int sourceStride[4] = {static_cast<int>(rowBytes), 0, 0, 0};
        const int result = sws_scale(&scaler, source, sourceStride, firstRow, rows, frame.data, frame.linesize);
        if (result < 0) failure = result;
      });
  avCheck(failure, "sws_scale");
  if (!whole) throw AvError("unpacking a frame", AVERROR_INVALIDDATA);
  return true;
}

SwsContext& FrameConverter::scalerFor(QSize size) {
  scaler_.reset(sws_getCachedContext(scaler_.release(), size.width(), size.height(), kPictureFormat, width_, height_,
                                     kTrackFormat, SWS_POINT, nullptr, nullptr, nullptr));
  return *avRequire(scaler_.get(), "sws_getCachedContext");
}

}  // namespace fw::detail
