#include "framework/qt/PackedPixels.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace fw::detail {
namespace {

// The fastest level: on screen content it packs about as well as the slower ones, at a fraction
// of their time.
constexpr int kLevel = 1;

struct ContextDeleter {
  void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
  void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// Each thread keeps its own contexts and scratch buffer: they are reused for every picture.
ZSTD_CCtx& packer() {
  thread_local std::unique_ptr<ZSTD_CCtx, ContextDeleter> context(ZSTD_createCCtx());
  if (!context) throw std::bad_alloc();
  return *context;
}

ZSTD_DCtx& unpacker() {
  thread_local std::unique_ptr<ZSTD_DCtx, ContextDeleter> context(ZSTD_createDCtx());
  if (!context) throw std::bad_alloc();
  return *context;
}

std::vector<std::byte>& scratch(std::size_t bytes) {
  thread_local std::vector<std::byte> buffer;
  if (buffer.size() < bytes) buffer.resize(bytes);
  return buffer;
}

}  // namespace

PackedPixels::PackedPixels(const QImage& image)
    : size_(image.size()),
      format_(image.format()),
      rowBytes_((std::size_t(image.width()) * std::size_t(image.depth()) + 7) / 8) {
  const std::size_t rawBytes = rowBytes_ * std::size_t(size_.height());
  auto& out = scratch(ZSTD_compressBound(rawBytes));
  ZSTD_CCtx& context = packer();
  std::size_t packed = 0;
  if (std::size_t(image.bytesPerLine()) == rowBytes_) {
    packed = ZSTD_compressCCtx(&context, out.data(), out.size(), image.constBits(), rawBytes, kLevel);
  } else {
    // Rows with padding after them: the rows alone, one after the other.
    ZSTD_CCtx_reset(&context, ZSTD_reset_session_only);
    ZSTD_CCtx_setParameter(&context, ZSTD_c_compressionLevel, kLevel);
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    for (int row = 0; row < size_.height(); ++row) {
      ZSTD_inBuffer input{image.constScanLine(row), rowBytes_, 0};
      const auto mode = row + 1 == size_.height() ? ZSTD_e_end : ZSTD_e_continue;
      std::size_t left;
      do {
        left = ZSTD_compressStream2(&context, &output, &input, mode);
        if (ZSTD_isError(left)) throw std::bad_alloc();
      } while (mode == ZSTD_e_end ? left != 0 : input.pos < input.size);
    }
    packed = output.pos;
  }
  if (ZSTD_isError(packed)) throw std::bad_alloc();
  data_.reset(new std::byte[packed]);
  std::memcpy(data_.get(), out.data(), packed);
  bytes_ = packed;
}

PackedPixels::~PackedPixels() = default;

QImage PackedPixels::unpack() const {
  QImage image(size_, format_);
  if (image.isNull()) return image;
  if (std::size_t(image.bytesPerLine()) == rowBytes_) {
    const std::size_t rawBytes = rowBytes_ * std::size_t(size_.height());
    const std::size_t made = ZSTD_decompressDCtx(&unpacker(), image.bits(), rawBytes, data_.get(), bytes_);
    return !ZSTD_isError(made) && made == rawBytes ? image : QImage();
  }
  const bool whole = unpackBands(64, [&](int firstRow, int rows, const uchar* bits, std::size_t rowBytes) {
    for (int row = 0; row < rows; ++row) std::memcpy(image.scanLine(firstRow + row), bits + row * rowBytes, rowBytes);
  });
  return whole ? image : QImage();
}

bool PackedPixels::unpackBands(int rowsPerBand, const Band& band) const {
  rowsPerBand = std::clamp(rowsPerBand, 1, std::max(1, size_.height()));
  auto& rows = scratch(rowBytes_ * std::size_t(rowsPerBand));
  ZSTD_DCtx& context = unpacker();
  ZSTD_DCtx_reset(&context, ZSTD_reset_session_only);
  ZSTD_inBuffer input{data_.get(), bytes_, 0};
  int firstRow = 0;
  while (firstRow < size_.height()) {
    const int count = std::min(rowsPerBand, size_.height() - firstRow);
    ZSTD_outBuffer output{rows.data(), rowBytes_ * std::size_t(count), 0};
    while (output.pos < output.size) {
      const std::size_t before = output.pos + input.pos;
      const std::size_t result = ZSTD_decompressStream(&context, &output, &input);
      // Damaged, or the data ended before the rows did.
      if (ZSTD_isError(result) || output.pos + input.pos == before) return false;
    }
    band(firstRow, count, reinterpret_cast<const uchar*>(rows.data()), rowBytes_);
    firstRow += count;
  }
  return true;
}

}  // namespace fw::detail
