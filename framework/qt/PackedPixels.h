#pragma once
// Private to the framework: a picture's pixels compressed without loss (zstd, fastest level), the
// form in which a recording keeps its frames. A 1920 by 1080 frame of desktop content packs into
// a few dozen to a few hundred kilobytes, in a few milliseconds, and comes back bit for bit.
//
// Immutable once made: any thread may read one, and pictures that show the same pixels share one.

#include <QImage>

#include <cstddef>
#include <functional>
#include <memory>

namespace fw::detail {

class PackedPixels {
 public:
  // Packs the image's pixels; throws std::bad_alloc when memory is short.
  explicit PackedPixels(const QImage& image);
  ~PackedPixels();
  PackedPixels(const PackedPixels&) = delete;
  PackedPixels& operator=(const PackedPixels&) = delete;

  QSize size() const { return size_; }
  QImage::Format format() const { return format_; }
  // The memory the packed pixels hold.
  std::size_t bytes() const { return bytes_; }

  // The pixels again, in a new image; null when memory is short.
  QImage unpack() const;

  // The pixels again, a band of rows at a time: `band` gets the first row's index, the number of
  // rows and their bytes (each row `rowBytes` long, one after the other). The bands cover the
  // picture from the top, in order. False when the packed data is damaged.
  using Band = std::function<void(int firstRow, int rows, const uchar* bits, std::size_t rowBytes)>;
  bool unpackBands(int rowsPerBand, const Band& band) const;

 private:
  QSize size_;
  QImage::Format format_;
  std::size_t rowBytes_;
  std::unique_ptr<std::byte[]> data_;
  std::size_t bytes_ = 0;
};

}  // namespace fw::detail
