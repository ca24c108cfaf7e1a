#include "framework/qt/PackedPixels.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace fw::detail {
namespace {

// The fastest level: on screen content it packs about as well as the slower ones, at a fraction
// of their time.
constexpr int kLevel = 1;
// A band's pixels: small enough for a band to stay in the processor's cache while it is unpacked
// and converted, big enough to pack about as well as the whole picture at once.
constexpr std::size_t kBandBytes = std::size_t{256} << 10;
constexpr int kLeastBands = 32;

struct ContextDeleter {
  void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
  void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// Each thread keeps its own contexts and scratch buffers: they are reused for every picture.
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

std::vector<std::byte>& packedScratch(std::size_t bytes) {
  thread_local std::vector<std::byte> buffer;
  if (buffer.size() < bytes) buffer.resize(bytes);
  return buffer;
}

std::vector<std::byte>& rowScratch(std::size_t bytes) {
  thread_local std::vector<std::byte> buffer;
  if (buffer.size() < bytes) buffer.resize(bytes);
  return buffer;
}

std::size_t rowBytesOf(QSize size, int depth) { return (std::size_t(size.width()) * std::size_t(depth) + 7) / 8; }

}  // namespace

int PackedPixels::bandRows(QSize size, int depth) {
  const std::size_t rowBytes = std::max<std::size_t>(1, rowBytesOf(size, depth));
  const int byBytes = static_cast<int>(std::max<std::size_t>(1, kBandBytes / rowBytes));
  const int byCount = std::max(1, (size.height() + kLeastBands - 1) / kLeastBands);
  return std::min(byBytes, byCount);
}

PackedPixels::PackedPixels(const QImage& image)
    : size_(image.size()),
      format_(image.format()),
      rowBytes_(rowBytesOf(image.size(), image.depth())),
      bandRows_(bandRows(image.size(), image.depth())) {
  const int height = size_.height();
  const bool contiguous = std::size_t(image.bytesPerLine()) == rowBytes_;
  const std::size_t bandBytes = rowBytes_ * std::size_t(bandRows_);
  // The whole picture could pack into more than its size: room for the worst case of every band.
  const std::size_t bands = height == 0 ? 0 : std::size_t((height + bandRows_ - 1) / bandRows_);
  auto& out = packedScratch(ZSTD_compressBound(bandBytes) * std::max<std::size_t>(1, bands));
  ZSTD_CCtx& context = packer();
  std::size_t packed = 0;
  bandStarts_.reserve(bands + 1);
  for (int firstRow = 0; firstRow < height; firstRow += bandRows_) {
    const int rows = std::min(bandRows_, height - firstRow);
    const std::size_t bytes = rowBytes_ * std::size_t(rows);
    const void* source = image.constScanLine(firstRow);
    if (!contiguous) {
      // Rows with padding after them: the rows alone, one after the other.
      auto& joined = rowScratch(bytes);
      for (int row = 0; row < rows; ++row)
        std::memcpy(joined.data() + std::size_t(row) * rowBytes_, image.constScanLine(firstRow + row), rowBytes_);
      source = joined.data();
    }
    const std::size_t made =
        ZSTD_compressCCtx(&context, out.data() + packed, out.size() - packed, source, bytes, kLevel);
    if (ZSTD_isError(made)) throw std::bad_alloc();
    bandStarts_.push_back(packed);
    packed += made;
  }
  bandStarts_.push_back(packed);
  data_.reset(new std::byte[std::max<std::size_t>(1, packed)]);
  std::memcpy(data_.get(), out.data(), packed);
  bytes_ = packed + bandStarts_.capacity() * sizeof(std::size_t);
}

PackedPixels::~PackedPixels() = default;

QImage PackedPixels::unpack() const {
  QImage image(size_, format_);
  if (image.isNull()) return image;
  const bool whole =
      unpackRows(0, size_.height(), [&](int firstRow, int rows, const uchar* bits, std::size_t rowBytes) {
        for (int row = 0; row < rows; ++row)
          std::memcpy(image.scanLine(firstRow + row), bits + row * rowBytes, rowBytes);
      });
  return whole ? image : QImage();
}

bool PackedPixels::unpackRows(int firstRow, int rows, const Band& band) const {
  if (firstRow < 0 || rows < 0 || firstRow > size_.height() - rows) return false;
  auto& scratch = rowScratch(rowBytes_ * std::size_t(bandRows_));
  ZSTD_DCtx& context = unpacker();
  const int endRow = firstRow + rows;
  for (int index = firstRow / bandRows_; index * bandRows_ < endRow; ++index) {
    const int bandFirst = index * bandRows_;
    const int bandCount = std::min(bandRows_, size_.height() - bandFirst);
    const std::size_t bytes = rowBytes_ * std::size_t(bandCount);
    const std::size_t start = bandStarts_[std::size_t(index)];
    const std::size_t made = ZSTD_decompressDCtx(&context, scratch.data(), bytes, data_.get() + start,
                                                 bandStarts_[std::size_t(index) + 1] - start);
    if (ZSTD_isError(made) || made != bytes) return false;
    // Only the rows asked for.
    const int from = std::max(firstRow, bandFirst), to = std::min(endRow, bandFirst + bandCount);
    band(from, to - from, reinterpret_cast<const uchar*>(scratch.data()) + std::size_t(from - bandFirst) * rowBytes_,
         rowBytes_);
  }
  return true;
}

bool PackedPixels::sameRows(const PackedPixels& other, int firstRow, int rows) const {
  if (size_ != other.size_ || format_ != other.format_ || bandRows_ != other.bandRows_) return false;
  if (firstRow < 0 || rows <= 0 || firstRow > size_.height() - rows) return false;
  // The same pixels pack into the same bytes, and other pixels into other bytes.
  for (int index = firstRow / bandRows_; index * bandRows_ < firstRow + rows; ++index) {
    const auto at = std::size_t(index);
    const std::size_t bytes = bandStarts_[at + 1] - bandStarts_[at];
    if (bytes != other.bandStarts_[at + 1] - other.bandStarts_[at] ||
        std::memcmp(data_.get() + bandStarts_[at], other.data_.get() + other.bandStarts_[at], bytes) != 0)
      return false;
  }
  return true;
}

}  // namespace fw::detail
