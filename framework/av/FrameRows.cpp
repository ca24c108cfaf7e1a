/*
 * Turns one picture's pixels into rows of 24-bit RGB for any band of a track's frame. A picture of
 * the track's size in a 32-bit format, raw or packed, is converted only for the rows asked for. No
 * picture gives black rows. Any other picture is scaled and converted whole by the first caller,
 * and every later call copies its rows from that result. sameRowsAs compares the source pixels
 * themselves, so rows can be found unchanged without converting them.
 */
#include "framework/av/FrameRows.h"

#include "framework/qt/PackedPixels.h"

#include <cstring>

namespace fw::detail {
namespace {

constexpr int kBytesPerPixel = 3;

// Premultiplied pixels without their alpha are the picture laid over black.
bool convertsDirectly(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// 32-bit pixels, 0xAARRGGBB in the machine's byte order, to red, green and blue bytes.
void convertRow(const uchar* in, int width, std::uint8_t* out) {
  // Reads each source row as 32-bit words. For example, 0xFF336699 gives the bytes 0x33, 0x66 and
  // 0x99, and the alpha is dropped.
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(in);
  for (int x = 0; x < width; ++x) {
    const std::uint32_t pixel = pixels[x];
    out[0] = static_cast<std::uint8_t>(pixel >> 16);
    out[1] = static_cast<std::uint8_t>(pixel >> 8);
    out[2] = static_cast<std::uint8_t>(pixel);
    out += kBytesPerPixel;
  }
}

}  // namespace

FrameRows::FrameRows(FramePixels pixels, int width, int height)
    : pixels_(std::move(pixels)), width_(width), height_(height) {
  const QSize size(width, height);
  // A raw image takes precedence, and the packed pixels count only when there is none. fill keeps
  // the same order.
  direct_ = (!pixels_.raw.isNull() && pixels_.raw.size() == size && convertsDirectly(pixels_.raw.format())) ||
            (pixels_.raw.isNull() && pixels_.packed && pixels_.packed->size() == size &&
             convertsDirectly(pixels_.packed->format()));
}

void FrameRows::fill(int firstRow, int rows, std::uint8_t* out, int stride) {
  const std::size_t rowBytes = std::size_t(width_) * kBytesPerPixel;
  if (!pixels_.raw.isNull() && direct_) {
    for (int row = 0; row < rows; ++row)
      convertRow(pixels_.raw.constScanLine(firstRow + row), width_, out + std::ptrdiff_t(row) * stride);
    return;
  }
  if (pixels_.packed && direct_) {
    const bool whole =
        pixels_.packed->unpackRows(firstRow, rows, [&](int first, int count, const uchar* bits, std::size_t bytes) {
          for (int row = 0; row < count; ++row)
            convertRow(bits + std::size_t(row) * bytes, width_, out + std::ptrdiff_t(first - firstRow + row) * stride);
        });
    // A false result means the packed data ended before all the asked-for rows were given.
    if (!whole) throw AvError("unpacking a frame", AVERROR_INVALIDDATA);
    return;
  }
  if (pixels_.raw.isNull() && !pixels_.packed) {
    for (int row = 0; row < rows; ++row) std::memset(out + std::ptrdiff_t(row) * stride, 0, rowBytes);
    return;
  }
  // call_once lets exactly one thread convert the picture while the others wait. A failure is
  // stored rather than thrown, so every call then throws the same error without retrying.
  std::call_once(converted_, [this] { convertWhole(); });
  if (wholeFailure_ < 0) throw AvError("converting a frame", wholeFailure_);
  for (int row = 0; row < rows; ++row)
    std::memcpy(out + std::ptrdiff_t(row) * stride, whole_.data() + std::size_t(firstRow + row) * rowBytes, rowBytes);
}

bool FrameRows::sameRowsAs(const FramePixels& other, int firstRow, int rows) const {
  if (!direct_) return false;
  // A false result here only means the rows are not known to match.
  if (other.identity == pixels_.identity) return true;
  if (!pixels_.raw.isNull() && !other.raw.isNull()) {
    if (other.raw.size() != pixels_.raw.size() || other.raw.format() != pixels_.raw.format()) return false;
    // Compares the 32-bit source rows, four bytes per pixel. direct_ and the size check keep every
    // row index inside both images.
    const std::size_t rowBytes = std::size_t(width_) * 4;
    for (int row = firstRow; row < firstRow + rows; ++row)
      if (std::memcmp(pixels_.raw.constScanLine(row), other.raw.constScanLine(row), rowBytes) != 0) return false;
    return true;
  }
  if (pixels_.packed && other.packed && pixels_.raw.isNull() && other.raw.isNull())
    return pixels_.packed->sameRows(*other.packed, firstRow, rows);
  return false;
}

void FrameRows::convertWhole() {
  QImage image = pixels_.raw.isNull() ? pixels_.packed->unpack() : pixels_.raw;
  if (image.isNull()) {
    wholeFailure_ = AVERROR(ENOMEM);
    return;
  }
  // The premultiplied form shows the picture laid over black once alpha is dropped.
  if (!convertsDirectly(image.format())) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // QImage's 32-bit formats hold 0xAARRGGBB in native byte order, which FFmpeg calls RGB32.
  AvPtr<SwsContext> scaler(sws_getContext(image.width(), image.height(), AV_PIX_FMT_RGB32, width_, height_,
                                          AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr));
  if (!scaler) {
    wholeFailure_ = AVERROR(EINVAL);
    return;
  }
  // The rows are tightly packed at width × 3 bytes each, which is the layout fill's memcpy indexes
  // by.
  whole_.resize(std::size_t(width_) * std::size_t(height_) * kBytesPerPixel);
  const std::uint8_t* source[4] = {image.constBits(), nullptr, nullptr, nullptr};
  const int sourceStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
  std::uint8_t* target[4] = {whole_.data(), nullptr, nullptr, nullptr};
  const int targetStride[4] = {width_ * kBytesPerPixel, 0, 0, 0};
  const int result = sws_scale(scaler.get(), source, sourceStride, 0, image.height(), target, targetStride);
  if (result < 0) wholeFailure_ = result;
}

}  // namespace fw::detail
